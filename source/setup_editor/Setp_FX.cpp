/*
 * Builds the Multi FX page from per-channel rows (allocation, two AUX sends and two AUX positions)
 * laid out as columns, eight shared AUX rows, and a two-segment switch that flips which half of
 * the channel columns is on screen. Every row is built hidden. The AUX rows are shown at once, and
 * enableChannelRows shows channel rows for as many channels as the buffer has zones.
 * reloadControls loads the AUX rows from zone 0 and channel n's rows from zone n. Each change is
 * stored back through relayControlEvents.
 */
#include "setup_editor/Setp_FX.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "object_model/ObjMultiClass.h"
#include "widgets/LscrollClass.h"
#include "widgets/TavCont.h"

namespace
{
// A group fills numChannels consecutive rows starting at firstRow; only labelled groups caption
// each column with its channel number.
struct ChannelGroupDef
{
    int firstRow;
    bool labelled;
    int minimum, maximum, format, a4, modelPage, style;
    int x, y, w, h; // x of column position 0
};

// clang-format off
constexpr ChannelGroupDef fxChannelGroups[] = {
    { Setp_FX::allocationRows,   true,   0,   2, 315, 0, 13, TavCont::listStyle, 50,   50, 50, 40 },
    { Setp_FX::aux1SendRows,     true,  -1, 100, 364, 2, 17, TavCont::knobStyle, 46,  164, 59, 80 },
    { Setp_FX::aux1PositionRows, false,  0,   2, 375, 4, 19, TavCont::listStyle, 50, -222, 50, 40 },
    { Setp_FX::aux2SendRows,     true,  -1, 100, 364, 3, 23, TavCont::knobStyle, 46,  334, 59, 80 },
    { Setp_FX::aux2PositionRows, false,  0,   2, 375, 5, 25, TavCont::listStyle, 50, -392, 50, 40 },
};

struct AuxRowDef
{
    int row;
    const char* label;
    int minimum, maximum, format, a4, modelPage, style;
    int x, y, w, h;
};

// Chains stop at 8191, the highest number the value's two 7-bit halves carry.
constexpr AuxRowDef fxAuxRows[] = {
    { Setp_FX::aux1Override,   "Override",   0,    1,  318, 2,  27, TavCont::listStyle, 130, 108,  50, 40 },
    { Setp_FX::aux1Chain,      "Chain",      0, 8191, 2200, 0, 272, TavCont::barStyle,  216, 108, 170, 40 },
    { Setp_FX::aux1Modulation, "Modulation", 0,  255,  381, 6, 271, TavCont::listStyle, 410, 108, 170, 40 },
    { Setp_FX::aux1Output,     "Output",     0,    2,  317, 4,  29, TavCont::listStyle, 610, 108,  70, 40 },
    { Setp_FX::aux2Override,   "Override",   0,    1,  318, 3,  31, TavCont::listStyle, 130, 278,  50, 40 },
    { Setp_FX::aux2Chain,      "Chain",      0, 8191, 2200, 1, 312, TavCont::barStyle,  216, 278, 170, 40 },
    { Setp_FX::aux2Modulation, "Modulation", 0,  255,  381, 7, 311, TavCont::listStyle, 410, 278, 170, 40 },
    { Setp_FX::aux2Output,     "Output",     0,    2,  317, 5,  33, TavCont::listStyle, 610, 278,  70, 40 },
};
// clang-format on

constexpr int fxColumnStep = 98, fxHiddenX = -200;

} // namespace

Setp_FX::Setp_FX (MidiCntrState* engineToUse)
    : SetupPage (engineToUse)
{
    buildControls();
}

Setp_FX::~Setp_FX()
{
    rows.clear();
    halfSwitch = nullptr;
}

int Setp_FX::zoneCount() const
{
    // Clamped to 1..numChannels, so a buffer that reports no zones still shows one channel column.
    return juce::jlimit (1, numChannels, engine->model.multiEdit->getZoneCount());
}

void Setp_FX::buildControls()
{
    for (int i = 0; i < numRows; ++i)
    {
        auto* row = rows.add (new TavCont (engine));
        addChildComponent (row);
        row->labelHidden = false;
    }

    for (auto& g : fxChannelGroups)
    {
        for (int c = 0; c < numChannels; ++c)
        {
            auto& row = *rows[g.firstRow + c];
            // Each channel row takes its channel both as its parameter and in its send address.
            row.setup (c, g.labelled ? juce::String (c + 1) : juce::String(), g.minimum, g.maximum, g.format);
            row.setSendAddress (6, g.modelPage, 0, 0, 1, c, g.a4);
            row.setBoundsAndStyle ((float) (g.x + fxColumnStep * c), (float) g.y, (float) g.w, (float) g.h, g.style);
        }
    }

    for (auto& a : fxAuxRows)
    {
        auto& row = *rows[a.row];
        row.setup (0, a.label, a.minimum, a.maximum, a.format);
        row.setSendAddress (6, a.modelPage, 0, 0, 0, 0, a.a4);
        row.setBoundsAndStyle ((float) a.x, (float) a.y, (float) a.w, (float) a.h, a.style);
        // Only the AUX rows are shown here; the channel rows wait for enableChannelRows.
        row.setVisible (true);
    }

    rows[aux1Chain]->applyStyleColours (1);
    rows[aux2Chain]->applyStyleColours (1);

    for (auto* row : rows)
        row->addChangeListener (this);

    halfSwitch = std::make_unique<LscrollClass>();
    addChildComponent (*halfSwitch);
    halfSwitch->setBoundsAndStyle (60, 448, 700, 30, LscrollClass::stripStyle, LscrollClass::horizontal);
    halfSwitch->mode = LscrollClass::segmentMode;
    // Two segments; the callback flips the half on every change without reading which segment was
    // picked.
    halfSwitch->maximum = 1;
    halfSwitch->addChangeListener (this);
    halfSwitch->setVisible (true);

    layoutRows (false);
    // Lays out the first half again itself before showing rows.
    enableChannelRows();
}

