/*
 * One editor row showing one layer of the program on a channel. It holds five TavCont controls
 * built from layerRows, a name box and a keyboard strip that shades keys outside the zone.
 * loadLayer points the controls at the channel and row, then copies the layer's values into them.
 * changeListenerCallback writes each edit back through storeEdit and keeps Low at most High. It
 * forwards any request the control raises by adding it to events and broadcasting a change. The
 * layer is looked up afresh on every read and write, so with no layer nothing is loaded or stored.
 */
#include "program_editor/ButtonLayerClass.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "program_editor/ProgramPanelRows.h"

namespace
{
// One control's entry: what setup takes, the page and address fields for setSendAddress, then
// bounds and style.
struct LayerRow
{
    int parameter;
    const char* label;
    int minimum, maximum, formatId, page, a2, a4;
    int x, y, w, h, style;
};

// Controls are added in this order and storeEdit dispatches on their position, so the order must
// match keyMap1Control, keyMap2Control, levelControl, lowControl and highControl.
constexpr LayerRow layerRows[ButtonLayerClass::numControls] = {
    { 0, "Key Map 1", 0, 8191, 2700, 355, 10, 10, 246, 0, 150, 20, TavCont::textStyle },
    { 1, "Key Map 2", 0, 8191, 2700, 355, 10, 7, 246, 16, 150, 20, TavCont::textStyle },
    { 76, "Level", -96, 24, 784, 367, 11, 1, 422, 16, 50, 20, TavCont::listStyle },
    { 106, "Key Zone Low", 0, 127, 777, 367, 1, 3, 499, 16, 40, 20, TavCont::knobListStyle },
    { 107, "Key Zone High", 1, 127, 777, 367, 1, 4, 850, 16, 40, 20, TavCont::knobListStyle },
};

// keyToX(128) is 28 * 10 + 19 = 299, so 301 pixels hold every key up to 127 plus the shading edge.
constexpr int stripX = 544, stripY = 20, stripWidth = 301, stripHeight = 14;

} // namespace

ButtonLayerClass::ButtonLayerClass (MidiCntrState* engineToUse, int index)
    : engine (engineToUse), rowIndex (index)
{
    // paint fills the whole row with black, so nothing behind it needs painting.
    setOpaque (true);

    for (const auto& row : layerRows)
    {
        auto* control = controls.add (new TavCont (engine));
        addChildComponent (control);
        control->setup (row.parameter, row.label, row.minimum, row.maximum, row.formatId);
        control->setSendAddress (2, row.page, 0, 0, row.a2, 0, row.a4);
        control->setBoundsAndStyle ((float) row.x, (float) row.y, (float) row.w, (float) row.h, row.style);
    }

    controls[keyMap1Control]->labelColour = 0xff000000;
    controls[keyMap2Control]->labelColour = 0xff000000;

    // Listening and showing start only once every control is set up; the destructor removes this
    // listener from each one.
    for (auto* control : controls)
    {
        control->addChangeListener (this);
        control->setVisible (true);
    }
}

ButtonLayerClass::~ButtonLayerClass()
{
    for (auto* control : controls)
        control->removeChangeListener (this);
}

SubObjLayerClass* ButtonLayerClass::getLayer() const
{
    // Fetched on each call, so it follows whatever program the channel holds now; null when there
    // is no program or no such layer.
    auto* program = ProgramPanels::programOf (engine, channel);
    return program != nullptr ? program->getLayer (rowIndex) : nullptr;
}

void ButtonLayerClass::loadLayer (int newChannel, int layer)
{
    juce::ignoreUnused (layer); // row i always shows layer i
    channel = newChannel;

    for (auto* control : controls)
    {
        // Each control carries the channel and this row as a1 for its send address; both are cut
        // to 8 bits.
        control->channel = (juce::uint8) channel;
        control->a1 = (juce::uint8) rowIndex;
    }

    if (const auto* l = getLayer())
    {
        controls[lowControl]->setValue (l->getKeyZoneLow());
        controls[highControl]->setValue (l->getKeyZoneHigh());
        controls[keyMap1Control]->setValue (l->getKeyMap1());

        // Key map 2 is loaded and shown only when the layer's flag is set; otherwise it keeps its
        // old value, hidden.
        const bool secondMap = l->getKeyMap2Flag() != 0;

        if (secondMap)
            controls[keyMap2Control]->setValue (l->getKeyMap2());

        controls[keyMap2Control]->setVisible (secondMap);
        controls[levelControl]->setValue (l->getLevel());
        layerName = shownLayerName (l->getLayerName(), *controls[keyMap1Control]);
    }

    // Repaints so the name and strip follow the loaded values, even when no layer was found.
    repaint();
}

// control is a position in controls; any other index is ignored.
void ButtonLayerClass::storeEdit (int control, int value)
{
    auto* l = getLayer();

    if (l == nullptr)
        return;

    switch (control)
    {
        case keyMap1Control: l->setKeyMap1 (value); break;
        case keyMap2Control: l->setKeyMap2 (value); break;
        case levelControl: l->setLevel (value); break;
        case lowControl: l->setKeyZoneLow (value); break;
        case highControl: l->setKeyZoneHigh (value); break;
        default: break;
    }
}

