#include "widgets/RenameCnt.h"

RenameCnt::RenameCnt (int x, int y, const juce::String& initialText)
{
    auto makeButton = [this] (std::unique_ptr<DovBut>& owned, const char* caption, int id, juce::Rectangle<int> area)
    {
        owned = std::make_unique<DovBut> (caption, id, 140, false, 12.0f, 20);
        addAndMakeVisible (*owned);
        owned->setButtonBounds (area.getX(), area.getY(), area.getWidth(), area.getHeight());
        return owned.get();
    };

    okButton = makeButton (ownedOk, "OK", 1111, { 166, 26, 50, 18 });
    cancelButton = makeButton (ownedCancel, "Cancel", 1113, { 0, 26, 50, 18 });
    keyboardButton = makeButton (ownedKeyboard, "Keyboard", 1114, { 52, 26, 112, 18 });

    ownedEditor = std::make_unique<juce::TextEditor>();
    editor = ownedEditor.get();
    addAndMakeVisible (*editor);
    editor->setMultiLine (false, false);
    editor->setReturnKeyStartsNewLine (false);
    editor->setReadOnly (false);
    editor->setScrollbarsShown (false);
    editor->setCaretVisible (true);
    editor->setPopupMenuEnabled (true);
    editor->setColour (juce::TextEditor::highlightColourId, juce::Colour (0x40ffffff));
    editor->setFont (juce::Font ("Arial", 14.0f, juce::Font::plain));
    editor->setBounds (0, 0, 216, 24);
    editor->setText (initialText, true);
    editor->setInputRestrictions (maxNameLength, {});

    // Return does nothing: the editor takes it (no new line, no OK) and it
    // goes no further, so only OK or the key pad's Enter apply the name.
    // ESCAPE does what Cancel does: the owner hears it as a click of that
    // button (posted by the editor, so never inside its key handling).
    editor->setEscapeAndReturnKeysConsumed (true);
    editor->onEscapeKey = [this] { cancelButton->notifyButtonListeners(); };

    // The button row ends at 44.
    setBounds (x, y, 216, 44);
}

RenameCnt::~RenameCnt()
{
    // children go last first
    ownedEditor = nullptr;
    ownedKeyboard = nullptr;
    ownedCancel = nullptr;
    ownedOk = nullptr;
}

void RenameCnt::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff221414));
}
