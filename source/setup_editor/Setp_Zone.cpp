/*
 * Shows and edits one zone of the setup edit buffer. It uses rows built from a table, a key strip
 * for the key range and a vertical strip for the velocity range. reloadControls sets each row's
 * zone and loads values in stages, so Status visibility and the Velocity Mode choice are applied
 * before the rows they govern arrive. Status 2 shows everything, and any other value hides all but
 * Status. A nonzero Velocity Mode shows the fixed-velocity row in place of Scale, Offset and
 * Curve. Strips and rows feed each other, and low and high values are kept in order whenever one
 * of them moves.
 */
#include "setup_editor/Setp_Zone.h"

#include "setup_editor/RangePair.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "object_model/ObjMultiClass.h"
#include "widgets/LscrollClass.h"
#include "widgets/TavCont.h"
#include "widgets/ZoneKeyClass.h"

namespace
{
// a0, modelPage, a2 and a4 go into the send address; the rest sets up and places the control.
struct ZoneRowDef
{
    const char* label;
    int parameter, minimum, maximum, format;
    int a0, a2, a4, modelPage, style;
    int x, y, w, h;
    bool pageDrawsLabel;
};

// Output alone uses outputModelPage with a0 6; every other row uses zoneModelPage with a0 5.
constexpr int zoneModelPage = 43, outputModelPage = 50;

// clang-format off
constexpr ZoneRowDef zoneRowTable[Setp_Zone::numRows] = {
    { "Status",              2,    1,    2,  327, 5, 0,  0, zoneModelPage,   TavCont::listStyle,     64,  40,  86,  40, false },
    { "Channel",             3,    1,   16,  323, 5, 0,  1, zoneModelPage,   TavCont::listStyle,    210, 196,  50,  24, true  },
    { "Destination",         4,    1,    3,  328, 5, 0,  2, zoneModelPage,   TavCont::listStyle,    300, 180, 110,  40, false },
    { "MIDI Bank",          11,    0,  127,  325, 5, 0,  8, zoneModelPage,   TavCont::listStyle,    210, 230,  70,  40, false },
    { "MIDI Program",       12,    0,  127,  326, 5, 0,  9, zoneModelPage,   TavCont::listStyle,    320, 246,  70,  24, true  },
    { "Entry Prog Change",  13,    0,    1,  778, 5, 0, 10, zoneModelPage,   TavCont::listStyle,    320, 296,  70,  34, true  },
    { "Bank Mode",          14,    0,    4,  329, 5, 0, 11, zoneModelPage,   TavCont::listStyle,    210, 296,  70,  34, true  },
    { "Key Zone Low",       17,    0,  127,  777, 5, 0, 15, zoneModelPage,   TavCont::knobListStyle, 210, 123,  46,  24, true  },
    { "Key Zone High",      18,    0,  127,  777, 5, 0, 16, zoneModelPage,   TavCont::knobListStyle, 765, 123,  46,  24, true  },
    { "Note Map",           19,    0,   12,  332, 5, 0, 17, zoneModelPage,   TavCont::listStyle,    550, 196, 120,  24, true  },
    { "Transpose",          21, -128,  127,  331, 5, 0, 18, zoneModelPage,   TavCont::listStyle,    430, 196,  70,  24, true  },
    { "Volume",             26,   -1,  127,  330, 5, 0, 23, zoneModelPage,   TavCont::faderStyle,    78, 112,  60, 189, false },
    { "Pan",                28,   -1,  127,  330, 5, 0, 25, zoneModelPage,   TavCont::knobStyle,     78, 329,  60,  80, false },
    { "Program Assign",     93,    0, 8191, 2100, 5, 0, 14, zoneModelPage,   TavCont::barStyle,     210,  40, 180,  38, false },
    { "Pitch Bend Up",       5,   -1,  127,  352, 5, 0,  3, zoneModelPage,   TavCont::listStyle,    330, 346,  50,  24, true  },
    { "Pitch Bend Down",    95,   -1,  127,  352, 5, 0, 34, zoneModelPage,   TavCont::listStyle,    330, 396,  50,  24, true  },
    { "Velocity Mode",      37,    0,    1,  385, 5, 1,  5, zoneModelPage,   TavCont::listStyle,    550, 246, 120,  24, true  },
    { "",                   38,    0,  127,   99, 5, 1,  6, zoneModelPage,   TavCont::listStyle,    670, 230,  50,  40, false },
    { "Scale",              31, -300,  300,  333, 5, 1,  0, zoneModelPage,   TavCont::listStyle,    550, 280,  50,  40, false },
    { "Offset",             33, -128,  127,   99, 5, 1,  1, zoneModelPage,   TavCont::listStyle,    620, 280,  50,  40, false },
    { "Velocity Curve",     36,    1,    9,  336, 5, 1,  4, zoneModelPage,   TavCont::listStyle,    550, 330, 120,  40, false },
    { "Low",                34,    0,  126,   99, 5, 1,  2, zoneModelPage,   TavCont::knobListStyle, 762, 338,  50,  24, true  },
    { "Velocity High",      35,    1,  127,   99, 5, 1,  3, zoneModelPage,   TavCont::knobListStyle, 762, 196,  50,  24, true  },
    { "Arp Off / On",       22,    0,    1,  778, 5, 0, 19, zoneModelPage,   TavCont::listStyle,   -620, 396,  70,  40, true  },
    { "Single Pad",         96,    0,    1,  379, 5, 0, 38, zoneModelPage,   TavCont::listStyle,    570, 380,  80,  40, false },
    { "Aux Pitch Bend Up",  97,   -1,  127,  352, 5, 0,  5, zoneModelPage,   TavCont::listStyle,    440, 346,  50,  24, true  },
    { "Aux Pitch Bend Down",98,   -1,  127,  352, 5, 0,  6, zoneModelPage,   TavCont::listStyle,    440, 396,  50,  24, true  },
    { "ChnOut Gain",        99,  -95,   25,  387, 5, 0, 13, zoneModelPage,   TavCont::knobStyle,    204, 329,  80,  80, false },
    { "Input Channel",     100,    0,   34,  388, 5, 0, 36, zoneModelPage,   TavCont::listStyle,    430, 246,  70,  24, true  },
    { "Output",            100,    0,    2,  389, 6, 1,  6, outputModelPage, TavCont::listStyle,    430, 296,  70,  24, true  },
};
// clang-format on

} // namespace

