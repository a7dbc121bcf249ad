/*
 * Shows the engine's setup bank as cards: the side text comes from that bank's category names, the
 * description from the engine's multi info text, and the picture is one badge image drawn the same
 * for every setup.
 */
#include "widgets/DovGrid_Mlt.h"

#include "object_model/ObjMultiInfoClass.h"
#include "widgets/EngineHooks.h"
#include "widgets/SkinImages.h"

DovGrid_Mlt::DovGrid_Mlt (MidiCntrState* engineToUse)
    : engine (engineToUse),
      setupBadge (SkinImages::get ("setup_badge"))
{
}

ObjectBank* DovGrid_Mlt::listedBank() const
{
    // The bank is looked up from the engine on each call rather than kept.
    return EngineHooks::setupBankOf (engine);
}

juce::String DovGrid_Mlt::cardSideText (int id) const
{
    auto* listed = listedBank();
    return listed != nullptr ? listed->getObjectCategoryName (id) : juce::String();
}

juce::uint32 DovGrid_Mlt::cardSideColour (bool selected) const
{
    return selected ? selectedCategoryColour : categoryColour;
}

juce::String DovGrid_Mlt::cardDescription (int id) const
{
    auto* info = EngineHooks::multiInfoOf (engine);
    return info != nullptr ? info->getInfoText (id, true) : juce::String();
}

void DovGrid_Mlt::drawCardPicture (juce::Graphics& g, int, int x, int y)
{
    g.drawImageAt (setupBadge, x, y);
}
