/*
 * A DovGrid whose rows come from the engine's arpeggiator preset bank, looked up on each call.
 * Each row's side text is the preset's style text, and event words carry only a kind and the
 * current id.
 */
#include "widgets/ArpPGrid.h"

#include "object_model/ObjectBank.h"
#include "widgets/EngineHooks.h"

ArpPGrid::ArpPGrid (MidiCntrState* engineToUse)
    : DovGrid (nullptr),
      engine (engineToUse)
{
}

void ArpPGrid::setRowLayout (int rows, int rowHeightPixels, int columns)
{
    DovGrid::setRowLayout (rows, rowHeightPixels, columns);
    categoryFontSize = 12;
}

void ArpPGrid::setColourScheme (int scheme)
{
    DovGrid::setColourScheme (scheme);

    // Only scheme 0 turns category text orange, for plain and selected rows alike.
    if (scheme == 0)
        categoryColour = selectedCategoryColour = 0xffff8000;
}

void ArpPGrid::postEventWord (int kind)
{
    events.add (EventWords::build (kind, 0, 0, 0, currentId));
    sendChangeMessage();
}

ObjectBank* ArpPGrid::listedBank() const
{
    return EngineHooks::arpPresetBankOf (engine);
}

juce::String ArpPGrid::rowSideText (int id) const
{
    auto* listed = listedBank();
    // With no preset bank, every row has empty side text.
    return listed != nullptr ? listed->getArpStyleText (id) : juce::String();
}