Setp_Zone::Setp_Zone (MidiCntrState* engineToUse)
    : SetupPage (engineToUse)
{
    buildControls();
}

Setp_Zone::~Setp_Zone()
{
    rows.clear();
    keyStrip = nullptr;
    velocityStrip = nullptr;
}

void Setp_Zone::buildControls()
{
    // All rows are created and listened to before any of them is configured.
    for (int i = 0; i < numRows; ++i)
    {
        auto* row = rows.add (new TavCont (engine));
        addChildComponent (row);
        row->addChangeListener (this);
    }

    for (int i = 0; i < numRows; ++i)
    {
        const auto& def = zoneRowTable[i];
        auto& row = *rows[i];
        row.setup (def.parameter, def.label, def.minimum, def.maximum, def.format);
        row.setSendAddress (def.a0, def.modelPage, 0, 0, def.a2, 0, def.a4);
        row.labelHidden = def.pageDrawsLabel;
        row.setBoundsAndStyle ((float) def.x, (float) def.y, (float) def.w, (float) def.h, def.style);
    }

    rows[keyLowRow]->dragSensitivity = rows[keyHighRow]->dragSensitivity = 4.0f;
    rows[velocityLowRow]->dragSensitivity = rows[velocityHighRow]->dragSensitivity = 3.0f;
    rows[programAssignRow]->applyStyleColours (1);

    for (auto* row : rows)
        row->setVisible (true);

    // The 505-wide strip goes 47 to the right of Key Zone Low, at (257, 123).
    keyStrip = std::make_unique<ZoneKeyClass> (505, 2);
    addAndMakeVisible (*keyStrip);
    keyStrip->setScaledBounds (1.0f, zoneRowTable[keyLowRow].x + 47, zoneRowTable[keyLowRow].y, 505, 35);
    keyStrip->addChangeListener (this);

    velocityStrip = std::make_unique<LscrollClass>();
    addAndMakeVisible (*velocityStrip);
    const auto& high = zoneRowTable[velocityHighRow];
    // Spans from Velocity High's top to Velocity Low's bottom: x 762 - 40 = 722, y 196, height 338
    // - 196 + 24 = 166.
    velocityStrip->setBoundsAndStyle (high.x - 40, high.y, 32, zoneRowTable[velocityLowRow].y - high.y + high.h,
                                      LscrollClass::flatStyle, LscrollClass::vertical);
    velocityStrip->maximum = 127;
    velocityStrip->addChangeListener (this);

    applyDependentRows();
}