//==============================================================================
void Setp_FX::reloadControls()
{
    // Zones are indexed before any row loads by zone number.
    engine->model.multiEdit->indexZones();

    for (int i : { aux1Override, aux1Modulation, aux1Chain, aux1Output, aux2Override, aux2Modulation, aux2Chain, aux2Output })
        rows[i]->loadValueFromSetup (0);

    const int count = zoneCount();

    // Channels at or above the zone count are not loaded; reload does not change which rows are
    // visible.
    for (int n = 0; n < count; ++n)
        for (int first : { allocationRows, aux1SendRows, aux2SendRows, aux1PositionRows, aux2PositionRows })
            rows[first + n]->loadValueFromSetup (n);
}

void Setp_FX::layoutRows (bool showSecondHalf)
{
    secondHalf = showSecondHalf;
    // In the second half, channel channelsShown lands in column 0 at the group's x, and every
    // channel outside the window moves to x -200, off the page; allocation column 1 is at 50 + 98
    // = 148.
    const int firstShown = secondHalf ? channelsShown : 0;

    for (auto& g : fxChannelGroups)
    {
        for (int c = 0; c < numChannels; ++c)
        {
            const int position = c - firstShown;
            const bool onScreen = juce::isPositiveAndBelow (position, channelsShown);
            rows[g.firstRow + c]->setLeft ((float) (onScreen ? g.x + fxColumnStep * position : fxHiddenX));
        }
    }

    repaint();
}

void Setp_FX::enableChannelRows()
{
    // Starts from the first half, since the switch that reaches the second half may be hidden
    // below.
    layoutRows (false);
    const int count = zoneCount();

    for (int c = 0; c < numChannels; ++c)
        for (int first : { allocationRows, aux1SendRows, aux2SendRows })
            rows[first + c]->setVisible (c < count);

    // The half switch shows only when the zone count is at least the number of columns on screen.
    halfSwitch->setVisible (count >= channelsShown);
    repaint();
}

//==============================================================================
void Setp_FX::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == halfSwitch.get())
    {
        layoutRows (! secondHalf);
        return;
    }

    // Sources other than the half switch and the rows give -1 and are ignored.
    const int index = rows.indexOf (dynamic_cast<TavCont*> (source));

    if (index >= 0)
        relayControlEvents (*rows[index], [this, index] { rows[index]->storeValueToSetup (0); }); // the row names its entry
}

void Setp_FX::paint (juce::Graphics& g)
{
    paintPageBackground (g);

    // The first allocation row's label colour serves the page heading.
    g.setColour (juce::Colour (rows[0]->labelColour));
    g.setFont (juce::Font ("Arial", 12.0f, juce::Font::plain));
    g.drawText ("Allocate FX per Channel:", 70, 36, 300, 12, juce::Justification::centredLeft);

    g.setColour (juce::Colour (0xffdddddd));
    g.setFont (juce::Font ("Arial", 14.0f, juce::Font::bold));
    g.drawText ("Multi FX", 44, 16, 90, 14, juce::Justification::centredLeft);

    for (auto [overrideRow, caption] : { std::pair<int, const char*> { aux1Override, "AUX 1" }, { aux2Override, "AUX 2" } })
    {
        const auto b = rows[overrideRow]->getBounds();
        g.setColour (juce::Colour (0xffdddddd));
        // The AUX caption ends just left of its Override control: Override at x 130 puts the
        // caption at 44.
        g.drawText (caption, b.getX() - 86, b.getY(), 90, 14, juce::Justification::centredLeft);

        // Wider than the page: only the top and bottom lines show.
        g.setColour (juce::Colour (0x33aaaaaa));
        // With the allocation group at x 50, this is the page width plus 40, drawn from -10; each
        // frame spans 170 down from 10 above its Override, so AUX 1's (y 98 to 268) meets AUX 2's
        // (268 to 438).
        const int width = getWidth() - 2 * (fxChannelGroups[0].x - 20) + 100;
        g.drawRect (juce::Rectangle<float> (-10.0f, (float) (b.getY() - 10), (float) width, 170.0f), 2.0f);
    }
}
