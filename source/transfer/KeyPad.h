#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A small on-screen keyboard for typing an object name with the mouse. It
    edits no text itself: after every key but "Caps" it keeps the key in
    lastKey and sends a change message; its owner applies the key to its own
    editor. The change message is asynchronous, so a key pressed before the
    owner's callback ran replaces the earlier one. */
class KeyPad : public juce::Component,
               public juce::Button::Listener,
               public juce::ChangeBroadcaster
{
public:
    KeyPad();
    ~KeyPad() override;

    /** Both saved texts := text; the owner calls it each time it shows the pad. */
    void storeText (const juce::String& text);

    /** The first code from 0 to 255 whose one-character text is the label; -1
        when none is. */
    static int characterCode (const juce::String& label);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;

    /** The key with that label, nullptr when there is none. */
    juce::TextButton* findKey (const juce::String& label) const;
    int getNumKeys() const noexcept { return keys.size(); }

    bool capsOn = true;
    juce::String lastKey;
    juce::String savedText[2];

private:
    struct Placement
    {
        juce::String label;
        int x, y, width;
    };

    static juce::Array<Placement> layout();

    juce::OwnedArray<juce::TextButton> keys;
    juce::Array<Placement> placements;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyPad)
};