//==============================================================================
void Setp_Zone::setZone (int zone)
{
    // The buffer holds sixteen zones; any other index shows nothing new.
    if (! juce::isPositiveAndBelow (zone, ObjMultiClass::maxZones))
        return;

    reloadControls (zone);
    repaint();
}

// Each listed row reads zoneShown, so zoneShown must be set before any load.
void Setp_Zone::load (std::initializer_list<int> rowIndexes)
{
    for (int i : rowIndexes)
        rows[i]->loadValueFromSetup (zoneShown);
}

void Setp_Zone::reloadControls (int zone)
{
    engine->model.multiEdit->indexZones();

    // Every row carries the zone in a1; reloadFXChannel later reads Output's a1 to find it.
    for (auto* row : rows)
        row->a1 = (juce::uint8) zone;

    zoneShown = zone;

    // Status loads alone first, so applyStatus sets visibility before the rest arrive.
    load ({ statusRow });
    applyStatus();

    load ({ programAssignRow, 1, 2, 3, 4, 5, 6, keyLowRow, keyHighRow });
    // The strip follows the key rows just loaded.
    keyStrip->setKeyRange (rows[keyLowRow]->getValue(), rows[keyHighRow]->getValue());

    load ({ 9, 10, volumeRow, 12, velocityLowRow, velocityHighRow });
    velocityStrip->setRangeValues (rows[velocityLowRow]->getValue(), rows[velocityHighRow]->getValue());

    // Velocity Mode loads in this batch so applyDependentRows sees its new value.
    load ({ arpRow, 14, 15, 26, 25, 27, 28, velocityModeRow });
    applyDependentRows();
    // The rows that Velocity Mode governs load after their visibility is set.
    load ({ fixedVelocityRow, scaleRow, offsetRow, curveRow });
}

void Setp_Zone::reloadFXChannel()
{
    // Reloads only Output, using the zone that the last reloadControls stored in a1.
    rows[outputRow]->loadValueFromSetup (rows[outputRow]->a1);
}

void Setp_Zone::reloadSinglePad (int zone)
{
    // One byte per zone; an index past the bytes leaves the row as it was.
    const auto pads = engine->model.multiEdit->getZoneTailBytes();

    // Read as a signed byte, so a stored 255 becomes -1.
    if (juce::isPositiveAndBelow (zone, (int) pads.getSize()))
        rows[singlePadRow]->setValue ((int) (juce::int8) pads[(size_t) zone]);
}

//==============================================================================
void Setp_Zone::applyStatus()
{
    // Only Status 2 counts as active.
    active = rows[statusRow]->getValue() == 2;

    // Every row after Status follows it.
    for (int i = 1; i < numRows; ++i)
        rows[i]->setVisible (active);

    keyStrip->setVisible (active);
    velocityStrip->setVisible (active);

    // The loop above showed all four velocity rows, so the Velocity Mode choice is applied again.
    if (active)
        applyDependentRows();

    repaint();
}

