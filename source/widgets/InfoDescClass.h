#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/DovBut.h"

class InfoDescClass;
class MidiCntrState;

/** Told about presses on an InfoDescClass. The only message is "ShowInfoInput",
    a press on the panel while it is not editing. */
class infoListener
{
public:
    virtual ~infoListener() = default;
    virtual void infoMessage (InfoDescClass* sender, juce::String message) = 0;
};

/** Shows the info text of a program or a setup, and edits it in an overlay text
    editor with OK and Cancel. The text logic lives in InfoText. */
class InfoDescClass : public juce::Component,
                      public juce::ChangeListener,
                      public dovbutListener
{
public:
    enum
    {
        programKind = 2,
        setupKind = 11,
        showingMode = 0,
        editingMode = 4
    };

    /** Listens to the engine's objects of its kind; without an engine it only
        shows and edits. */
    InfoDescClass (int objectKind, bool fromBank, bool multiLine, MidiCntrState* engine = nullptr);
    ~InfoDescClass() override;

    void setPanelBounds (int x, int y, int w, int h);

    /** Binds a program panel to one channel (0-15): it shows that channel's
        info and OK sends there. Unbound (-1) it follows the current channel. */
    void setChannel (int channelIndex) noexcept { boundChannel = channelIndex; }
    void setInfoText (int number, const juce::String& text);

    /** A program description segment: a program panel shows its info text and
        keeps the segment as the source of the next rebuild; a setup panel only
        repaints. */
    void readProgramInfo (const juce::MemoryBlock& descriptionBlock);

    /** A setup info block: kept in setupInfoCopy; a setup panel shows its text. */
    void readMultiInfo (const juce::MemoryBlock& infoBlock);

    void openEditor (int w, int h);
    void closeEditor();

    /** After OK in a program panel: the kept description segment rebuilt with
        infoText into rebuiltSegment. False when nothing is to be sent (no
        segment yet, an empty text, or a malformed segment). */
    bool rebuildProgramInfo();

    /** The setup info block to send for the text last confirmed or received;
        empty when the text is empty. */
    juce::MemoryBlock buildSetupInfo() const;

    /** Sends the setup info of the text last confirmed or received as the info
        of setup n; false (nothing sent) when the text is empty. */
    bool transmitInfo (int setupNumber);

    void addListener (infoListener* listener);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void parentSizeChanged() override {}
    void dovButtonClicked (DovBut* source, int buttonId) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    int getMode() const noexcept { return mode; }
    bool isBankBound() const noexcept { return fromBank; }
    const juce::String& getInfoText() const noexcept { return infoText; }
    int getShownNumber() const noexcept { return shownNumber; }
    const juce::String& getLastMessage() const noexcept { return lastMessage; }
    const juce::MemoryBlock& getRebuiltSegment() const noexcept { return rebuiltSegment; }
    const juce::MemoryBlock& getSetupInfoCopy() const noexcept { return setupInfoCopy; }
    juce::TextEditor& getEditor() noexcept { return editor; }
    DovBut& getOkButton() noexcept { return okButton; }
    DovBut& getCancelButton() noexcept { return cancelButton; }

    juce::uint32 backgroundColour = 0;

private:
    void showText (const juce::String& text);
    void notifyListeners (const juce::String& message);
    void sendProgramInfo();
    void registerWithEngine (bool add);
    int programChannel() const;

    MidiCntrState* const engine;

    const int objectKind;
    const bool fromBank;
    const bool multiLine;
    juce::String infoText;
    int shownNumber = 0;
    int boundChannel = -1;
    int mode = showingMode;
    int savedMode = showingMode;
    juce::Rectangle<int> savedBounds;
    juce::TextEditor editor { "new text editor" };
    DovBut okButton { "OK", 1111, 140, false, 12.0f, 20 };
    DovBut cancelButton { "Cancel", 1113, 140, false, 12.0f, 20 };
    juce::Array<infoListener*> listeners;
    juce::CriticalSection listenerLock;
    juce::String lastMessage;
    juce::MemoryBlock setupInfoCopy;
    juce::MemoryBlock descriptionCopy;
    juce::MemoryBlock rebuiltSegment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoDescClass)
};
