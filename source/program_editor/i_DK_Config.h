#pragma once

#include "widgets/DovBut.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** The configuration strip of the drum pads: one pad's position and size,
    name, note, velocity, mode and velocity range, and the set's name, each an
    editable text. A user edit marks its field changed and broadcasts. */
class i_DK_Config : public juce::Component,
                    public juce::Label::Listener,
                    public juce::ChangeListener,
                    public dovbutListener,
                    public juce::ChangeBroadcaster
{
public:
    i_DK_Config();
    ~i_DK_Config() override;

    enum Field
    {
        leftField,
        topField,
        widthField,
        heightField,
        nameField,
        noteField,
        velocityField,
        modeField,
        lowField,
        highField,
        setNameField,
        numFields
    };

    /** Shows a field's text (no broadcast); the mode also decides whether
        the range fields are shown ("STATIC" hides them). */
    void setField (const juce::String& text, int index);

    void labelTextChanged (juce::Label* label) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}
    void dovButtonClicked (DovBut* button, int id) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    juce::Label* getLabel (int index) const noexcept { return labels[index]; }
    const juce::String& getText (int index) const noexcept { return texts.getReference (index); }
    bool isFieldChanged (int index) const noexcept { return fieldChanged[(size_t) index]; }
    void clearChanges() noexcept;
    DovBut* getLearnButton() const noexcept { return learnButton.get(); }
    DovBut* getStaticButton() const noexcept { return staticButton.get(); }

    int selectedPad = 0;
    bool changed = false;
    bool learning = false;

private:
    juce::OwnedArray<juce::Label> labels;
    juce::StringArray texts;
    std::array<bool, numFields> fieldChanged {};
    std::unique_ptr<DovBut> learnButton, staticButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (i_DK_Config)
};