void Setp_Zone::applyDependentRows()
{
    const bool fixed = rows[velocityModeRow]->getValue() != 0;

    // While the zone is inactive, neither side shows.
    rows[fixedVelocityRow]->setVisible (active && fixed);

    for (int i : { scaleRow, offsetRow, curveRow })
        rows[i]->setVisible (active && ! fixed);
}

void Setp_Zone::keepKeyRange (int movedRow)
{
    auto& low = *rows[keyLowRow];
    auto& high = *rows[keyHighRow];
    // True when the low row was the one moved.
    keepRangePairOrdered (low, high, movedRow == keyLowRow);
    keyStrip->setKeyRange (low.getValue(), high.getValue());
}

void Setp_Zone::keepVelocityRange (int movedRow)
{
    auto& low = *rows[velocityLowRow];
    auto& high = *rows[velocityHighRow];
    // Any row other than Velocity High counts as the low side moving.
    keepRangePairOrdered (low, high, movedRow != velocityHighRow, 1);
    velocityStrip->setRangeValues (low.getValue(), high.getValue());
}

void Setp_Zone::handleControlEvent (int row)
{
    switch (row)
    {
        case keyLowRow:
        case keyHighRow:
            keepKeyRange (row);
            break;
        case velocityLowRow:
        case velocityHighRow:
            keepVelocityRange (row);
            break;
        case statusRow:
            applyStatus();
            break;
        default:
            break;
    }
}

void Setp_Zone::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == keyStrip.get())
    {
        // Low is set first, then high, each with notification.
        rows[keyLowRow]->setValueAndNotify (keyStrip->lowKey, true, true);
        rows[keyHighRow]->setValueAndNotify (keyStrip->highKey, true, true);
        return;
    }

    if (source == velocityStrip.get())
    {
        rows[velocityLowRow]->setValueAndNotify (velocityStrip->rangeLow, true, true);
        rows[velocityHighRow]->setValueAndNotify (velocityStrip->rangeHigh, true, true);
        return;
    }

    // A failed cast gives null, which indexOf reports as -1.
    const int index = rows.indexOf (dynamic_cast<TavCont*> (source));

    if (index < 0)
        return;

    // When relayControlEvents returns false for Velocity Mode, the dependent rows are updated
    // here.
    if (! relayControlEvents (*rows[index], [this, index] { handleControlEvent (index); }) && index == velocityModeRow)
        applyDependentRows();
}

//==============================================================================
void Setp_Zone::paint (juce::Graphics& g)
{
    paintPageBackground (g);

    if (active)
    {
        g.setColour (juce::Colour (0x33aaaaaa));
        // round Volume, Pan and ChnOut Gain
        const auto& volume = zoneRowTable[volumeRow];
        // Frame from (30, 102), 151 by 342, around Volume, Pan and ChnOut Gain.
        g.drawRoundedRectangle ((float) (volume.x - 48), (float) (volume.y - 10), 151.0f, 342.0f, 10.0f, 2.0f);
    }

    g.setColour (juce::Colour (0xffdddddd));
    g.setFont (juce::Font ("Arial", 14.0f, juce::Font::bold));
    // Zones show 1-based: zone 0 is "Zone 1".
    g.drawText ("Zone " + juce::String (zoneShown + 1), 44, 16, 90, 14, juce::Justification::centredLeft);

    g.setColour (juce::Colour (rows[statusRow]->labelColour));
    g.setFont (juce::Font ("Arial", 12.0f, juce::Font::plain));

    for (int i = 0; i < numRows; ++i)
    {
        const auto& def = zoneRowTable[i];

        // Only visible rows flagged pageDrawsLabel get labels, so an inactive zone shows none.
        if (def.pageDrawsLabel && rows[i]->isVisible())
            g.drawText (def.label, def.x + def.w / 2 - 100, def.y - 16, 200, 12, juce::Justification::centred);
    }
}
