/*
 * Runs the pads panel: five panel-wide controls built from padPanelRows, a grid of Pad_Cntrol
 * cards, a scroll strip that moves the cards band by band, and an exit button. Each control edit
 * is stored in the channel program's pad block and may change which rows and cards show. Requests
 * from controls and cards are queued in events, with popupControlCode naming the asker, and then
 * broadcast. loadProgram syncs the values, the visibility and every card for a channel.
 */
#include "program_editor/Pad_Edit.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "program_editor/ProgramPanelRows.h"

namespace
{
struct PadPanelRow
{
    const char* label;
    int minimum, maximum, formatId, a4;
    int x, y, w, h, style;
    int captionOffset;
};

// Rows are in control-index order, because storeEdit, loadProgram and renderBackground index this
// table by control.
constexpr PadPanelRow padPanelRows[Pad_Edit::numControls] = {
    { "Pads Control", -1, 2, 131, 32, 100, 40, 100, 24, TavCont::listStyle, 90 },
    { "Pads Channel", -1, 16, 130, 34, 100, 70, 100, 24, TavCont::listStyle, 90 },
    { "Pads Program", 0, 8191, 2103, 33, 320, 40, 170, 24, TavCont::barStyle, 90 },
    { "Velocity Mode", -1, 127, 135, 35, 630, 40, 66, 24, TavCont::listStyle, 100 },
    { "Single Pad Mode", 0, 1, 134, 36, 630, 70, 66, 24, TavCont::listStyle, 100 },
};

constexpr int padPanelParameter = 37, padPanelPage = 130;
constexpr int notesChordsControl = 2;
// Cards go four to a band; a band scrolled past moves to its parkedBandY entry, so only the first
// two bands can be parked.
constexpr int cardColumns = 4, cardGap = 6, firstCardX = 12, firstBandY = 110, parkedBandY[] = { -3000, -2000 };
constexpr int bandScrollStep = 400, scrollSnap = 50;
constexpr int scrollPressed = 7;
constexpr int bandHeight = 160;
} // namespace

Pad_Edit::Pad_Edit (MidiCntrState* engineToUse)
    : engine (engineToUse)
{
    buildControls();
}

Pad_Edit::~Pad_Edit()
{
    for (auto* control : controls)
        control->removeChangeListener (this);

    for (auto* card : cards)
        card->removeChangeListener (this);

    scrollBar->removeChangeListener (this);
}

void Pad_Edit::buildControls()
{
    for (int i = 0; i < numCards; ++i)
    {
        auto* card = cards.add (new Pad_Cntrol (i, engine));
        addChildComponent (card);
        card->addChangeListener (this);
    }

    layoutRows (0);

    for (const auto& row : padPanelRows)
    {
        auto* control = controls.add (new TavCont (engine));
        addChildComponent (control);
        control->setup (padPanelParameter, row.label, row.minimum, row.maximum, row.formatId);
        // All panel controls share parameter 37 and page 130 and differ only in the last address
        // field, 32 to 36 by row.
        control->setSendAddress (1, padPanelPage, 0, 0, 7, 0, row.a4);
        control->setBoundsAndStyle ((float) row.x, (float) row.y, (float) row.w, (float) row.h, row.style);
    }

    for (auto* control : controls)
    {
        control->addChangeListener (this);
        control->setVisible (true);
    }

    // The image is rendered once every control is visible, so the one given to the controls
    // carries all five captions.
    const auto image = renderBackground();

    for (auto* control : controls)
        control->setBackgroundFromImage (image);

    scrollBar = std::make_unique<LscrollClass>();
    addAndMakeVisible (*scrollBar);
    scrollBar->setBoundsAndStyle (920, 120, 50, 400, LscrollClass::stripStyle, LscrollClass::vertical);
    scrollBar->maximum = 1300;
    scrollBar->addChangeListener (this);
    scrollBar->wheelStep = 20;

    // resized places this button, so it must exist before any setBounds; the constructor creates
    // it before returning.
    exitButton = std::make_unique<DovBut> ("EXIT", 1111, 7, false, 12.0f, 20);
    addChildComponent (*exitButton);
    exitButton->textColour = 0xffffffff;
    exitButton->hasLed = false;
    exitButton->noPressedLook = true;
    exitButton->setVisible (true);
}

