/*
 * Tests the layer summary `LayerSumCont` of the program edit screen. It shows one row per layer
 * and adds a scroll strip once eight or more layers no longer fit. Releasing the strip snaps the
 * scroll offset to the 50-pixel row pitch. When one key zone end crosses the other, both ends are
 * moved and sent. Edits reach the instrument and the program and survive a reload. The fixture
 * builds a program image from a factory plan, puts it on a channel and opens the screen before any
 * summary check.
 */
#include "ProgramEditorFixture.h"

using namespace testsupport;

namespace
{
struct LayerRows : public ProgramEditorFixture
{
    void openOn (int channel, int planNumber)
    {
        // The image is in place before the screen opens, so the summary is built from it.
        putProgram (channel, factorygen::buildProgramImage (planOf (planNumber)).bytes);
        openAndSettle (channel);
        // The summary pointer is taken after opening, since it comes from the screen as opened.
        summary = screen->getLayerSummary();
    }

    /** A release of the strip at a position, as the user leaves it. */
    void releaseStripAt (int position)
    {
        // The callback reads `position` and `lastAction` from the strip, so both are set before it
        // is called directly instead of through a change broadcast.
        auto* strip = summary->getStrip();
        strip->position = position;
        strip->lastAction = 6;
        summary->changeListenerCallback (strip);
    }

    // Stays null until `openOn` or a test assigns it.
    LayerSumCont* summary = nullptr;
};
} // namespace

TEST_F (LayerRows, AThirtyTwoLayerProgramScrollsToItsLastLayer)
{
    openOn (3, 3004);
    auto* strip = summary->getStrip();
    EXPECT_TRUE (strip->isVisible());
    // Every case fits maximum = 50 × layers − 350, so the view holds seven rows. For 32 layers:
    // 1600 − 350 = 1250.
    EXPECT_EQ (strip->maximum, 1250);

    for (int i = 0; i < 32; ++i)
        EXPECT_TRUE (summary->getRow (i)->isVisible()) << i;

    releaseStripAt (1250);
    auto* last = summary->getRow (31);
    // At offset 1250, row 31 sits at 50 × 31 − 1250 = 300, which is inside the view.
    EXPECT_EQ (last->getY(), 50 * 31 - 1250);
    EXPECT_TRUE (summary->getLocalBounds().contains (last->getBounds()));
    EXPECT_EQ (last->getLayerName(), program (3).getLayer (31)->getLayerName());
    saveRender (renderComponent (*screen), "ProgramEditLastLayers");

    // Releases snap to the row pitch, half way to the upper row.
    for (const auto& [released, placed] : { std::pair { 74, 50 }, { 75, 50 }, { 76, 100 }, { 0, 0 }, { 1249, 1250 } })
    {
        // An offset exactly half way between rows goes to the upper row: 75 becomes 50 and 76
        // becomes 100. The last released value, 1249, rounds up to the maximum of 1250.
        releaseStripAt (released);
        EXPECT_EQ (summary->getScrollOffset(), placed) << released;
    }
}

TEST_F (LayerRows, TheStripAppearsFromEightLayers)
{
    // A maximum of -1 marks a case where the strip is hidden. Seven layers (350 pixels) still fit,
    // and eight give 400 − 350 = 50.
    for (const auto& [layers, maximum] : { std::pair { 1, -1 }, { 7, -1 }, { 8, 50 }, { 31, 1200 } })
    {
        SCOPED_TRACE (layers);
        auto plan = planOf (3004);
        // Cutting the plan's layer list gives a program of exactly that many layers.
        plan.layers.resize ((size_t) layers);
        putProgram (0, factorygen::buildProgramImage (plan).bytes);
        openAndSettle (0);
        summary = screen->getLayerSummary();
        EXPECT_EQ (summary->getStrip()->isVisible(), maximum > 0);
        if (maximum > 0)
        {
            EXPECT_EQ (summary->getStrip()->maximum, maximum);
        }
        EXPECT_TRUE (summary->getRow (layers - 1)->isVisible());
        // The summary holds rows beyond the layer count, but those rows stay hidden.
        EXPECT_EQ (summary->getRow (layers)->isVisible(), false);
        // The screen is hidden before the next case reopens it on channel 0.
        screen->hideScreen();
    }
}

