/*
 * Lays out sixteen zone columns side by side, with one control of each row kind in every column,
 * and shows four columns at a time. A segmented switch chooses which four. All controls are built
 * at the first column's positions. placeRows then moves each column into its slot or off screen,
 * and hides the rows of inactive zones. reloadZones loads every present zone and rebuilds the
 * switch's segment names. A control's change is written back into its zone and relayed, and a
 * Status change places the rows again.
 */
#include "setup_editor/Setp_Mix.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "object_model/ObjMultiClass.h"
#include "widgets/LscrollClass.h"
#include "widgets/TavCont.h"

namespace
{
// One row kind: its label, the TavCont setup values, the address word a4, its style, and where it
// sits inside a column.
struct MixRowDef
{
    const char* label;
    int parameter, minimum, maximum, format, a4, style;
    int x, y, w, h; // x from the column's left edge
    // True means the page paints this label above the control and the control hides its own.
    bool pageDrawsLabel;
};

// clang-format off
constexpr MixRowDef mixRowTable[Setp_Mix::numRowKinds] = {
    { "Status",           2,    1,    2,  327,  0, TavCont::listStyle,  50,  40,  80,  40, false },
    { "Program Assign",  93,    0, 8191, 2100, 14, TavCont::barStyle,   10, 110, 160,  38, false },
    { "Volume",          26,   -1,  127,  330, 23, TavCont::faderStyle, 10, 170,  60, 189, false },
    { "Pan",             28,   -1,  127,  330, 25, TavCont::knobStyle, 100, 275,  60,  80, false },
    { "Transpose",       21, -128,  127,  331, 18, TavCont::listStyle,  50, 392,  80,  40, true  },
};
// clang-format on

// The order in which a column's controls are built.
constexpr int mixBuildOrder[] = { Setp_Mix::statusRow, Setp_Mix::volumeRow, Setp_Mix::panRow,
                                  Setp_Mix::programAssignRow, Setp_Mix::transposeRow };

// Passed as the second send-address word of every control on the page.
constexpr int mixZonePage = 43;
// Column k starts at 30 + 200 * k, so the four shown columns start at 30, 230, 430 and 630;
// columns not shown are moved to x = -200.
constexpr int mixFirstColumnX = 30, mixColumnStep = 200, mixHiddenX = -200;

int mixColumnX (int position) { return mixFirstColumnX + mixColumnStep * position; }
} // namespace

Setp_Mix::Setp_Mix (MidiCntrState* engineToUse)
    : SetupPage (engineToUse)
{
    buildControls();
}

// Deletes the controls and then the switch in the body, so they go before the SetupPage part of
// the page is destroyed.
Setp_Mix::~Setp_Mix()
{
    for (auto& kind : rows)
        kind.clear();

    groupSwitch = nullptr;
}

int Setp_Mix::zoneCount() const
{
    // Clamped to 1..16: an empty multi still gives one column, and no count goes past the sixteen
    // columns built.
    return juce::jlimit (1, numColumns, engine->model.multiEdit->getZoneCount());
}

void Setp_Mix::buildControls()
{
    // Zones are built in rising order, so each set (zone, ...) on a kind's array lands at the next
    // free index.
    for (int zone = 0; zone < numColumns; ++zone)
    {
        for (int kind : mixBuildOrder)
        {
            const auto& def = mixRowTable[kind];
            auto* row = rows[kind].set (zone, new TavCont (engine));
            addChildComponent (row);
            row->addChangeListener (this);
            row->setup (def.parameter, def.label, def.minimum, def.maximum, def.format);
            row->setSendAddress (5, mixZonePage, 0, 0, 0, 0, def.a4);
            row->labelHidden = def.pageDrawsLabel;
            row->setBoundsAndStyle ((float) (mixColumnX (0) + def.x), (float) def.y, (float) def.w, (float) def.h,
                                    def.style);
            // Each column's controls carry their zone in a1.
            row->a1 = (juce::uint8) zone;
        }

        // Program Assign takes colour set 1 in every column.
        rows[programAssignRow][zone]->applyStyleColours (1);
    }

    // Every column stands on the same backdrop, so the part under a control
    // of the first column serves each of them.
    juce::Image backdrop (juce::Image::ARGB, 840, 500, true);
    {
        // Scoped so the painting is finished before the image is handed to the controls.
        juce::Graphics g (backdrop);
        paintBackground (g, backdrop.getWidth(), backdrop.getHeight());
    }

    for (auto& kind : rows)
        for (auto* row : kind)
            row->setBackgroundFromImage (backdrop);

    groupSwitch = std::make_unique<LscrollClass>();
    addChildComponent (*groupSwitch);
    groupSwitch->setBoundsAndStyle (60, 448, 700, 30, LscrollClass::stripStyle, LscrollClass::horizontal);
    groupSwitch->mode = LscrollClass::segmentMode;
    groupSwitch->maximum = 2;
    groupSwitch->addChangeListener (this);
    // Shown only when there are more zones than the four columns; reloadZones replaces the maximum
    // of 2.
    groupSwitch->setVisible (zoneCount() > columnsShown);

    // Lays out group 0: columns 1 to 4 go into their slots and every other column goes off screen.
    placeRows (0);
}