void Pad_Edit::setScreenBounds (float, int x, int y, int w, int h)
{
    contentArea = { (w - 950) / 2, 20, w, h };
    setBounds (x, y, w, h);
}

void Pad_Edit::resized()
{
    // Leaves 7 pixels to the right edge and 10 to the bottom edge.
    exitButton->setButtonBounds (getWidth() - 67, getHeight() - 46, 60, 36);
}

//==============================================================================
void Pad_Edit::loadProgram (int newChannel)
{
    channel = newChannel;

    for (auto* control : controls)
        control->channel = (juce::uint8) channel;

    if (const auto* program = ProgramPanels::programOf (engine, channel))
    {
        const auto valueOf = [program] (int control)
        { return program->getPadParameter (padPanelRows[control].formatId, 0, 0); };

        // Values come from the pad block by each row's format id. With no program the controls
        // keep their previous values, but visibility is still recomputed from them.
        for (auto control : { padsControl, padsChannel, padsProgram, singlePadMode, velocityMode })
            controls[control]->setValue (valueOf (control));
    }

    // Visibility follows the new values: control mode first, then channel mode, then each card's
    // velocity rows.
    updateRowStates (false);
    applyChannelMode (false);
    applyVelocityMode();

    for (auto* card : cards)
        card->loadProgram (channel);

    // Only the 160-pixel top band that holds the panel captions is repainted.
    repaint (0, 0, getWidth(), bandHeight);
}

void Pad_Edit::updateRowStates (bool repaintBand)
{
    // A Pads Control value of 2 or more shows the channel, velocity and single-pad rows, the cards
    // and the strip; a value below 2 hides all of them and the program row.
    const bool notes = controls[padsControl]->getValue() >= notesChordsControl;

    for (auto control : { padsChannel, velocityMode, singlePadMode })
        controls[control]->setVisible (notes);

    controls[padsProgram]->setVisible (notes && controls[padsChannel]->getValue() >= 0);

    // Cards are toggled only when the first card's visibility differs, so an unchanged mode leaves
    // them alone.
    if (cards[0]->isVisible() != notes)
        for (auto* card : cards)
            card->setVisible (notes);

    scrollBar->setVisible (notes);

    if (repaintBand)
        repaint (0, 0, getWidth(), bandHeight);
}

void Pad_Edit::applyChannelMode (bool repaintBand)
{
    // Same condition as in updateRowStates: the program row needs the notes mode and a channel of
    // 0 or more, so a channel of -1 hides it.
    controls[padsProgram]->setVisible (controls[padsControl]->getValue() >= notesChordsControl
                                       && controls[padsChannel]->getValue() >= 0);

    if (repaintBand)
        repaint (0, 0, getWidth(), bandHeight);
}

void Pad_Edit::applyVelocityMode()
{
    const auto mode = controls[velocityMode]->getValue();

    for (auto* card : cards)
        if (card->areVelocityRowsVisible() != (mode < 0))
            card->setVelocityRowsVisible (mode);
}

void Pad_Edit::applyControlChange (int index)
{
    switch (index)
    {
        case padsControl: updateRowStates (true); break;
        case padsChannel: applyChannelMode (true); break;
        case velocityMode: applyVelocityMode(); break;
        default: break;
    }
}

void Pad_Edit::storeEdit (int index)
{
    if (auto* program = ProgramPanels::programOf (engine, channel))
        program->setPadParameter (padPanelRows[index].formatId, 0, 0, controls[index]->getValue());
}

