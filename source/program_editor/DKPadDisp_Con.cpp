/*
 * Draws the drum pad set bar and turns presses, releases and double clicks into change broadcasts.
 * Before each broadcast it stores a code that listeners read back from the public code field.
 */
#include "program_editor/DKPadDisp_Con.h"

DKPadDisp_Con::DKPadDisp_Con()
{
    setSize (325, 24);
}

void DKPadDisp_Con::setText (const juce::String& name)
{
    shownSetName = name;
    repaint();
}

void DKPadDisp_Con::report (int newCode)
{
    // The code is stored before broadcasting; because broadcasts are asynchronous, a press and
    // release delivered together leave listeners seeing only the latest code.
    code = newCode;
    sendChangeMessage();
}

void DKPadDisp_Con::mouseDown (const juce::MouseEvent&) { report (pressCode); }
void DKPadDisp_Con::mouseUp (const juce::MouseEvent&) { report (releaseCode); }
void DKPadDisp_Con::mouseDoubleClick (const juce::MouseEvent&) { report (doubleClickCode); }

void DKPadDisp_Con::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1d1d1d));

    // The whole bar first, then the three 40-pixel buttons, each filled and given a black border.
    for (const auto box : { juce::Rectangle<int> (0, 0, 325, 24), { 209, 0, 40, 24 }, { 247, 0, 40, 24 }, { 285, 0, 40, 24 } })
    {
        g.setColour (juce::Colour (0xff2b3535));
        g.fillRect (box);
        g.setColour (juce::Colours::black);
        g.drawRect (box, 1);
    }

    juce::Path arrow;
    arrow.addTriangle (232.0f, 16.0f, 236.0f, 4.0f, 228.0f, 4.0f);
    g.setColour (juce::Colour (0xffd1d5d4));
    g.fillPath (arrow);

    g.setColour (juce::Colour (0xfff2f2f2));
    g.fillRect (261, 11, 12, 3);
    g.fillRect (299, 11, 12, 3);
    g.fillRect (304, 6, 3, 12);

    g.setColour (juce::Colour (0xffeeeeee));
    g.setFont (juce::Font (15.0f));
    g.drawText ("DP: ", 4, 0, 40, 24, juce::Justification::centredLeft, false);
    g.drawText (shownSetName, 40, 0, 192, 24, juce::Justification::centred, true);
}
