#include "setup_editor/ZonesArray.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "object_model/ObjMultiClass.h"

namespace
{
constexpr int overviewRowPitch = 28;
constexpr int overviewModelPage = 43;
constexpr int overviewActiveStatus = 2;

int overviewRowY (int row) noexcept
{
    return overviewRowPitch * row + 10;
}

void setUpOverviewControl (TavCont& control, int row, int parameter, const char* label, juce::Range<int> range, int formatId, int a4, bool selectOnClick)
{
    control.setup (parameter, label, range.getStart(), range.getEnd(), formatId);
    control.setSendAddress (5, overviewModelPage, 0, row, 0, 0, a4);
    control.setScale (1.0f);
    control.labelHidden = true;
    control.clickOnly = selectOnClick;
}
} // namespace

ZonesArray::ZonesArray (MidiCntrState* engineToUse, bool selectOnClickMode, bool)
    : engine (engineToUse), selectOnClick (selectOnClickMode)
{
    buildControls();
}

ZonesArray::~ZonesArray()
{
    for (int r = 0; r < numRows; ++r)
    {
        programAssign[r]->removeChangeListener (this);
        keyZoneLow[r]->removeChangeListener (this);
        keyZoneHigh[r]->removeChangeListener (this);
        keyStrip[r]->removeChangeListener (this);
        overlay[r]->removeChangeListener (this);
    }
}

void ZonesArray::buildControls()
{
    for (int r = 0; r < numRows; ++r)
    {
        addChildComponent (overlay.add (new courtain()));
        addChildComponent (keyZoneLow.add (new TavCont (engine)));
        addChildComponent (keyZoneHigh.add (new TavCont (engine)));
        addChildComponent (programAssign.add (new TavCont (engine)));
        addChildComponent (status.add (new TavCont (engine)));
        addChildComponent (keyStrip.add (new ZoneKeyClass (341, 2)));
    }

    for (int r = 0; r < numRows; ++r)
    {
        const int y = overviewRowY (r);

        auto& program = *programAssign[r];
        setUpOverviewControl (program, r, 93, "Program Assign", { 0, 8191 }, 2100, 14, selectOnClick);
        program.setBoundsAndStyle (25.0f, (float) (y - 1), 140.0f, 22.0f, TavCont::barStyle);
        program.applyStyleColours (1);

        auto& low = *keyZoneLow[r];
        setUpOverviewControl (low, r, 17, "Key Zone Low", { 0, 127 }, 777, 15, selectOnClick);
        low.setBoundsAndStyle (168.0f, (float) y, 36.0f, 18.0f, TavCont::knobListStyle);
        low.dragSensitivity = 3.0f;

        auto& strip = *keyStrip[r];
        strip.setScaledBounds (1.0f, 206, y + 1, 341, 14);
        strip.clickOnly = selectOnClick;

        auto& high = *keyZoneHigh[r];
        setUpOverviewControl (high, r, 18, "Key Zone High", { 0, 127 }, 777, 16, selectOnClick);
        high.setBoundsAndStyle (552.0f, (float) y, 36.0f, 18.0f, TavCont::knobListStyle);
        high.dragSensitivity = 3.0f;

        // Read for the veil only; never shown.
        auto& state = *status[r];
        setUpOverviewControl (state, r, 2, "Status", { 1, 2 }, 327, 0, selectOnClick);
        state.setBoundsAndStyle (-100.0f, (float) (y - 1), 80.0f, 18.0f, TavCont::listStyle);

        overlay[r]->setBounds (-10, -10, 5, 5);

        program.addChangeListener (this);
        low.addChangeListener (this);
        high.addChangeListener (this);
        strip.addChangeListener (this);
        overlay[r]->addChangeListener (this);
    }
}

void ZonesArray::setArea (int x, int y, int w, int h)
{
    area = { x, y, w, h };
    setBounds (area);
}

