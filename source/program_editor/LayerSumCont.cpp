/*
 * Keeps 32 layer rows at a 50-pixel pitch, shows one per layer of the channel's program, and
 * scrolls them with a vertical strip. Strip broadcasts move the rows live while the strip is
 * pressed and snap them to a row on release. A row's broadcast is checked for a request; the
 * request is queued in events, the asking row and control are recorded, and then this list
 * broadcasts in turn.
 */
#include "program_editor/LayerSumCont.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "program_editor/ProgramPanelRows.h"

namespace
{
constexpr int visibleRows = 7;
constexpr int pressedAction = 7, releasedAction = 6;
} // namespace

LayerSumCont::LayerSumCont (MidiCntrState* engineToUse)
    : engine (engineToUse)
{
    setOpaque (true);

    for (int i = 0; i < numRows; ++i)
    {
        auto* row = rows.add (new ButtonLayerClass (engine, i));
        addChildComponent (row);
        row->setBounds (0, rowPitch * i, ButtonLayerClass::rowWidth, ButtonLayerClass::rowHeight);
        row->addChangeListener (this);
    }

    strip = std::make_unique<LscrollClass>();
    addAndMakeVisible (*strip);
    strip->setBoundsAndStyle (910, 20, 50, 300, LscrollClass::stripStyle, LscrollClass::vertical);
    strip->maximum = 1300;
    strip->addChangeListener (this);
    strip->wheelStep = 20;
}

LayerSumCont::~LayerSumCont()
{
    for (auto* row : rows)
        row->removeChangeListener (this);

    strip->removeChangeListener (this);
}

void LayerSumCont::loadProgram (int channel)
{
    const auto* program = ProgramPanels::programOf (engine, channel);
    // With no program the count is 0, so every row is hidden.
    const auto count = program != nullptr ? program->getLayerCount() : 0;

    for (int j = 0; j < numRows; ++j)
    {
        rows[j]->setVisible (j < count);

        if (j < count)
            rows[j]->loadLayer (channel, j);
    }
}

void LayerSumCont::refreshRows (int layerCount)
{
    // The strip and the rows are reset together so the offset and the strip position stay in step.
    strip->position = 0;
    strip->repaint();
    scrollRows (0);

    strip->setVisible (layerCount > visibleRows);

    // The range lets the last layer reach the bottom of the seven visible rows: 10 layers give (10
    // - 7) * 50 = 150.
    if (layerCount > visibleRows)
        strip->maximum = (layerCount - visibleRows) * rowPitch;
}

void LayerSumCont::scrollRows (int offset)
{
    scrollOffset = offset;

    for (int i = 0; i < numRows; ++i)
        rows[i]->setTopLeftPosition (0, rowPitch * i - offset);
}

int LayerSumCont::snapToRow (int position) noexcept
{
    const auto k = position / rowPitch;
    // With a 50-pixel pitch, 76 is 26 past row 1 and snaps to 100, while 75 and 74 snap to 50.
    return (position - k * rowPitch) * 2 > rowPitch ? (k + 1) * rowPitch : k * rowPitch;
}

TavCont* LayerSumCont::getAskingControl() const
{
    // OwnedArray's index operator returns null out of range, so an askingRow or askingControl of
    // -1 gives null.
    const auto* row = rows[askingRow];
    return row != nullptr ? row->getControl (askingControl) : nullptr;
}

void LayerSumCont::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == strip.get())
    {
        if (strip->lastAction == pressedAction)
            scrollRows (strip->position);
        else if (strip->lastAction == releasedAction)
            scrollRows (snapToRow (strip->position));

        return;
    }

    const int index = rows.indexOf (dynamic_cast<ButtonLayerClass*> (source));

    if (index < 0)
        return;

    auto* row = rows[index];

    if (const auto request = ProgramPanels::takeFirstRequest (row->events))
    {
        events.add (*request);
        // Row and control are recorded before the broadcast, so a listener can call
        // getAskingControl from its callback.
        askingControl = row->popupIndex;
        askingRow = index;
        sendChangeMessage();
    }
}

void LayerSumCont::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff191919));
}
