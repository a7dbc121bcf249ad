/*
 * Builds and runs the on-screen keyboard panel. The constructor lays out 36 keys, the octave
 * strip, two wheels, 21 note labels, the channel label and the touch button, then sets octave 3.
 * The range strip and the channel label report through changeListenerCallback, which moves the
 * octave and silences notes, or opens the channel menu. The touch button toggles the engine's
 * touch mode. A press in the top 45 pixels, outside the strip's span, starts a drag that moves the
 * panel vertically and, on release, broadcasts command 126.
 */
#include "live_screens/KeyBrd.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "parameter_display/ParDes.h"

namespace
{
constexpr int grabBarDepth = 45;
constexpr int octaveWidth = 420;
constexpr int touchButtonId = 1;

const juce::String channelPrefix ("Channel  ");
} // namespace

int KeyBrd::keyX (int index) noexcept
{
    static const int firstOctaveX[] = { 130, 162, 190, 239, 250, 310, 343, 370, 411, 430, 477, 490 };
    // Key 14 is the third key of the second octave, so its x is 190 + 420 x 1 = 610.
    return firstOctaveX[index % 12] + octaveWidth * (index / 12);
}

bool KeyBrd::isBlackKey (int index) noexcept
{
    static const bool black[] = { false, true, false, true, false, false, true, false, true, false, true, false };
    // Keys 1, 3, 6, 8 and 10 of each octave are black, which gives 15 black and 21 white keys
    // among the 36.
    return black[index % 12];
}

//==============================================================================
KeyBrd::KeyBrd (MidiCntrState* e) : engine (e)
{
    setOpaque (true);

    topBar = std::make_unique<i_Image> (i_Image::topBar);
    addChildComponent (*topBar);
    // Presses on the bar reach this panel's handlers; the bar sits at the
    // panel's origin, so its coordinates are the panel's.
    topBar->addMouseListener (this, false);

    sidePanel = std::make_unique<i_Image> (i_Image::sidePanel);
    addAndMakeVisible (*sidePanel);
    topBar->setVisible (true);

    for (int i = 0; i < numKeys; ++i)
        addChildComponent (keys.add (new PianoKey (engine)));

    for (int i = 0; i < numKeys; ++i)
    {
        auto* key = keys[i];
        // keyRowX is 0, so each key's x is keyX alone, and every key shares the top edge at 61.
        key->setKey (i, isBlackKey (i) ? PianoKey::black : PianoKey::white, keyRowX + keyX (i), keyRowTop);

        // Black keys lie over the white ones and get the mouse first.
        if (isBlackKey (i))
            key->setAlwaysOnTop (true);

        key->setVisible (true);
    }

    rangeStrip = std::make_unique<OctaveKeyClass>();
    rangeStrip->setScaledBounds (1.2f, 300, 19, OctaveKeyClass::stripWidth, OctaveKeyClass::stripHeight);
    addAndMakeVisible (*rangeStrip);
    // setOctave (3) at the end of the constructor replaces this start note, moving the strip to
    // note 36.
    rangeStrip->setStartNote (60);
    rangeStrip->addChangeListener (this);

    pitchWheel = std::make_unique<WheelCnt> (0.0f, 127.0f, 64.0f, true);
    pitchWheel->setWheelBounds (12, 160, 44, 200);
    modWheel = std::make_unique<WheelCnt> (0.0f, 127.0f, 0.0f, false);
    modWheel->setWheelBounds (76, 160, 44, 200);
    addAndMakeVisible (*pitchWheel);
    addAndMakeVisible (*modWheel);

    for (int k = 0; k < numWhiteKeys; ++k)
    {
        auto* label = noteLabels.add (new DovLabel());
        label->setOpaque (true);
        // The labels are 60 pixels apart from x 130, one per white key, with the last at 1330.
        label->setBounds (130 + 60 * k, 51, 60, 10);
        label->setBackground (1, 0xff000000, 0);
        label->setTextStyle ({}, "Arial", 9.0f, 0xffbbbbbb, juce::Font::bold, juce::Justification::centred);
        label->setAlwaysOnTop (true);
        addAndMakeVisible (label);
    }

    channelLabel = std::make_unique<DovLabel>();
    channelLabel->setBounds (878, 20, 84, 24);
    channelLabel->setTextStyle ({}, "Arial", 14.0f, 0xffffffff, juce::Font::plain, juce::Justification::centred);
    channelLabel->setBackground (2, 0xff000000, 0xff9f9f9f);
    addAndMakeVisible (*channelLabel);
    // A change from the label opens the channel menu.
    channelLabel->addChangeListener (this);
    showChannelText();

    topBar->setBounds (0, 0, juce::jmax (getWidth(), 1024), 51);
    sidePanel->setBounds (0, 51, 129, 400);

    touchButton = std::make_unique<DovBut> (engine->touchMode ? "Touch Mode ON" : "Touch Mode OFF", touchButtonId, 6, false, 12.0f, 20);
    touchButton->setButtonBounds (8, 70, 106, 22);
    touchButton->addListener (this);
    touchButton->hasLed = false;
    addAndMakeVisible (*touchButton);

    setOctave (3);
}

KeyBrd::~KeyBrd()
{
    topBar->removeMouseListener (this);
    rangeStrip->removeChangeListener (this);
    channelLabel->removeChangeListener (this);
    noteLabels.clear();
    keys.clear();
}

