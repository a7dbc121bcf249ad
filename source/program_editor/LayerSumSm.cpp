/*
 * Holds 32 small rows at a 40-pixel pitch, shows one per layer of a given program, and turns a
 * row's broadcast into a selection. The selected row is stored before this list broadcasts.
 * paintOverChildren then draws the highlight over that row wherever scrolling has placed it.
 */
#include "program_editor/LayerSumSm.h"

#include "object_model/ObjProgramEditClass.h"

LayerSumSm::LayerSumSm (MidiCntrState* engineToUse)
    : engine (engineToUse)
{
    setOpaque (true);

    for (int i = 0; i < numRows; ++i)
    {
        auto* row = rows.add (new ButtonLayerSm (engine, i));
        addChildComponent (row);
        row->setBounds (0, rowPitch * i, ButtonLayerSm::rowWidth, ButtonLayerSm::rowHeight);
        row->addChangeListener (this);
    }
}

LayerSumSm::~LayerSumSm()
{
    for (auto* row : rows)
        row->removeChangeListener (this);
}

void LayerSumSm::loadProgram (const ObjProgramEditClass& program)
{
    layerCount = program.getLayerCount();

    for (int j = 0; j < numRows; ++j)
    {
        rows[j]->setVisible (j < layerCount);

        if (j < layerCount)
            rows[j]->loadLayer (program, j);
    }
}

void LayerSumSm::scrollRows (int offset)
{
    for (int i = 0; i < numRows; ++i)
        rows[i]->setTopLeftPosition (0, rowPitch * i - offset);

    // The highlight is drawn by this parent over its rows, so a repaint is needed for it to follow
    // them.
    repaint();
}

void LayerSumSm::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    const int i = rows.indexOf (dynamic_cast<ButtonLayerSm*> (source));

    if (i < 0)
        return;

    // Set before broadcasting so a listener reads the new row; clearing noHighlight lets the
    // overlay appear.
    selectedRow = i;
    sendChangeMessage();
    noHighlight = false;
    repaint();
}

void LayerSumSm::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff191919));
}

void LayerSumSm::paintOverChildren (juce::Graphics& g)
{
    if (noHighlight || ! juce::isPositiveAndBelow (selectedRow, numRows))
        return;

    const auto y = rows[selectedRow]->getY();
    g.setColour (juce::Colour (0x593c5a6a));
    g.fillRect (0, y, ButtonLayerSm::rowWidth, ButtonLayerSm::rowHeight);
    g.setColour (juce::Colour (0x88ffffff));
    g.drawRect (0, y, ButtonLayerSm::rowWidth, ButtonLayerSm::rowHeight, 1);
}
