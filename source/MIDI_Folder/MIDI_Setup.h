#pragma once

#include "widgets/DovBut.h"
#include "widgets/DovLabel.h"

#include <functional>

/** Told of every choice made on the MIDI port setup page, as a command and a
    value: 203 OK, 201 POLL, 2012 RECEIVE DATA, 2013 TRANSMIT DATA (value 0),
    and 300 (input), 301 (third area) or 302 (output) with the chosen list
    position (0 = "NONE", n = the n-th device). Called on the message thread. */
class MIDI_SetupListener
{
public:
    virtual ~MIDI_SetupListener() = default;
    virtual void midiSetupCommand (int command, int value) = 0;
};

/** The page on which the user picks the MIDI input and output. It holds no
    port logic: its owner fills the lists, selections and open marks, sets the
    status label's text, and carries out the commands the page reports.

    A listener may delete the page while it is being told of a command; the
    page touches nothing of itself afterwards. */
class MIDI_Setup : public juce::Component,
                   public dovbutListener,
                   public juce::ChangeListener
{
public:
    enum Command
    {
        pollCommand = 201,
        okCommand = 203,
        receiveCommand = 2012,
        transmitCommand = 2013
    };

    enum Area
    {
        inputArea = 300,
        thirdArea = 301,
        outputArea = 302
    };

    /** Builds the children; the page itself is neither placed nor visible. */
    MIDI_Setup();
    ~MIDI_Setup() override;

    /** Adds a listener unless it is there already. */
    void addListener (MIDI_SetupListener* listener);

    /** The lists become "NONE" followed by the names; the selections stay. */
    void setPortLists (const juce::StringArray& inputNames, const juce::StringArray& outputNames);

    /** Places the children, then gives the page these bounds and shows it. */
    void setPanelBounds (int x, int y, int width, int height);

    /** The pop-up list of an area (300, 301 or 302); a list without devices
        shows none. A choice is stored as the area's selection and reported. */
    void showPortMenu (int area);

    /** Tells every listener, the one added last first. */
    void notifySetupListeners (int command, int value);

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void paintInputArea (juce::Graphics& g);
    void paintOutputArea (juce::Graphics& g);
    void dovButtonClicked (DovBut* source, int buttonId) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

    DovLabel& getStatusLabel() noexcept { return *statusLabel; }
    const juce::StringArray& getInputList() const noexcept { return inputList; }
    const juce::StringArray& getOutputList() const noexcept { return outputList; }

    DovBut& getOkButton() noexcept { return *okButton; }
    DovBut& getPollButton() noexcept { return *pollButton; }
    DovBut& getReceiveButton() noexcept { return *receiveButton; }
    DovBut& getTransmitButton() noexcept { return *transmitButton; }

    /** Shows a menu and answers the chosen item id, 0 when dismissed. Empty:
        the menu is shown modally at the mouse. Tests put a chooser here. */
    std::function<int (const juce::PopupMenu&, juce::LookAndFeel*)> menuRunner;

    // Written by the owner, who repaints afterwards: list positions (0 = none)
    // and whether that port is open.
    bool inputOpen = false;
    bool thirdOpen = false;
    bool outputOpen = false;
    int selectedInput = 0;
    int selectedThird = 0;
    int selectedOutput = 0;

    /** The framed area the owner repaints after a port change. */
    static juce::Rectangle<int> getFrameArea() { return { 214, 120, 600, 425 }; }

    /** Where an area (its top y) shows its port's name and its open mark; a
        name too long for its box ends in an ellipsis before the mark. */
    static juce::Rectangle<int> nameArea (int top) { return { 244, top, 490, 40 }; }
    static juce::Rectangle<int> ledArea (int top) { return { 744, top + 10, 32, 16 }; }

    static constexpr juce::uint32 veilColour = 0xcc000000, panelColour = 0xff15222a;
    static constexpr juce::uint32 openLedColour = 0xff2fd24a, closedLedColour = 0xff432d24;

private:
    void paintPortArea (juce::Graphics& g, int top, const juce::StringArray& list, int selected, bool open);
    int runMenu (const juce::PopupMenu& menu, juce::LookAndFeel* look);

    juce::Array<MIDI_SetupListener*> listeners;
    juce::CriticalSection listenerLock;
    std::unique_ptr<DovLabel> statusLabel;
    juce::StringArray inputList;
    juce::StringArray outputList;
    std::unique_ptr<DovBut> okButton, pollButton, receiveButton, transmitButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_Setup)
};