//==============================================================================
void KeyBrd::setOctave (int octave, bool)
{
    engine->keyboardOctave = octave;
    // Octave 3 starts the strip at note 36. Label k reads letter k mod 7 and octave plus k / 7, so
    // label 9 is E-4.
    rangeStrip->setStartNote (12 * octave);

    static const char* const letters[] = { "C-", "D-", "E-", "F-", "G-", "A-", "B-" };

    for (int k = 0; k < noteLabels.size(); ++k)
        noteLabels[k]->setText (letters[k % 7] + juce::String (octave + k / 7));
}

void KeyBrd::allNotesOff()
{
    // A note-off is sent whether or not the note sounds, so nothing started on this channel is
    // left hanging.
    for (int note = 0; note < 128; ++note)
        engine->sendNoteOff (engine->currentChannel, note, true, false);
}

void KeyBrd::showChannelText()
{
    channelLabel->setText (channelPrefix + juce::String (engine->currentChannel));
}

void KeyBrd::showKeyboard()
{
    showChannelText();
    // Toggling the flag re-raises the panel over siblings that are already on top.
    setAlwaysOnTop (false);
    setAlwaysOnTop (true);
    setVisible (true);
}

int KeyBrd::runChannelMenu (const juce::PopupMenu& menu)
{
    if (menuRunner)
        return menuRunner (menu, channelLabel.get());

#if JUCE_MODAL_LOOPS_PERMITTED
    auto shown = menu;
    return shown.showMenu (juce::PopupMenu::Options().withTargetComponent (channelLabel.get()));
#else
    // Without modal loops the menu cannot block for an answer, and 0 reads as dismissed.
    return 0;
#endif
}

void KeyBrd::showChannelMenu()
{
    juce::PopupMenu menu;

    for (int n = 1; n <= 16; ++n)
        menu.addItem (n, "Channel " + juce::String (n), true, false);

    // The menu only refers to its look, which must outlive it.
    const auto look = ParDes::makePopupLookAndFeel();
    menu.setLookAndFeel (look.get());

    // The modal menu runs the message loop, so the panel may be deleted before the menu returns;
    // the safe pointer detects this.
    juce::Component::SafePointer<KeyBrd> self (this);
    const int chosen = runChannelMenu (menu);

    if (self == nullptr || chosen < 1 || chosen > 16)
        return;

    // Item ids run from 1 to 16, so the engine gets 0 to 15.
    engine->selectChannel (chosen - 1);
    showChannelText();
}

//==============================================================================
bool KeyBrd::startsDrag (juce::Point<int> p) const
{
    const bool overStrip = p.x > rangeStrip->getX() && p.x < rangeStrip->getRight();
    // Only points strictly inside the strip's horizontal span are excluded; a point at y 46 or
    // below never starts a drag.
    return ! overStrip && p.y <= grabBarDepth;
}

void KeyBrd::mouseMove (const juce::MouseEvent& e)
{
    const auto shape = startsDrag (e.getEventRelativeTo (this).getPosition()) ? dragHand->cursor
                                                                              : juce::MouseCursor (juce::MouseCursor::NormalCursor);
    // Events forwarded from the top bar carry the bar as their component, and the bar's own cursor
    // is the one shown over it.
    if (e.eventComponent != nullptr)
        e.eventComponent->setMouseCursor (shape);
}

void KeyBrd::mouseDown (const juce::MouseEvent& e)
{
    dragging = false;
    const auto p = e.getEventRelativeTo (this).getPosition();

    if (startsDrag (p))
    {
        dragStartY = p.y;
        dragging = true;
    }
}

void KeyBrd::mouseDrag (const juce::MouseEvent& e)
{
    // For a panel at y 300 grabbed at 20, a pointer now at panel y 50 moves the panel to 330,
    // unless that would put it above the application bar.
    if (! dragging)
        return;

    // The grabbed point stays under the pointer, never above the application bar.
    setTopLeftPosition (getX(), juce::jmax (MidiCntrState::getAppBarHeight(), getY() + e.getEventRelativeTo (this).y - dragStartY));
}

void KeyBrd::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;

    // The code is set before the broadcast, so a listener reading commandCode sees 126.
    commandCode = dragCommand;
    sendChangeMessage();
    dragging = false;
}

//==============================================================================
void KeyBrd::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void KeyBrd::resized()
{
    if (topBar != nullptr)
        topBar->setBounds (0, 0, juce::jmax (getWidth(), 1024), 51);
}

void KeyBrd::moved()
{
    // Each move re-reads the engine's current channel into the label.
    if (channelLabel != nullptr)
        showChannelText();
}

void KeyBrd::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == rangeStrip.get())
    {
        // The strip's octave becomes the keyboard's, then every note on the current channel is
        // switched off.
        setOctave (rangeStrip->getOctave());
        allNotesOff();
    }
    else if (source == channelLabel.get())
    {
        showChannelMenu();
    }
}

void KeyBrd::dovButtonClicked (DovBut* button, int)
{
    if (button != touchButton.get())
        return;

    // The mode is held in the engine, so the button text follows it both here and when the panel
    // is built.
    engine->touchMode = ! engine->touchMode;
    touchButton->setText (engine->touchMode ? "Touch Mode ON" : "Touch Mode OFF");
}
