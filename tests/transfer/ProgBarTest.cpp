// The bulk receive dialog on its own: the range START takes, the bar fill,
// and an all-types run against the simulated instrument.
#include <gtest/gtest.h>

#include "transfer/ProgBar.h"
#include "transfer/TransferDialogFixture.h"

using namespace testsupport;

TEST (ProgBar, FillStaysInsideTheBarAlsoForAnEmptyRange)
{
    struct Case
    {
        int current, first, last, width;
    };

    const Case cases[] = {
        { 4096, 4096, 4100, 1 },   // at the start: never narrower than 1
        { 4098, 4096, 4100, 192 }, // 384 x 2 / 4
        { 4099, 4096, 4099, 384 },
        { 1, 1, 1, 1 },            // zero total (the read-back form)
        { 4097, 4097, 4097, 1 },
        { 0, 4096, 4100, 1 },      // after the end: current id 0
        { 9000, 4096, 4100, 384 }, // never past the bar
    };

    for (const auto& c : cases)
        EXPECT_EQ (ProgBar::fillWidthFor (c.current, c.first, c.last), c.width) << c.current << " in " << c.first << ".." << c.last;
}

struct ProgBarTest : public TransferDialogFixture
{
    std::unique_ptr<ProgBar> makeDialog (int type)
    {
        auto d = std::make_unique<ProgBar> (*engine, 1024, 704);
        d->setupTransfer (type, ProgBar::receiveDirection, 1, 0);
        return d;
    }

    /** Object types of the Open Object requests heard, in order. */
    std::vector<int> openedTypes() const
    {
        std::vector<int> types;
        for (auto& m : instrument->getReceived (SimulatedInstrument::Kind::objectProtocol))
            if (m.subCode == 32)
                types.push_back ((juce::uint8) m.bytes[8] + (juce::uint8) m.bytes[9] * 128);
        return types;
    }
};

TEST_F (ProgBarTest, StartClampsTheRangeByType)
{
    struct Case
    {
        int type;
        const char *from, *to;
        int first, last;
    };

    const Case cases[] = {
        { 138, "0", "9000", 1, 8191 },
        { 156, "9000", "9000", 8191, 8192 },
        { 138, "5000", "4000", 5000, 5000 }, // From > To: one id, not swapped
        { 155, "x", "", 4096, 8191 }, // no numbers: the type's own range again
        { 138, "", "", 4096, 8191 },
        { 103, "", "500", 1, 127 }, // intonation tables end at 127
        { 138, "99999999999999999999", "123456789012", 8190, 8191 }, // too long to wrap
        { 149, "-5", " 12 ", 1, 12 },
        { 133, "20000", "30000", 8191, 8191 } // keymaps end at 8191
    };

    for (const auto& c : cases)
    {
        auto dialog = makeDialog (c.type);
        dialog->getFromEditor().setText (c.from);
        dialog->getToEditor().setText (c.to);
        engine->transferRunning = true;
        click (dialog->getStartButton());

        EXPECT_EQ (dialog->getFromEditor().getText(), juce::String (c.first)) << c.type << " " << c.from;
        EXPECT_EQ (dialog->getToEditor().getText(), juce::String (c.last)) << c.type << " " << c.to;
        EXPECT_FALSE (dialog->getFromEditor().isEnabled());
        EXPECT_FALSE (dialog->getStartButton().isVisible());
        EXPECT_EQ (dialog->getFillBounds().getWidth(), 1);
        dialog->cancelTransfer();
    }
    engine->transferRunning = false;
}

TEST_F (ProgBarTest, AllTypesRunTakesEveryTypeInTurnWithinItsOwnRange)
{
    auto dialog = makeDialog (ProgBar::allTypesCode);
    EXPECT_FALSE (dialog->getFromEditor().isVisible());
    EXPECT_EQ (dialog->getTitleText(), "Receive Programs");
    EXPECT_EQ (dialog->getFromEditor().getText(), "0") << "raised to 1 only at START";
    EXPECT_EQ (dialog->getToEditor().getText(), "8191");

    // A short range past the algorithms' and intonation tables' last ids: those
    // two types ask for nothing. The instrument has none of the objects.
    dialog->getFromEditor().setText ("4096");
    dialog->getToEditor().setText ("4097");

    int ended = 0;
    struct Listener : dovbutListener
    {
        explicit Listener (int& n) : count (n) {}
        void dovButtonClicked (DovBut*, int) override { ++count; }
        int& count;
    } listener (ended);
    dialog->getCancelButton().addListener (&listener);

    engine->transferRunning = true;
    click (dialog->getStartButton());
    ASSERT_TRUE (pumpUntil ([&] { return ended == 1; }, 10000));
    engine->transferRunning = false;

    const std::vector<int> expected { 138, 138, 156, 156, 155, 155, 133, 133, 158, 158, 163, 163, 164, 164, 112, 112 };
    EXPECT_EQ (openedTypes(), expected);
    EXPECT_EQ (dialog->getTitleText(), "Receive Songs");
    EXPECT_EQ (dialog->getToEditor().getText(), "4097") << "every type reads the same range";
}