//==============================================================================
void Setp_Mix::reloadZones()
{
    auto& multi = *engine->model.multiEdit;
    multi.indexZones();
    const int count = zoneCount();

    // Zones past the count keep their old values; placeRows keeps their columns off screen.
    for (int zone = 0; zone < count; ++zone)
        reloadColumn (zone);

    // Index of the last group of four. 6 zones give (6 - 1) / 4 = 1, so two groups; 4 or fewer
    // zones give 0.
    const int lastGroup = (count - 1) / columnsShown;
    // Stays at least 1 even with a single group, when the switch is hidden anyway.
    groupSwitch->maximum = juce::jmax (1, lastGroup);
    groupSwitch->setVisible (count > columnsShown);

    // Each segment names the zones it shows.
    groupSwitch->segmentNames.clear();
    for (int g = 0; g <= lastGroup; ++g)
    {
        // With 6 zones, group 0 gives first 1 and last 4, "Zones 1 - 4"; group 1 gives first 5 and
        // last min (6, 8) = 6, "Zones 5 - 6". With 5 zones the second segment reads "Zone 5".
        const int first = g * columnsShown + 1, last = juce::jmin (count, first + columnsShown - 1);
        groupSwitch->segmentNames.add (first == last ? "Zone " + juce::String (first)
                                                     : "Zones " + juce::String (first) + " - " + juce::String (last));
    }

    // The group the user is on stays while the zones arrive; the switch
    // shows that group.
    const int shown = juce::jmin (group, lastGroup);
    groupSwitch->position = shown;
    groupSwitch->repaint();
    placeRows (shown);
}

void Setp_Mix::reloadColumn (int zone)
{
    // Only indexes 0..15 have controls.
    if (! juce::isPositiveAndBelow (zone, numColumns))
        return;

    for (int kind : { statusRow, transposeRow, volumeRow, panRow, programAssignRow })
        rows[kind][zone]->loadValueFromSetup (zone);
}

void Setp_Mix::placeRows (int newGroup)
{
    // Clamped to 0..3, the groups that sixteen columns make.
    group = juce::jlimit (0, numColumns / columnsShown - 1, newGroup);
    const int count = zoneCount();

    for (int zone = 0; zone < numColumns; ++zone)
    {
        // Example: in group 1, zone 5 gets position 1, so its Status control goes to x = 30 + 200
        // + 50 = 280.
        const int position = zone - columnsShown * group;
        const bool onScreen = juce::isPositiveAndBelow (position, columnsShown) && zone < count;
        // Status 2 marks an active zone; an inactive column shows only its Status control.
        const bool active = rows[statusRow][zone]->getValue() == 2;

        for (int kind = 0; kind < numRowKinds; ++kind)
        {
            auto& row = *rows[kind][zone];
            row.setLeft ((float) (onScreen ? mixColumnX (position) + mixRowTable[kind].x : mixHiddenX));
            row.setVisible (onScreen && (kind == statusRow || active));
        }
    }

    // Repaints so the zone titles in the background follow the group.
    repaint();
}

//==============================================================================
void Setp_Mix::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == groupSwitch.get())
    {
        // The switch position is the group index.
        placeRows (groupSwitch->position);
        return;
    }

    for (int kind = 0; kind < numRowKinds; ++kind)
    {
        // Gives the zone of the changed control, or -1 when it belongs to another kind or the cast
        // fails.
        const int zone = rows[kind].indexOf (dynamic_cast<TavCont*> (source));

        if (zone < 0)
            continue;

        auto& row = *rows[kind][zone];
        // Written into that zone of the setup edit buffer before the events are relayed.
        row.storeValueToSetup (zone);
        relayControlEvents (row, [this, kind]
                            {
                                // A Status change turns the column's other rows on or off, so the
                                // rows are placed again.
                                if (kind == statusRow)
                                    placeRows (group);
                            });
        return;
    }
}

//==============================================================================
void Setp_Mix::paintBackground (juce::Graphics& g, int w, int h)
{
    // Used both for the backdrop made at build time and for every paint.
    g.fillAll (juce::Colour (0xff191919));
    engine->feelAndLook.drawTiledTexture (g, 0, 0, w, h, 0x44000000);

    g.setColour (juce::Colour (0x33aaaaaa));
    for (int k = 0; k < columnsShown; ++k)
        g.drawRoundedRectangle ((float) mixColumnX (k), 100.0f, 180.0f, 342.0f, 10.0f, 2.0f);

    g.setColour (juce::Colour (0xffdddddd));
    g.setFont (juce::Font ("Arial", 14.0f, juce::Font::bold));
    // Titles follow the group: group 2 names the columns Zone 9 to Zone 12.
    for (int k = 0; k < columnsShown; ++k)
        g.drawText ("Zone " + juce::String (columnsShown * group + k + 1), mixColumnX (k), 16, 180, 14,
                    juce::Justification::centred);
}

void Setp_Mix::paint (juce::Graphics& g)
{
    paintBackground (g, getWidth(), getHeight());

    g.setColour (juce::Colour (rows[statusRow][0]->labelColour));
    g.setFont (juce::Font ("Arial", 12.0f, juce::Font::plain));

    for (int zone = 0; zone < numColumns; ++zone)
    {
        // A hidden Volume control means the column is off screen or inactive, so its labels are
        // skipped.
        if (! rows[volumeRow][zone]->isVisible())
            continue;

        for (int kind = 0; kind < numRowKinds; ++kind)
        {
            if (! mixRowTable[kind].pageDrawsLabel)
                continue;

            const auto b = rows[kind][zone]->getBounds();
            // Each label is 200 wide, centred on the control and placed 16 above its top.
            g.drawText (mixRowTable[kind].label, b.getX() + b.getWidth() / 2 - 100, b.getY() - 16, 200, 12,
                        juce::Justification::centred);
        }
    }
}
