/*
 * Builds the preset list once, fixes its column and row layout, and centres it in resized(). A
 * press on the backdrop itself sends a change message.
 */
#include "arp_editor/APC_Container.h"

#include "widgets/ArpPGrid.h"

APC_Container::APC_Container (MidiCntrState* engineToUse)
    : engine (engineToUse)
{
    setOpaque (true);

    grid = std::make_unique<ArpPGrid> (engine);
    addChildComponent (*grid);
    grid->listWidth = 330;
    grid->setColumnWidths ({ 40, 160, 120, 0 });
    grid->setRowLayout (128, rowHeight, 2);
    grid->setColourScheme (0);
    // The list is filled here only, so the chooser shows the bank as it was when built.
    grid->listObjects (4, 0);
    grid->setVisible (true);

    setSize (600, 400);
}

APC_Container::~APC_Container() = default;

void APC_Container::mouseDown (const juce::MouseEvent& e)
{
    // Presses that land on the grid come through with a different eventComponent and are left
    // alone.
    if (e.eventComponent == this)
        sendChangeMessage();
}

void APC_Container::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff141618));
}

void APC_Container::resized()
{
    // Sixteen rows of the row height, centred.
    grid->setGridBounds ((getWidth() - 360) / 2, (getHeight() - 544) / 2, 360, 16 * rowHeight);
}
