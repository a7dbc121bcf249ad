// The WRITE dialog's card, opened over the hub for a program whose name has
// descenders: the name is drawn whole inside the card.
#include "shell/HubTestFixture.h"
#include "support/WidgetRender.h"

#include "object_model/ObjectBank.h"
#include "transfer/WriteSnd.h"
#include "widgets/EventWord.h"
#include "widgets/LCD_Comp.h"

using namespace testsupport;

namespace
{
using WriteCard = ConnectedHubFixture;

/** The card painted into a picture taller than itself, so that nothing it
    draws below its bottom edge is lost. */
juce::Image paintUnclipped (LCD_Comp& card)
{
    juce::Image image (juce::Image::ARGB, card.getWidth(), card.getHeight() + 30, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    card.paint (g);
    return image;
}

/** The lowest row where the two pictures differ; -1 when none does. */
int lowestDifferentRow (const juce::Image& a, const juce::Image& b)
{
    for (int y = a.getHeight(); --y >= 0;)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return y;
    return -1;
}

/** How low the card's name reaches: the rows its ink changes. */
int lowestNameRow (LCD_Comp& card, const juce::String& name)
{
    const auto kept = card.name;
    card.setName (name);
    const auto withName = paintUnclipped (card);
    card.setName ({});
    const auto without = paintUnclipped (card);
    card.setName (kept);
    return lowestDifferentRow (withName, without);
}
} // namespace

TEST_F (WriteCard, ANameWithDescendersIsDrawnWholeInsideTheCard)
{
    auto& hub = makeHub();
    const int program = storedPrograms (1).at (0);
    auto& bank = *engine().model.getBankOfType (138);
    auto bytes = bank.copyObject (program);
    const juce::String name ("Piano Strings Layer");
    for (int i = 0; i < 20; ++i)
        bytes[(size_t) i] = (char) (i < name.length() ? name[i] : ' ');
    ASSERT_TRUE (bank.storeObject (program, bytes, {}));

    // The program editor's WRITE on channel 1 for that program.
    hub.handleProgramEditEvents ({ EventWords::build (20, 11, 0, 0, program) }, nullptr);
    ASSERT_TRUE (hub.isWriteDialogShown());
    auto& card = *hub.getWriteDialog()->getDisplay();
    ASSERT_EQ (card.name.trim(), name);
    pumpMessages (30);
    saveRender (renderComponent (hub), "write_dialog_card_descenders");

    const int cardHeight = card.getHeight();
    ASSERT_EQ (cardHeight, 48);

    // "g" and "y" reach below the capitals' baseline; those rows lie inside
    // the card, above the frame line along its bottom edge.
    const int lowest = lowestNameRow (card, name);
    const int capitalsLowest = lowestNameRow (card, name.toUpperCase().removeCharacters ("GY"));
    EXPECT_GT (lowest, capitalsLowest + 1) << "the descenders are measured";
    EXPECT_LT (lowest, cardHeight - 1) << "the descenders end inside the card";

    // The card as the screen shows it, four times as large to look at.
    const auto shown = renderComponent (card);
    juce::Image large (juce::Image::ARGB, shown.getWidth() * 4, shown.getHeight() * 4, true);
    {
        juce::Graphics g (large);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImage (shown, large.getBounds().toFloat());
    }
    saveRender (large, "write_dialog_card_descenders_x4");
}