TEST_F (LayerRows, AZoneEndMovingTheOtherSendsBothAndEveryEditStays)
{
    auto plan = planOf (3002);
    plan.layers[1].keyZoneLow = 40;
    plan.layers[1].keyZoneHigh = 60;
    // The empty name makes the row fall back to the text of Key Map 1.
    plan.layers[1].name = "";
    putProgram (6, factorygen::buildProgramImage (plan).bytes);
    openAndSettle (6);
    auto* row = screen->getLayerSummary()->getRow (1);

    // A layer without a name of its own shows its Key Map 1.
    EXPECT_EQ (row->getLayerName(), row->getControl (ButtonLayerClass::keyMap1Control)->getValueText());

    // Low to 70 over High 60: Low goes out, then High follows and goes out too.
    const auto sent = capture ([&]
                               {
                                   // Moving Low to 70 over High 60 sends two sequences. They
                                   // differ only in the last address element, 3 for Low and then 4
                                   // for High, and both carry 70.
                                   row->getControl (ButtonLayerClass::lowControl)->userSetValue (70);
                                   pumpMessages (30);
                               });
    EXPECT_EQ (toHex (sent), toHex (SendingFixture::join ({ sequence (7, { 2, 1, 1, 0, 3 }, 70), sequence (7, { 2, 1, 1, 0, 4 }, 70) })));
    EXPECT_EQ (row->getControl (ButtonLayerClass::highControl)->getValue(), 70);

    // High below Low moves Low down with it.
    row->getControl (ButtonLayerClass::highControl)->userSetValue (50);
    pumpMessages (30);
    EXPECT_EQ (row->getControl (ButtonLayerClass::lowControl)->getValue(), 50);

    row->getControl (ButtonLayerClass::levelControl)->userSetValue (-12);
    settle();

    // The instrument and the layer hold what the row shows; a reload keeps it.
    const auto layerStart = 249 + 318 * 1;
    EXPECT_EQ (programs->getByte (6, layerStart + 2), 50);
    EXPECT_EQ (programs->getByte (6, layerStart + 3), 50);
    // The level is stored in one byte as two's complement: −12 becomes 256 − 12 = 244.
    EXPECT_EQ (programs->getByte (6, layerStart + 208), 256 - 12);
    EXPECT_EQ (program (6).getLayer (1)->getKeyZoneLow(), 50);
    EXPECT_EQ (program (6).getLayer (1)->getLevel(), -12);

    // The same `row` pointer is used after the reload, so reloading the program refreshes the
    // existing rows.
    screen->loadProgram (6);
    EXPECT_EQ (row->getControl (ButtonLayerClass::levelControl)->getValue(), -12);
    EXPECT_EQ (row->getControl (ButtonLayerClass::levelControl)->getValueText(), "-12 dB");
    EXPECT_EQ (programs->getUnknownParameterCount(), 0);
}

TEST_F (LayerRows, KeyPositionsOnTheStrip)
{
    // Each octave of 12 keys takes 28 pixels, so key 60 (five octaves) lands at 140. One key
    // further, 61, lands at 143.
    for (const auto& [key, x] : { std::pair { 0, 0 }, { 1, 3 }, { 11, 24 }, { 12, 28 }, { 60, 140 }, { 61, 143 }, { 128, 299 } })
        EXPECT_EQ (ButtonLayerClass::keyToX (key), x) << key;
}

TEST_F (LayerRows, APopupRequestNamesTheRowAndControl)
{
    openOn (2, 3002);
    auto* level = screen->getLayerSummary()->getRow (3)->getControl (ButtonLayerClass::levelControl);
    // The popup request reaches the screen through messages. The summary records the asking row,
    // and the screen records the control and posts an event of kind 19.
    level->requestValuePopup();
    pumpMessages (30);
    EXPECT_EQ (screen->getLayerSummary()->askingRow, 3);
    EXPECT_EQ (screen->popupControl, level);
    ASSERT_FALSE (screen->events.isEmpty());
    EXPECT_EQ (EventWords::eventKind (screen->events.getLast()), 19);
}
