/*
 * Builds the sixteen-row zone map. Each row owns program, low-key and high-key controls, a status
 * control, a key strip and a dark overlay, all created hidden and placed once from fixed control
 * definitions. showSetup fills the rows from a setup's page-43 parameters, hides the rows past its
 * zone count, and covers each row whose status is not 2 with its overlay. Row widgets report back
 * through changeListenerCallback. In select mode any key change selects the row and broadcasts. In
 * edit mode a strip drag pushes both ends into the key controls, and key edits are kept ordered
 * and mirrored onto the strip.
 */
#include "setup_editor/ZonesArray.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "object_model/ObjMultiClass.h"
#include "setup_editor/RangePair.h"
#include "widgets/TavCont.h"
#include "widgets/ZoneKeyClass.h"

namespace
{
// Used both as the controls' send-address page and as the page showSetup reads parameters from.
constexpr int zoneMapModelPage = 43;
// Rows whose status control holds any other value get the overlay.
constexpr int zoneMapActiveStatus = 2;

// a4 is passed as the last send-address argument, dy is the offset from the row's y, and style
// picks how the control is drawn.
struct ZoneMapControlDef
{
    int parameter;
    const char* label;
    int minimum, maximum, format, a4;
    int x, dy, w, h, style;
};

// The program is drawn as plain text, on the line of the row's number: a
// click on it does nothing in either mode, so it must not look like a button.
constexpr ZoneMapControlDef zoneMapProgramDef { 93, "Program Assign", 0, 8191, 2100, 14, 25, -3, 140, 22, TavCont::textStyle };
// The low control sits at x = 168 and the high one at x = 552; the strip spans from x = 206 to 547
// between them.
constexpr ZoneMapControlDef zoneMapLowDef { 17, "Key Zone Low", 0, 127, 777, 15, 168, 0, 36, 18, TavCont::knobListStyle };
constexpr ZoneMapControlDef zoneMapHighDef { 18, "Key Zone High", 0, 127, 777, 16, 552, 0, 36, 18, TavCont::knobListStyle };
// At x = -100 the status control lies outside the map, and showRowControls never shows it; it only
// holds the value that decides the dimming.
constexpr ZoneMapControlDef zoneMapStatusDef { 2, "Status", 1, 2, 327, 0, -100, -1, 80, 18, TavCont::listStyle };
} // namespace

// The third argument is ignored.
ZonesArray::ZonesArray (MidiCntrState* engineToUse, bool selectOnClickMode, bool)
    : engine (engineToUse),
      selectOnClick (selectOnClickMode)
{
    buildControls();

    for (int r = 0; r < numRows; ++r)
    {
        // The status controls are not listened to; only program, keys, strip and overlay report
        // back.
        for (juce::ChangeBroadcaster* b : { (juce::ChangeBroadcaster*) programAssign[r], (juce::ChangeBroadcaster*) keyZoneLow[r],
                                            (juce::ChangeBroadcaster*) keyZoneHigh[r], (juce::ChangeBroadcaster*) keyStrips[r],
                                            (juce::ChangeBroadcaster*) overlays[r] })
            b->addChangeListener (this);
    }
}

ZonesArray::~ZonesArray()
{
    for (int r = 0; r < numRows; ++r)
    {
        programAssign[r]->removeChangeListener (this);
        keyZoneLow[r]->removeChangeListener (this);
        keyZoneHigh[r]->removeChangeListener (this);
        keyStrips[r]->removeChangeListener (this);
        overlays[r]->removeChangeListener (this);
    }
}

void ZonesArray::buildControls()
{
    auto makeControl = [this] (juce::OwnedArray<TavCont>& into)
    {
        auto* c = into.add (new TavCont (engine));
        addChildComponent (c);
        return c;
    };

    for (int r = 0; r < numRows; ++r)
    {
        // The first loop only creates the widgets hidden; the second loop positions and configures
        // them.
        addChildComponent (overlays.add (new courtain()));
        makeControl (keyZoneLow);
        makeControl (keyZoneHigh);
        makeControl (programAssign);
        makeControl (status);
        addChildComponent (keyStrips.add (new ZoneKeyClass (341, 2)));
    }

    for (int r = 0; r < numRows; ++r)
    {
        // Row 0 is at y = 10 and row 3 at 94.
        const int y = rowPitch * r + firstRowY;

        auto setUp = [this, r, y] (TavCont& c, const ZoneMapControlDef& def)
        {
            c.setup (def.parameter, def.label, def.minimum, def.maximum, def.format);
            // The row number is the zone index in the send address.
            c.setSendAddress (5, zoneMapModelPage, 0, r, 0, 0, def.a4);
            c.setScale (1.0f);
            c.setBoundsAndStyle ((float) def.x, (float) (y + def.dy), (float) def.w, (float) def.h, def.style);
            c.labelHidden = true;
            c.clickOnly = selectOnClick;
        };

        setUp (*programAssign[r], zoneMapProgramDef);
        setUp (*keyZoneLow[r], zoneMapLowDef);
        // Applied after setUp, which does not touch drag sensitivity.
        keyZoneLow[r]->dragSensitivity = 3.0f;
        setUp (*keyZoneHigh[r], zoneMapHighDef);
        keyZoneHigh[r]->dragSensitivity = 3.0f;
        setUp (*status[r], zoneMapStatusDef);

        auto& strip = *keyStrips[r];
        strip.setScaledBounds (1.0f, 206, y + 1, 341, 14);
        strip.clickOnly = selectOnClick;
    }
}

