/*
 * Shows one layer of a stored program as a compact row that can be clicked. The constructor builds
 * four value controls from smallLayerRows, loadLayer fills them from an ObjProgramEditClass, and
 * paint draws the name, the number and the key-zone strip from their values. Only Level is
 * visible; Key Map 1, Low and High hold values for the name and the strip. A click, or any event
 * from the level box, becomes a change broadcast that the owning list treats as selection.
 */
#include "program_editor/ButtonLayerSm.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "object_model/ObjProgramEditClass.h"
#include "program_editor/ButtonLayerClass.h"

namespace
{
struct SmallLayerRow
{
    int parameter;
    const char* label;
    int minimum, maximum, formatId;
    int x, y, w, h, style;
};

// Only Level is shown; the others hold values off the row.
constexpr SmallLayerRow smallLayerRows[ButtonLayerSm::numControls] = {
    { 0, "Key Map 1", 0, 5120, 2700, -1000, 0, 150, 20, TavCont::textStyle },
    { 76, "", -96, 24, 784, 186, 6, 50, 20, TavCont::listStyle },
    { 106, "Key Zone Low", 0, 127, 777, -1100, 6, 40, 20, TavCont::knobListStyle },
    { 107, "Key Zone High", 1, 127, 777, -1200, 6, 40, 20, TavCont::knobListStyle },
};

constexpr int smallStripX = 242, smallStripY = 10;
} // namespace

ButtonLayerSm::ButtonLayerSm (MidiCntrState* engineToUse, int index)
    : engine (engineToUse), rowIndex (index)
{
    setOpaque (true);

    for (const auto& row : smallLayerRows)
    {
        // Controls are appended in table order, so each index matches the header's Control enum;
        // reordering the table would misdirect controls[levelControl] and the others.
        auto* control = controls.add (new TavCont (engine));
        addChildComponent (control);
        control->setup (row.parameter, row.label, row.minimum, row.maximum, row.formatId);
        control->setBoundsAndStyle ((float) row.x, (float) row.y, (float) row.w, (float) row.h, row.style);
    }

    // Only Level is listened to; the hidden controls are set only by loadLayer.
    controls[levelControl]->addChangeListener (this);
    controls[levelControl]->setVisible (true);
}

ButtonLayerSm::~ButtonLayerSm()
{
    controls[levelControl]->removeChangeListener (this);
}

void ButtonLayerSm::loadLayer (const ObjProgramEditClass& program, int layer)
{
    // A layer index the program lacks leaves every value and the name as they were, though the row
    // is still repainted.
    if (const auto* l = program.getLayer (layer))
    {
        controls[levelControl]->setValue (l->getLevel());
        controls[lowControl]->setValue (l->getKeyZoneLow());
        controls[highControl]->setValue (l->getKeyZoneHigh());
        // Key Map 1 is set before the name is derived, because shownLayerName may fall back to
        // that control's text.
        controls[keyMap1Control]->setValue (l->getKeyMap1());
        layerName = ButtonLayerClass::shownLayerName (l->getLayerName(), *controls[keyMap1Control]);
    }

    repaint();
}

void ButtonLayerSm::mouseDown (const juce::MouseEvent&)
{
    sendChangeMessage();
}

void ButtonLayerSm::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* level = controls[levelControl];

    if (source != level)
        return;

    // Any use of the level box selects the row, as a click does.
    for (int i = 0; i < level->events.size(); ++i)
        sendChangeMessage();

    level->events.clear();
}

void ButtonLayerSm::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff070e12));
    g.setColour (juce::Colour (0xff4a4a5c));
    g.drawRect (0, 0, rowWidth, rowHeight, 1);
    // The two vertical lines make the left border two pixels wide.
    g.drawVerticalLine (0, 0.0f, (float) rowHeight);
    g.drawVerticalLine (1, 0.0f, (float) rowHeight);

    g.setColour (juce::Colour (0xff202028));
    g.fillRoundedRectangle (26.0f, 6.0f, 150.0f, 20.0f, 4.0f);
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font ("Arial", 12.0f, juce::Font::bold));
    g.drawText (layerName, 32, 6, 150, 20, juce::Justification::centredLeft, true);

    // Low and High come from the hidden controls that loadLayer filled.
    ButtonLayerClass::drawKeyStrip (g, smallStripX, smallStripY, controls[lowControl]->getValue(),
                                    controls[highControl]->getValue());

    g.setColour (juce::Colour (0xffdddddd));
    g.drawText (juce::String (rowIndex + 1) + ".", 8, 6, 100, 20, juce::Justification::centredLeft, false);
}
