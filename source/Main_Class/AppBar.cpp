/*
 * Builds the window's top bar and footer as sources of clicks and drags, each with one channel to
 * its owner: an action stores a code in the public code field and sends a change message. The
 * bar's menu icon does the same with its own code, which the bar copies and sends again, and the
 * seven caption buttons send their ids. Change messages arrive later and merge, so the listener
 * reads code, and for drags dragPosition, as they stand when the callback runs, and several quick
 * actions collapse into the last one.
 */
#include "Main_Class/AppBar.h"

#include "MIDI_Engine/MidiCntrState.h"

//==============================================================================
AppSetBarBut::AppSetBarBut (MidiCntrState* e) : engine (e)
{
    setSize (36, 36);
}

void AppSetBarBut::mouseUp (const juce::MouseEvent&)
{
    code = AppBar::iconReleased;
    sendChangeMessage();
}

void AppSetBarBut::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xffbbbbbb));
    // Three 20 by 3 bars, 6 pixels apart.
    for (int y : { 8, 14, 20 })
        g.fillRect (8, y, 20, 3);
}

//==============================================================================
AppBar::AppBar (MidiCntrState* e) : engine (e)
{
    icon = std::make_unique<AppSetBarBut> (engine);
    addAndMakeVisible (*icon);
    icon->setBounds (2, 20, 36, 36);
    icon->addChangeListener (this);

    struct ButtonPlace
    {
        const char* caption;
        int id, x, width;
    };

    // List order decides: PROGRAM and MULTI are found at positions 0 and 1.
    const ButtonPlace places[] = { { "PROGRAM", programButton, 40, 96 },
                                   { "MULTI", multiButton, 141, 96 },
                                   { "MIDI", midiButton, 484, 66 },
                                   { "KEYS", keysButton, 555, 66 },
                                   { "MIXER", mixerButton, 262, 96 },
                                   { "CONTROLS", controlsButton, 363, 96 },
                                   { "ABOUT", aboutButton, 626, 66 } };

    for (const auto& place : places)
    {
        auto* button = buttons.add (new DovBut (place.caption, place.id, 12, true, 13.0f, 20));
        addAndMakeVisible (button);
        button->addListener (this);
        button->setButtonBounds (place.x, 12, place.width, 44);
    }

    windowStrip = std::make_unique<WinMovCan> (true, true, true, true);
    addAndMakeVisible (*windowStrip);

    // The same height MIDI_scan uses to place its panel 15 pixels below the bar.
    setSize (1024, MidiCntrState::getAppBarHeight());
}

AppBar::~AppBar()
{
    // Detached before the members are destroyed, so the icon can no longer call back into a bar
    // that is going away.
    icon->removeChangeListener (this);
}

// Linear search over the seven buttons; returns null when no button has that id.
DovBut* AppBar::getButtonWithId (int id) const
{
    for (auto* button : buttons)
        if (button->getButtonId() == id)
            return button;

    return nullptr;
}

void AppBar::resized()
{
    // Pinned to the right side, 60 pixels in from the right edge and 4 pixels down.
    windowStrip->setBounds (getWidth() - 60, 4, 54, 22);
}

void AppBar::paint (juce::Graphics& g)
{
    for (auto* button : buttons)
        button->drawShadow (g, 0, 0, 2.0f, 3.0f);

    g.setColour (juce::Colour (0x6c000000));
    g.fillRect (getWidth() - 20, 0, 20, 20);
}

void AppBar::dovButtonClicked (DovBut* source, int)
{
    // Clicks from buttons that are not in this bar's list are ignored.
    if (! buttons.contains (source))
        return;

    code = source->getButtonId();
    sendChangeMessage();
}

void AppBar::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != icon.get())
        return;

    // The icon's own code is passed on, so the bar's listeners see the icon's release as
    // iconReleased.
    code = icon->code;
    sendChangeMessage();
}

void AppBar::mouseMove (const juce::MouseEvent&)
{
    setMouseCursor (dragHand->cursor);
}

void AppBar::mouseDown (const juce::MouseEvent& e)
{
    // Only stored; a press alone sends no message.
    pressPosition = e.getPosition();
}

void AppBar::mouseDrag (const juce::MouseEvent& e)
{
    dragPosition = e.getPosition();
    // Sent on every drag event; reports that come faster than the message loop merge into one.
    code = barDragged;
    sendChangeMessage();
}

//==============================================================================
AppFoot::AppFoot (MidiCntrState* e) : engine (e)
{
    notePlayer = std::make_unique<KeyPlayClass> (engine);
    addAndMakeVisible (*notePlayer);
    notePlayer->setWantsKeyboardFocus (true);
    notePlayer->backgroundColour = 0x000a0a0a;
    notePlayer->textColour = 0xffffffff;
    notePlayer->setBounds (400, 0, 200, 20);
}

AppFoot::~AppFoot() = default;

void AppFoot::setStatusText (const juce::String& text)
{
    statusText = text;
    // Repaints only the text strip, 800 pixels wide from x = 10, leaving out the bottom 10 pixels.
    repaint (10, 0, 800, getHeight() - 10);
}

void AppFoot::paint (juce::Graphics& g)
{
    // An empty status draws nothing over the footer.
    if (statusText.isEmpty())
        return;

    g.setColour (juce::Colour (0xffffffff));
    g.setFont (juce::Font ("Arial", (float) (textSize + 1), juce::Font::plain));
    g.drawText (statusText, textX, textY - 2, 500, textSize + 4, juce::Justification::centredLeft, false);
}

void AppFoot::mouseMove (const juce::MouseEvent&)
{
    setMouseCursor (dragHand->cursor);
}

void AppFoot::mouseDown (const juce::MouseEvent&)
{
    // Unlike the bar, the footer reports the press, the drag and the release, each with its own
    // code.
    code = footerPressed;
    sendChangeMessage();
}

void AppFoot::mouseDrag (const juce::MouseEvent& e)
{
    dragPosition = e.getPosition();
    code = footerDragged;
    sendChangeMessage();
}

void AppFoot::mouseUp (const juce::MouseEvent&)
{
    code = footerReleased;
    sendChangeMessage();
}
