/*
 * Seeds the simulated instrument with a hundred programs it alone holds, at ids 4096 to 4195, then
 * drives the UI (MIDI, RECEIVE DATA, Programs) to receive that range. The progress dialog closing
 * marks the end. The test then checks how many objects the instrument opened and the range bounds,
 * and compares each local bank entry with the instrument's copy.
 */
#include "MIDI_Folder/MIDI_Setup.h"
#include "journeys/JourneyFixture.h"
#include "transfer/ProgBar.h"
#include "transfer/RecTrn.h"

using namespace testsupport;

namespace
{
using ReceiveJourney = JourneyFixture;

/** A program of the factory bank made into one the program has never seen:
    another name and other values in the Common part. */
juce::MemoryBlock unseenProgram (const juce::MemoryBlock& factoryProgram, int index)
{
    auto bytes = factoryProgram;
    // Index 7 gives "Received 007" right-padded with spaces to the 20 name bytes, so each of the
    // hundred names is distinct.
    const auto name = ("Received " + juce::String (index).paddedLeft ('0', 3)).paddedRight (' ', 20);
    for (int i = 0; i < 20; ++i)
        bytes[(size_t) i] = (char) name[i];
    // Each byte gets (index * 3 + position) % 24, always 0 to 23; index 5 at Out Pan gives (15 +
    // 83) % 24 = 2.
    for (size_t position : { (size_t) 80, (size_t) 83 }) // Out Gain and Out Pan
        bytes[position] = (char) ((index * 3 + (int) position) % 24);
    return bytes;
}
} // namespace

// 6. A hundred programs received from the instrument: the local bank holds each
// of them byte for byte.
TEST_F (ReceiveJourney, AHundredReceivedProgramsAreHeldByteForByte)
{
    constexpr int first = 4096, count = 100;
    auto& app = startConnected ("journey6", [] (JourneyInstrument& keys)
                                {
                                    const auto& factory = JourneyInstrument::factoryBank (138);
                                    const auto ids = JourneyInstrument::storedPrograms();
                                    // The modulo cycles through the stored factory programs when
                                    // there are fewer than a hundred; the rewritten name keeps
                                    // repeats apart.
                                    for (int i = 0; i < count; ++i)
                                        keys.putObject (138, first + i, unseenProgram (factory.extractObject (ids[i % ids.size()]), i));
                                });

    // MIDI, then RECEIVE DATA, then Programs.
    ASSERT_TRUE (app.click (*hub().getAppBar()->getButtonWithId (AppBar::midiButton)));
    ASSERT_TRUE (app.waitFor ([&] { return hub().isMidiSetupShown(); }));
    ASSERT_TRUE (app.click (hub().getMidiSetupPage()->getReceiveButton()));
    ASSERT_TRUE (app.waitFor ([&] { return hub().isTransferPanelShown() && hub().getTransferPanel()->isShowing(); }));
    auto& panel = *hub().getTransferPanel();
    app.screenshot ("receive_panel");

    ASSERT_TRUE (app.click (*panel.getButton (2)));
    ASSERT_TRUE (app.waitFor ([&] { return panel.getProgressDialog() != nullptr && panel.getProgressDialog()->isShowing(); }));
    auto& dialog = *panel.getProgressDialog();
    EXPECT_EQ (dialog.getFromEditor().getText(), juce::String (first));

    // To: the hundredth.
    ASSERT_TRUE (app.typeInto (dialog.getToEditor(), juce::String (first + count - 1)));
    app.screenshot ("range_entered");

    ASSERT_TRUE (app.click (dialog.getStartButton()));
    // Ends early once past id 4146 so the screenshot below can catch the transfer midway; the
    // check below skips it if the dialog already closed.
    ASSERT_TRUE (app.waitFor ([&] { return panel.getProgressDialog() == nullptr || dialog.getSequence().getCurrentId() > first + count / 2; }, 20000));
    if (panel.getProgressDialog() != nullptr)
        app.screenshot ("receiving");
    ASSERT_TRUE (app.waitFor ([&] { return panel.getProgressDialog() == nullptr; }, 30000));
    app.screenshot ("received");

    // One open per program, with the first and last ids matching the requested range.
    const auto opened = instrument->banks().getOpened();
    ASSERT_EQ (opened.size(), (size_t) count);
    EXPECT_EQ (opened.front(), first);
    EXPECT_EQ (opened.back(), first + count - 1);

    const auto& bank = *engine().model.getBankOfType (138);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ (bank.copyObject (first + i), instrument->getObject (138, first + i)) << "program " << first + i;
}
