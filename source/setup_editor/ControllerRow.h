#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;
class TavCont;

/** One control of a controller row, as the row's table lists it. */
struct RowControlDef
{
    const char* label;
    int parameter; // the entry's field id: what the control loads and its event index
    int minimum, maximum, format;
    int a4; // the field as the instrument knows it
    int x, y, width;
    int shownIn; // ControllerRow::Shown bits
};

/** One row of a setup controller page: how one physical controller of the
    instrument acts in the zone shown. The row owns its list-box controls, each
    sending its own changes on MIDI channel 1 with the zone in the address; it
    loads them from the setup edit buffer and shows those the row's mode asks
    for. The page listens to the controls; the row listens to nothing. */
class ControllerRow : public juce::Component
{
public:
    /** When a control is shown; Mode and Type rows are always shown. */
    enum Shown
    {
        always = 1,
        inMidiCcMode = 2,
        inNotesMode = 4,
        perKeyVelocity = 8
    };

    static constexpr int modeControlFormat = 382, velocityControlFormat = 384;
    static constexpr int offMode = -1, midiCcMode = 0, notesMode = 1, buildingMode = -2;

    ControllerRow (MidiCntrState* engineToUse, const juce::String& caption, int controllerIndex);
    ~ControllerRow() override;

    /** Shows zone 0..15 of the setup edit buffer: every control takes the
        zone into its address and its value from the zone's entry. */
    virtual void setZone (int zone);

    /** Applies a Mode value; with request set, asks the instrument for the
        zone in the Mode control's address. The same mode twice does nothing. */
    void setMode (int mode, bool request);

    /** Applies a Velocity value: the per-key velocities show only for
        "PER KEY" in "Notes/Chord" mode. */
    void applySwitchType (int value);

    /** Loads the per-key velocities from the key-velocity table, while they
        are shown. */
    void refreshValues (int zone);

    void setRowBounds (int x, int y, int w, int h);

    /** The setup edit buffer's id of a control's field in this row's entry. */
    int fieldIdOf (int controlIndex) const;

    int getNumControls() const noexcept { return controls.size(); }
    TavCont* getControl (int index) const noexcept { return controls[index]; }
    int indexOf (const TavCont* control) const noexcept { return controls.indexOf (control); }
    int getControllerIndex() const noexcept { return controllerIndex; }
    int getMode() const noexcept { return mode; }
    int getVelocitySetting() const noexcept { return velocitySetting; }
    const juce::String& getCaption() const noexcept { return caption; }

    /** Whether the row draws the caption of that control now. */
    virtual bool isCaptionDrawn (int controlIndex) const;

    void paint (juce::Graphics& g) override;
    void resized() override {}

protected:
    struct Address
    {
        int a0, modelPage, a2, a3;
    };

    /** Creates the controls of the table, in order, as hidden children with
        their send address; those shown always are made visible. `idStride`
        is how the buffer numbers the entry's fields (index x stride + field). */
    void buildControls (const RowControlDef* table, int count, Address address, int idStride, int captionLift);

    MidiCntrState* const engine;
    const juce::String caption;
    const int controllerIndex;
    juce::OwnedArray<TavCont> controls;
    juce::Array<int> shownIn;
    int idStride = 0;
    int captionLift = 16;
    int mode = buildingMode;
    int velocitySetting = 0;
    juce::Rectangle<int> area;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControllerRow)
};
