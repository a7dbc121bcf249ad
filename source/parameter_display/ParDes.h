#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The parameter display library: every value text a parameter control or a
    parameter-map row shows, by format id, plus the parameter name tables, the
    FX-algorithm value texts and the look of the popup menus.

    Everything but the object names is a pure function of its arguments, so the
    text operations are static and may be called on any instance or without one.
    Object names (format ids above 2000) come from the object banks, which this
    library does not own: the model root hands it an ObjectNameLookup. Without
    one every object counts as missing (the texts show no name).

    No operation fails: an id a family does not list shows the plain number and
    values outside a format's range show that format's out-of-range text. */
class ParDes : public juce::Component
{
public:
    /** Name of object `objectNumber` in the bank of `objectType` (138 programs,
        155 setups, 156 FX chains, 112 songs, 163 shift patterns, 164 velocity
        patterns, 103 intonation tables, 133 keymaps, 168 arpeggiator presets);
        the empty text when the bank has no such object. */
    using ObjectNameLookup = std::function<juce::String (int objectType, int objectNumber)>;

    ParDes();
    ~ParDes() override;

    /** Set once by the model root while the model is built, before any text is
        asked for; the texts read it from any thread without a lock. */
    void setObjectNameLookup (ObjectNameLookup lookup);

    //==============================================================================
    // By format id

    /** The text of a value under any format id: below 100 the number, 100 to 599
        the family operations, 744 and 777 to 784 here, above 2000 object names,
        every other id the empty text. */
    juce::String getParameterValueText (int formatId, int value) const;

    /** Object-name texts of format ids above 2000. */
    juce::String getObjectValueText (int formatId, int value) const;

    static juce::String zoneParamValueText (int formatId, int value);     // 100 - 199
    static juce::String zoneCtrlParamValueText (int formatId, int value); // 200 - 299
    static juce::String multiParamValueText (int formatId, int value);    // 300 - 399
    static juce::String playModeParamValueText (int formatId, int value); // 400 - 499
    static juce::String arpParamValueText (int formatId, int value);      // 500 - 599

    static juce::String emptyValueText (int value);

    //==============================================================================
    // Notes and menus

    static juce::String noteNameText (int note);          // 60 -> "C4"
    static juce::String noteLetterText (int pitchClass);  // 1 -> "C# "

    /** A new popup-menu look: white texts on black, the highlighted item white
        on mid grey. The caller owns it and keeps it alive while the menu shows. */
    static std::unique_ptr<juce::LookAndFeel_V2> makePopupLookAndFeel();

    //==============================================================================
    // Unit formatters

    static juce::String gainDbText (int value);
    static juce::String ratioText (int value);
    static juce::String keysPerSecondText (int value);
    static juce::String centsText (int value);
    static juce::String shortTimeText (int value);
    static juce::String longTimeText (int value);
    static juce::String fineTimeText (int value);
    static juce::String noteFrequencyText (int value);

    //==============================================================================
    // Enumerations

    static juce::String onOffText (int value);
    static juce::String prgPostPreText (int value);
    static juce::String autoABText (int value);
    static juce::String midiRoutingText (int value);
    static juce::String zoneStatusText (int value);
    static juce::String padsControlText (int value);
    static juce::String inputChannelText (int value);
    static juce::String inputChannelShortText (int value);
    static juce::String bankModeText (int value);
    static juce::String velocityCurveText (int value);
    static juce::String noteMapText (int value);
    static juce::String controllerNameText (int value);
    static juce::String modulationSourceText (int value);
    static juce::String syncZoneText (int value);
    static juce::String syncTypeText (int value);
    static juce::String trackText (int value);
    static juce::String tempoSourceText (int value);

    static juce::String latchModeText (int value);
    static juce::String playOrderText (int value);
    static juce::String limitOptionText (int value);
    static juce::String arpVelocityText (int value);
    static juce::String durationPatternText (int value);
    static juce::String arpSyncZoneText (int value);

    //==============================================================================
    // Parameter names

    static juce::String channelParamName (int nameId);  // 200 - 217
    static juce::String masterEqParamName (int nameId); // 500 - 542
    static juce::String globalParamName (int nameId);   // 400 - 410
    static juce::String sliderParamName (int nameId);   // 300 - 311

    //==============================================================================
    // FX algorithm parameters

    /** The text the instrument shows for a raw FX-parameter value, chosen by the
        parameter description's curve id and unit id (an id space of their own). */
    static juce::String fxParamValueText (int curveId, int unitId, int value);

private:
    ObjectNameLookup objectNameLookup;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParDes)
};
