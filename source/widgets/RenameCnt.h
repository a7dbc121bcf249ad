#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/DovBut.h"

/** A one-line name editor (at most 16 characters) with Cancel, Keyboard and OK
    under it. It notifies nobody: the owner listens to the buttons, reads the
    editor and removes the panel. Return in the editor does nothing (no new
    line, no OK); ESCAPE acts as Cancel. The owner must not delete the panel
    inside a button's click (its buttons are in it): defer with
    MessageManager::callAsync. */
class RenameCnt : public juce::Component
{
public:
    RenameCnt (int x, int y, const juce::String& initialText);
    ~RenameCnt() override;

    void paint (juce::Graphics& g) override;
    void resized() override {}

    static constexpr int maxNameLength = 16;

    DovBut* okButton = nullptr;
    DovBut* cancelButton = nullptr;
    DovBut* keyboardButton = nullptr;
    juce::TextEditor* editor = nullptr;

private:
    std::unique_ptr<DovBut> ownedOk, ownedCancel, ownedKeyboard;
    std::unique_ptr<juce::TextEditor> ownedEditor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenameCnt)
};