//==============================================================================
void Pad_Edit::layoutRows (int position)
{
    // Each 400 pixels of scroll moves one band, capped at two. Position 850 gives shift 2, which
    // parks bands 0 and 1 at -3000 and -2000 and puts band 2 at y 110.
    const int shift = juce::jlimit (0, 2, position / bandScrollStep);

    for (int i = 0; i < cards.size(); ++i)
    {
        const int band = i / cardColumns;
        const int x = firstCardX + (Pad_Cntrol::cardWidth + cardGap) * (i % cardColumns);
        // Unparked bands stack 282 pixels apart (a 276-pixel card plus the 6-pixel gap) from y
        // 110.
        const int y = band < shift ? parkedBandY[band] : firstBandY + (Pad_Cntrol::cardHeight + cardGap) * (band - shift);
        cards[i]->setBounds (x, y, Pad_Cntrol::cardWidth, Pad_Cntrol::cardHeight);
    }
}

int Pad_Edit::snapScroll (int position) noexcept
{
    const int k = position / scrollSnap;
    // Snapping to 50 decides the band near a boundary: a release at 380 snaps to 400 and shifts
    // one band, while a press at 380 keeps shift 0.
    return (position - k * scrollSnap) * 2 > scrollSnap ? (k + 1) * scrollSnap : k * scrollSnap;
}

TavCont* Pad_Edit::getControlForCode (int code) const
{
    if (code < 0)
        return nullptr;

    if (code < cardCodeBase)
        return controls[code];

    // Card codes carry the pad in the hundreds and the slot below them: cardCodeBase + 209 is pad
    // 2, slot 9. Out-of-range indexes give null through OwnedArray.
    const auto* card = cards[(code - cardCodeBase) / 100];
    const int slot = (code - cardCodeBase) % 100;
    return card != nullptr && slot < Pad_Cntrol::numControls ? card->getControl (slot) : nullptr;
}

//==============================================================================
void Pad_Edit::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == scrollBar.get())
    {
        const auto position = scrollBar->position;
        // While the strip is pressed the raw position lays out the cards; any other action snaps
        // it first.
        layoutRows (scrollBar->lastAction == scrollPressed ? position : snapScroll (position));
        return;
    }

    if (auto* card = dynamic_cast<Pad_Cntrol*> (source); card != nullptr && cards.contains (card))
    {
        relayCardEvents (*card);
        return;
    }

    const int index = controls.indexOf (dynamic_cast<TavCont*> (source));

    if (index < 0)
        return;

    const auto request = ProgramPanels::drainControlEvents (controls[index]->events, [&] (EventWord)
    {
        // The value is stored in the pad block before applyControlChange updates the rows for it.
        storeEdit (index);
        applyControlChange (index);
    });

    if (! request.has_value())
        return;

    if (EventWords::eventKind (*request) == ProgramPanels::popupKind)
        popupControlCode = index;

    events.add (*request);
    sendChangeMessage();
}

void Pad_Edit::relayCardEvents (Pad_Cntrol& card)
{
    // Only a card's value-popup request goes further.
    const auto first = card.events.isEmpty() ? EventWord {} : card.events.getFirst();
    // The whole queue is cleared whatever its first event was, so any other events the card had
    // queued are dropped.
    card.events.clear();

    if (EventWords::eventKind (first) != ProgramPanels::popupKind)
        return;

    events.add (first);
    // Built from the card's own popupSlot, which the card sets before it broadcasts.
    popupControlCode = cardCodeBase + 100 * card.getPadIndex() + card.popupSlot;
    sendChangeMessage();
}

//==============================================================================
juce::Image Pad_Edit::renderBackground() const
{
    juce::Image image (juce::Image::ARGB, panelWidth, panelHeight, true);
    juce::Graphics g (image);
    ProgramPanels::paintStrip (g, engine, panelWidth, panelHeight, "Pad Controls", 32, 1.0f);

    // Captions are drawn only for visible controls, so each fresh render drops the captions of
    // hidden rows.
    for (int i = 0; i < numControls; ++i)
        if (controls[i] != nullptr && controls[i]->isVisible())
            PadPanels::drawPadText (g, *controls[i], padPanelRows[i].captionOffset);

    return image;
}

void Pad_Edit::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff191919));
    // Rendered on every paint so the captions match the current visibility.
    g.drawImageAt (renderBackground(), 0, 0);
}