void ButtonLayerClass::keepZoneOrder (TavCont* source)
{
    auto* low = controls[lowControl];
    auto* high = controls[highControl];

    // Low 60 against High 50 after Low was moved: High becomes 60, is sent and stored, and both
    // ends read 60.
    if (low->getValue() > high->getValue())
    {
        // The instrument must never hold Low above High: the end moved along
        // is sent as shown.
        auto* other = source == low ? high : low;
        other->setValueAndNotify (source->getValue(), false, true);
        storeEdit (other == low ? lowControl : highControl, other->getValue());
    }

    // The strip is repainted even when neither end moved, since its shading follows both values.
    repaint (stripX, stripY, stripWidth, stripHeight);
}

void ButtonLayerClass::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // dynamic_cast gives null for any other broadcaster, which indexOf reports as -1.
    const int index = controls.indexOf (dynamic_cast<TavCont*> (source));

    if (index < 0)
        return;

    auto* control = controls[index];
    // Each drained event stores the control's current value in the layer and, for a zone end,
    // keeps the order. Any request it yields is passed on below.
    const auto request = ProgramPanels::drainControlEvents (control->events, [&] (EventWord)
    {
        storeEdit (index, control->getValue());

        if (index == lowControl || index == highControl)
            keepZoneOrder (control);
    });

    if (! request.has_value())
        return;

    // A popup request records which control raised it.
    if (EventWords::eventKind (*request) == ProgramPanels::popupKind)
        popupIndex = index;

    events.add (*request);
    sendChangeMessage();
}

// 28 pixels per octave: white keys sit 4 apart and each black key 3 pixels after its white key.
// Key 61 (C#) gives 28 * 5 + 3 = 143.
int ButtonLayerClass::keyToX (int key) noexcept
{
    static constexpr int offsets[] = { 0, 3, 4, 7, 8, 12, 15, 16, 19, 20, 23, 24 };
    return 28 * (key / 12) + offsets[key % 12];
}

juce::String ButtonLayerClass::shownLayerName (const juce::String& stored, const TavCont& keyMap1)
{
    // Both the stored placeholder and twenty blanks show key map 1's value text instead.
    const bool placeholder = stored == "LayerNameHere0123456" || stored == juce::String::repeatedString (" ", 20);
    return placeholder ? keyMap1.getValueText() : stored;
}

void ButtonLayerClass::drawKeyStrip (juce::Graphics& g, int x, int y, int low, int high)
{
    // The keyboard strip: white keys every 4 pixels, the black ones over them.
    g.setColour (juce::Colours::white);
    g.fillRect (x, y, stripWidth, stripHeight);
    g.setColour (juce::Colour (0xff303030));

    for (int key = 0; key < 128; ++key)
    {
        const auto note = key % 12;
        const bool black = note == 1 || note == 3 || note == 6 || note == 8 || note == 10;

        if (black)
            g.fillRect (x + keyToX (key), y, 2, stripHeight * 6 / 10);
        else
            g.drawVerticalLine (x + keyToX (key), (float) y, (float) (y + stripHeight));
    }

    g.setColour (juce::Colour (0x66000000));
    // Shades keys below Low and from High + 1 on; Low 36 shades keyToX(36) = 84 pixels.
    g.fillRect (x, y, keyToX (low), stripHeight);
    g.fillRect (x + keyToX (high + 1), y, stripWidth, stripHeight);
}

void ButtonLayerClass::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);

    if (engine != nullptr)
        engine->feelAndLook.drawFramedPanel (g, 0, 0, rowWidth, rowHeight, 0xcc000000);

    g.setColour (juce::Colour (0xff4a4a5c));
    g.drawRect (0, 0, rowWidth, rowHeight, 1);
    g.drawVerticalLine (0, 1.0f, (float) rowHeight);
    g.drawVerticalLine (1, 0.0f, (float) rowHeight);

    g.setColour (juce::Colour (0xff202028));
    g.fillRoundedRectangle (66.0f, 10.0f, 170.0f, 26.0f, 4.0f);
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font ("Arial", 14.0f, juce::Font::bold));
    g.drawText (layerName, 72, 10, 170, 26, juce::Justification::centredLeft, true);

    // The strip follows the controls' shown values, not the stored layer.
    drawKeyStrip (g, stripX, stripY, controls[lowControl]->getValue(), controls[highControl]->getValue());

    g.setColour (juce::Colour (0xffdddddd));
    g.setFont (juce::Font ("Arial", 12.0f, juce::Font::bold));
    g.drawText ("Layer " + juce::String (rowIndex + 1), 10, 6, 100, 12, juce::Justification::centredLeft, false);

    const auto* level = controls[levelControl];
    const auto b = level->getBounds();
    g.setColour (juce::Colour (level->labelColour));
    g.setFont (juce::Font ("Arial", 11.0f, juce::Font::plain));
    // Level's label is centred over its control in a 200-pixel box, 13 pixels above it.
    g.drawText (level->getLabel(), b.getX() + b.getWidth() / 2 - 100, b.getY() - 13, 200, 12, juce::Justification::centred, false);
}