void ZonesArray::setArea (int x, int y, int w, int h)
{
    area = { x, y, w, h };
    setBounds (area);
}

void ZonesArray::showRowControls (int row, bool show)
{
    programAssign[row]->setVisible (show);
    keyZoneLow[row]->setVisible (show);
    keyZoneHigh[row]->setVisible (show);
    keyStrips[row]->setVisible (show);
}

// Hides and then shows the program, key and strip controls of every row, regardless of zoneCount.
void ZonesArray::refreshRows()
{
    for (int r = 0; r < numRows; ++r)
    {
        showRowControls (r, false);
        showRowControls (r, true);
    }

    repaint();
}

void ZonesArray::showSetup (ObjMultiClass* setup)
{
    // A null setup leaves the map as it is.
    if (setup == nullptr)
        return;

    // Zones are indexed before the count is read from the setup.
    setup->indexZones();
    // The count comes from stored data: the map has sixteen rows.
    zoneCount = juce::jlimit (0, numRows, setup->getZoneCount());

    for (int r = 0; r < numRows; ++r)
    {
        if (r >= zoneCount)
        {
            showRowControls (r, false);
            continue;
        }

        // Dimming follows the zone the instrument plays, whatever is shown.
        status[r]->loadValueFromSetup (r);

        const int low = setup->getParameter (zoneMapModelPage, r, zoneMapLowDef.parameter);
        const int high = setup->getParameter (zoneMapModelPage, r, zoneMapHighDef.parameter);
        programAssign[r]->setValue (setup->getParameter (zoneMapModelPage, r, zoneMapProgramDef.parameter));
        keyZoneLow[r]->setValue (low);
        keyZoneHigh[r]->setValue (high);
        // The strip takes the controls' values after setValue, not the raw parameters, so both
        // always show the same range.
        keyStrips[r]->setKeyRange (keyZoneLow[r]->getValue(), keyZoneHigh[r]->getValue());
        showRowControls (r, true);
    }

    // This runs as a second pass because every row's status has to be loaded before the overlays
    // are placed.
    for (int r = 0; r < numRows; ++r)
    {
        auto& overlay = *overlays[r];

        if (r < zoneCount && status[r]->getValue() != zoneMapActiveStatus)
        {
            // The overlay covers x 25 to 589 and 26 pixels from the row's y + 8, so the number
            // column stays readable.
            overlay.setBounds (25, rowPitch * r + 8, 564, 26);
            overlay.setVisible (true);
            overlay.toFront (false);
            overlay.setAlwaysOnTop (false);
            overlay.setAlwaysOnTop (true);
        }
        else
        {
            // The hidden overlay is parked off the map so it cannot catch clicks.
            overlay.setBounds (-10, -10, 5, 5);
            overlay.setVisible (false);
        }
    }

    repaint();
}

//==============================================================================
void ZonesArray::selectRow (int row, bool repaintNow)
{
    // Always broadcasts; repaints only when asked, and the overlay path passes false.
    selectedRow = row;
    sendChangeMessage();

    if (repaintNow)
        repaint();
}

// The loop finds the row whose widget sent the message; an unknown source does nothing.
void ZonesArray::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (int r = 0; r < numRows; ++r)
    {
        // The map reacts to change messages only: the controls' words are
        // dropped so their lists never grow.
        if (source == programAssign[r])
        {
            programAssign[r]->events.clear();
            return;
        }

        if (source == keyZoneLow[r] || source == keyZoneHigh[r] || source == keyStrips[r])
        {
            handleRowChange (r, source);
            return;
        }

        if (source == overlays[r])
        {
            selectRow (r, false);
            return;
        }
    }
}

void ZonesArray::handleRowChange (int r, juce::ChangeBroadcaster* source)
{
    auto& low = *keyZoneLow[r];
    auto& high = *keyZoneHigh[r];
    auto& strip = *keyStrips[r];
    // Cleared in both modes, so the key controls' event lists never grow here.
    low.events.clear();
    high.events.clear();

    // In select mode no value is edited: the change only selects the row.
    if (selectOnClick)
    {
        selectRow (r, true);
        return;
    }

    if (source == &strip)
    {
        // Both ends go out as user edits, low first.
        low.setValueAndNotify (strip.lowKey, true, true);
        high.setValueAndNotify (strip.highKey, true, true);
        return;
    }

    // The third argument says whether the low control was the one moved; the strip then shows
    // whatever the pair holds afterwards.
    keepRangePairOrdered (low, high, source == &low);
    strip.setKeyRange (low.getValue(), high.getValue());
}

//==============================================================================
void ZonesArray::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff161616));
    g.setColour (juce::Colour (0xffdddddd));
    g.setFont (juce::Font ("Arial", 11.0f, juce::Font::plain));

    // Numbers are drawn only for the shown zones, from 1, right-aligned in an 18-pixel column.
    for (int r = 0; r < zoneCount; ++r)
        g.drawText (juce::String (r + 1) + ".", 0, rowPitch * r + 8, 18, 28, juce::Justification::centredRight);
}

void ZonesArray::paintOverChildren (juce::Graphics& g)
{
    if (! selectOnClick || selectedRow < 0)
        return;

    // The band uses the same row offset of 8 as the overlays and is 24 pixels tall, spanning the
    // map's width.
    const juce::Rectangle<float> band (-2.0f, (float) (rowPitch * selectedRow + 8), 600.0f, 24.0f);
    g.setColour (juce::Colour (0x593c5a6a));
    g.fillRect (band);
    g.setColour (juce::Colour (0x88ffffff));
    g.drawRect (band, 1.0f);
}
