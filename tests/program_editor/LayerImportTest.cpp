#include "ProgramEditorFixture.h"

#include "program_editor/Prg_Copy.h"

using namespace testsupport;

namespace
{
struct LayerImport : public ProgramEditorFixture
{
    void TearDown() override
    {
        importScreen = nullptr;
        ProgramEditorFixture::TearDown();
    }

    /** The four-layer program on the channel, here and in the instrument, and
        the import screen for one of its layers, shown. */
    Prg_Copy& openImport (int channel, int destination)
    {
        engine().copyBankProgramToChannel (channel, 3002);
        programs->setProgram (channel, program (channel).getProgramImage());
        importScreen = std::make_unique<Prg_Copy> (&engine(), channel, destination, 0);
        importScreen->getGrid()->setObjectType (11, 0);
        importScreen->setBankMode (4, 0);
        importScreen->showScreen (0, 0, 1024, 768);
        return *importScreen;
    }

    static juce::MemoryBlock layerOf (const juce::MemoryBlock& image, int layer)
    {
        const auto start = ProgramLayout::getLayerOffset (layer);
        return { static_cast<const char*> (image.getData()) + start, (size_t) ProgramLayout::layerSize };
    }

    juce::MemoryBlock storedLayer (int number, int layer)
    {
        return layerOf (engine().model.programBank->getBank().extractObject (number), layer);
    }

    /** A click on a shown row of the layer list, delivered as the UI would. */
    void clickRow (Prg_Copy& copyScreen, int row)
    {
        copyScreen.getLayerList()->getRow (row)->sendChangeMessage();
        pumpMessages (30);
    }

    std::unique_ptr<Prg_Copy> importScreen;
};
} // namespace

TEST_F (LayerImport, TheLastLayerOfA32LayerProgramLandsWholeInTheInstrument)
{
    auto& copyScreen = openImport (0, 2);
    EXPECT_EQ (copyScreen.headerText(), "Copy to Four Layer Pad Layer 3 From:");
    EXPECT_FALSE (copyScreen.getLayerList()->isVisible());

    copyScreen.showSourceProgram (3004); // 32 layers
    EXPECT_EQ (copyScreen.headerText(), "Copy to Four Layer Pad Layer 3 From: Full Stack 32");
    auto* bar = copyScreen.getScrollBar();
    ASSERT_TRUE (bar->isVisible());

    // The bar reaches the last row: scrolled to its end, row 32 lies inside the view.
    bar->scrollBy (bar->maximum);
    pumpMessages (20);
    const auto lastRow = copyScreen.getLayerList()->getRow (31)->getBounds();
    EXPECT_GE (lastRow.getY(), 0);
    EXPECT_LE (lastRow.getBottom(), Prg_Copy::listHeight);
    saveRender (renderComponent (copyScreen), "LayerImportScrolled");

    const auto sent = capture ([&] { clickRow (copyScreen, 31); });
    ASSERT_EQ ((int) sent.getSize(), 377);
    const auto* b = static_cast<const juce::uint8*> (sent.getData());
    EXPECT_EQ (toHex (juce::MemoryBlock (b, 12)), toHex (bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x02, 0x01 })));
    EXPECT_EQ (b[376], 0xf7);
    settle();

    const auto source = storedLayer (3004, 31);
    EXPECT_EQ (toHex (layerOf (programs->getProgram (0), 2)), toHex (source));
    juce::MemoryBlock local;
    program (0).getLayer (2)->copyImageTo (local);
    EXPECT_EQ (toHex (local), toHex (source));
    EXPECT_TRUE (copyScreen.getLabel()->getText().startsWith ("Full Stack 32: layer 32: "));
    EXPECT_TRUE (copyScreen.getLabel()->getText().endsWith (" - Copied."));
}

TEST_F (LayerImport, ACopyThatCannotGoOutSaysWhyAndLeavesTheProgram)
{
    auto& copyScreen = openImport (1, 1);
    const auto before = program (1).getProgramImage();
    copyScreen.showSourceProgram (3001);

    engine().closeOutputPort();
    fake->clearRecords();
    clickRow (copyScreen, 0);
    EXPECT_EQ (fake->getBytesSentTo (outputId).getSize(), 0u);
    EXPECT_EQ (program (1).getProgramImage(), before);
    EXPECT_TRUE (copyScreen.getLabel()->getText().endsWith (" - not copied: no MIDI output port is open."))
        << copyScreen.getLabel()->getText();
    saveRender (renderComponent (copyScreen), "LayerImportNoPort");

    // A destination the edited program does not hold is refused the same way.
    importScreen = nullptr;
    auto& beyond = openImport (2, 6);
    beyond.showSourceProgram (3001);
    clickRow (beyond, 0);
    EXPECT_TRUE (beyond.getLabel()->getText().endsWith (" - not copied: the program has no layer 7."));
}

TEST_F (LayerImport, TheScrollBarAppearsOnlyWhenLayersLieBelowTheViewAndEachPickStartsAtTheTop)
{
    auto& copyScreen = openImport (0, 0);
    auto* bar = copyScreen.getScrollBar();

    // Programs of the layout set: layers, whether the bar shows, its maximum.
    const struct
    {
        int number, layers;
        bool bar;
        int maximum;
    } cases[] = { { 3004, 32, true, 680 }, { 3002, 4, false, 0 }, { 3003, 31, true, 640 }, { 3001, 1, false, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.number);
        bar->scrollBy (bar->maximum); // left scrolled down by the program before
        copyScreen.showSourceProgram (c.number);
        pumpMessages (10);
        EXPECT_EQ (copyScreen.getLayerList()->getLayerCount(), c.layers);
        EXPECT_EQ (bar->isVisible(), c.bar);
        EXPECT_EQ (copyScreen.getLayerList()->getRow (0)->getY(), 0);

        if (c.bar)
        {
            EXPECT_EQ (bar->maximum, c.maximum);
        }
    }

    // A double click in the list (kind 13) does not pick; a number that holds
    // no program keeps the source.
    copyScreen.getGrid()->events.add (EventWords::build (13, 11, 0, 0, 3004));
    copyScreen.getGrid()->sendChangeMessage();
    copyScreen.showSourceProgram (8000);
    pumpMessages (20);
    EXPECT_EQ (copyScreen.getLayerList()->getLayerCount(), 1);
    EXPECT_TRUE (copyScreen.headerText().endsWith ("From: Solo Layer Lead"));

    // A click highlights the row; another pick hides the highlight.
    clickRow (copyScreen, 0);
    EXPECT_FALSE (copyScreen.getLayerList()->noHighlight);
    copyScreen.showSourceProgram (3002);
    EXPECT_TRUE (copyScreen.getLayerList()->noHighlight);
}