void ZonesArray::showSetup (ObjMultiClass* setup)
{
    if (setup == nullptr)
        return;

    setup->indexZones();
    zoneCount = juce::jlimit (0, numRows, setup->getZoneCount());

    for (int r = 0; r < numRows; ++r)
    {
        const bool used = r < zoneCount;

        if (used)
        {
            status[r]->loadValueFromSetup (r);

            if (auto* zone = setup->getZone (r))
            {
                programAssign[r]->setValue (zone->getProgramAssign());
                keyZoneLow[r]->setValue (zone->getKeyZoneLow());
                keyZoneHigh[r]->setValue (zone->getKeyZoneHigh());
            }

            keyStrip[r]->setKeyRange (keyZoneLow[r]->getValue(), keyZoneHigh[r]->getValue());
        }

        programAssign[r]->setVisible (used);
        keyZoneLow[r]->setVisible (used);
        keyZoneHigh[r]->setVisible (used);
        keyStrip[r]->setVisible (used);
    }

    for (int r = 0; r < numRows; ++r)
    {
        auto& veil = *overlay[r];

        if (r < zoneCount && status[r]->getValue() != overviewActiveStatus)
        {
            veil.setBounds (25, overviewRowPitch * r + 8, 564, 26);
            veil.setVisible (true);
            veil.setAlwaysOnTop (false);
            veil.setAlwaysOnTop (true);
            veil.toFront (false);
        }
        else
        {
            veil.setBounds (-10, -10, 5, 5);
        }
    }

    repaint();
}

void ZonesArray::refreshRows()
{
    for (int r = 0; r < numRows; ++r)
    {
        for (juce::Component* c : { (juce::Component*) programAssign[r], (juce::Component*) keyZoneLow[r], (juce::Component*) keyZoneHigh[r], (juce::Component*) keyStrip[r] })
        {
            c->setVisible (false);
            c->setVisible (true);
        }
    }

    repaint();
}

//==============================================================================
void ZonesArray::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (int r = 0; r < numRows; ++r)
    {
        // The controls' own words are not read here; they are only emptied.
        if (source == keyZoneLow[r] || source == keyZoneHigh[r])
        {
            const bool lowMoved = source == keyZoneLow[r];
            (lowMoved ? keyZoneLow : keyZoneHigh)[r]->events.clear();

            if (selectOnClick)
                rowSelected (r, true);
            else
                keyZoneChanged (r, lowMoved);
            return;
        }

        if (source == keyStrip[r])
        {
            if (selectOnClick)
            {
                rowSelected (r, true);
            }
            else
            {
                keyZoneLow[r]->setValueAndNotify (keyStrip[r]->lowKey, true, true);
                keyZoneHigh[r]->setValueAndNotify (keyStrip[r]->highKey, true, true);
                keyZoneLow[r]->events.clear();
                keyZoneHigh[r]->events.clear();
            }
            return;
        }

        if (source == overlay[r])
        {
            rowSelected (r, false);
            return;
        }

        if (source == programAssign[r])
        {
            programAssign[r]->events.clear();
            return;
        }
    }
}

void ZonesArray::rowSelected (int row, bool repaintNow)
{
    selectedRow = row;
    sendChangeMessage();

    if (repaintNow)
        repaint();
}

void ZonesArray::keyZoneChanged (int row, bool lowMoved)
{
    auto& low = *keyZoneLow[row];
    auto& high = *keyZoneHigh[row];

    // A range whose ends cross takes the other end along; that end is sent too,
    // so the instrument holds the range the row shows.
    if (high.getValue() < low.getValue())
    {
        if (lowMoved)
            high.setValueAndNotify (low.getValue(), false, true);
        else
            low.setValueAndNotify (high.getValue(), false, true);
    }

    keyStrip[row]->setKeyRange (low.getValue(), high.getValue());
}

//==============================================================================
void ZonesArray::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff161616));
    g.setColour (juce::Colour (0xffdddddd));
    g.setFont (juce::Font ("Arial", 11.0f, juce::Font::plain));

    for (int r = 0; r < zoneCount; ++r)
        g.drawText (juce::String (r + 1) + ".", 0, overviewRowPitch * r + 8, 18, 28, juce::Justification::centredRight, false);
}

void ZonesArray::paintOverChildren (juce::Graphics& g)
{
    if (! selectOnClick || selectedRow < 0)
        return;

    const juce::Rectangle<float> band (-2.0f, (float) (overviewRowPitch * selectedRow + 8), 600.0f, 24.0f);
    g.setColour (juce::Colour (0x593c5a6a));
    g.fillRect (band);
    g.setColour (juce::Colour (0x88ffffff));
    g.drawRect (band, 1.0f);
}
