/*
 * Checks how the processor and engine pass parameter changes to the host and back. UpdHostCont is
 * a dimming overlay with a centred panel. Queued host rows and values are flushed to host
 * listeners only when the panel given to flushHostNotifications is the engine's registered one.
 * applyHostParameterChange stores, sends and posts a change according to the row's kind, and the
 * expected bytes are captured from the fixture's output. The engine's parameter events are drained
 * through parameterEvents, and the editor is expected to empty the host lists only when the
 * processor broadcasts.
 */
#include <gtest/gtest.h>

#include "MIDI_Engine/ChannelParamMap.h"
#include "Main_Class/MainComp.h"
#include "processor/MivaroAudioProcessorEditor.h"
#include "processor/UpdHostCont.h"
#include "support/ChangeCounter.h"
#include "support/ProcessorSendingFixture.h"
#include "support/WidgetRender.h"

using namespace testsupport;

namespace
{
/** What a host hears of parameter changes. */
struct HostListener : public juce::AudioProcessorListener
{
    // Each notification is kept as (index, value) in arrival order, so order and scaling can both
    // be checked.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.add ({ index, value });
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::Array<std::pair<int, float>> changes;
};

// Taking the events drains the engine's queue, so each call sees only the events posted since the
// previous one.
juce::Array<juce::int64> parameterEvents (MidiCntrState& engine) { return engine.takeParameterEvents(); }

// Packs 1 at bit 48, the row at bits 32..47 and the value as an unsigned 16-bit number in the low
// bits. For example, (2304, 259) gives 2^48 + 2304 * 2^32 + 259, and a value of -1 would become
// 65535.
juce::int64 parameterEvent (int row, int value) { return ((juce::int64) 1 << 48) + ((juce::int64) row << 32) + (juce::uint16) value; }
} // namespace

TEST (UpdHostCont, CentresItsPanelOverTheParentItDims)
{
    UpdHostCont panel (7, "Strings", 1024, 768);
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 1024, 768));
    // The 500 by 200 panel is centred in the 1024 by 768 parent: (1024 - 500) / 2 = 262 and (768 -
    // 200) / 2 = 284.
    EXPECT_EQ (panel.getPanelArea(), juce::Rectangle<int> (262, 284, 500, 200));
    // The label sits at panel offset (110, 50) and is 40 wide, so the editor starts at 372 + 40 =
    // 412.
    EXPECT_EQ (panel.getSlotLabel().getBounds(), juce::Rectangle<int> (372, 334, 40, 24));
    EXPECT_EQ (panel.getSlotLabel().getText(), "7: ");
    EXPECT_EQ (panel.getTextEditor().getBounds(), juce::Rectangle<int> (412, 334, 200, 24));
    EXPECT_EQ (panel.getTextEditor().getText(), "Strings");
    EXPECT_FALSE (panel.getTextEditor().isMultiLine());
    // OK sits at panel offset (368, 164), and Cancel is 88 pixels to its left.
    EXPECT_EQ (panel.getOkButton()->getBounds(), juce::Rectangle<int> (630, 448, 60, 24));
    EXPECT_EQ (panel.getCancelButton()->getBounds(), juce::Rectangle<int> (542, 448, 60, 24));
    EXPECT_EQ (panel.getOkButton()->getCaption(), "OK");
    EXPECT_EQ (panel.getCancelButton()->getCaption(), "CANCEL");
    EXPECT_EQ (panel.getOkButton()->getButtonId(), 999);
    EXPECT_EQ (panel.getCancelButton()->getButtonId(), 999);

    // setSlot rewrites both texts in place, keeping the "n: " label form.
    panel.setSlot (12, "Pads");
    EXPECT_EQ (panel.getSlotLabel().getText(), "12: ");
    EXPECT_EQ (panel.getTextEditor().getText(), "Pads");

    // Its buttons have no listener: a click reports nothing.
    ChangeCounter changes (panel);
    panel.getOkButton()->notifyButtonListeners();
    pumpMessages (20);
    EXPECT_EQ (changes.count, 0);

    const auto image = renderComponent (panel, juce::Colours::white);
    saveRender (image, "host_program_panel");
    // White under a black layer with alpha 0x55 gives a red value of about 255 - 85 = 170. The
    // test allows 1 of rounding error and requires red and blue to match, so the overlay adds no
    // tint.
    const auto dimmed = juce::Colours::white.overlaidWith (juce::Colour (0x55000000));
    EXPECT_NEAR (image.getPixelAt (5, 5).getRed(), dimmed.getRed(), 1);
    EXPECT_EQ (image.getPixelAt (5, 5).getRed(), image.getPixelAt (5, 5).getBlue());
    // The pixel at panel offset (40, 130) must be opaque black, so the panel fill hides the dimmed
    // background there.
    EXPECT_EQ (image.getPixelAt (262 + 40, 284 + 130), juce::Colour (0xff000000));
}

TEST_F (ProcessorSendingFixture, PendingNotificationsReachTheHostOnlyForTheRegisteredPanel)
{
    HostListener host;
    processor->addListener (&host);

    UpdHostCont registered (1, {}, 600, 400);
    UpdHostCont other (2, {}, 600, 400);
    engine().hostNotificationPanel = &registered;
    // Rows and values are parallel lists taken in step. 5000 lies outside the map.
    engine().pendingHostRows.addArray ({ 2305, 2304, 5000 });
    engine().pendingHostValues.addArray ({ 2, 64, 1 });

    // A panel other than the registered one, or nullptr, flushes nothing and leaves all three
    // entries queued.
    processor->flushHostNotifications (&other);
    processor->flushHostNotifications (nullptr);
    EXPECT_TRUE (host.changes.isEmpty());
    EXPECT_EQ (engine().pendingHostRows.size(), 3);

    // In order, each with the value it carries; a row outside the map is not told.
    processor->flushHostNotifications (&registered);
    ASSERT_EQ (host.changes.size(), 2);
    EXPECT_EQ (host.changes[0].first, 2305);
    EXPECT_FLOAT_EQ (host.changes[0].second, 1.0f);
    EXPECT_EQ (host.changes[1].first, 2304);
    EXPECT_FLOAT_EQ (host.changes[1].second, 63.0f / 126.0f);
    EXPECT_TRUE (engine().pendingHostRows.isEmpty());
    EXPECT_TRUE (engine().pendingHostValues.isEmpty());

    // An edit that tells the host tells it the new value, before or after storing it.
    host.changes.clear();
    // The fourth flag asks editParameter to notify the host. Both edits must reach the listener,
    // in call order.
    processor->editParameter (ChannelParamMap::stripRow (0, 4), 25, false, false, true, false);
    processor->editParameter (ChannelParamMap::selectedSetupRow, 127, false, false, true, false);
    ASSERT_EQ (host.changes.size(), 2);
    EXPECT_FLOAT_EQ (host.changes[0].second, 0.25f);
    EXPECT_FLOAT_EQ (host.changes[1].second, 1.0f);

    processor->removeListener (&host);
}

TEST_F (ProcessorSendingFixture, HostRowChangesAreStoredSentAndPostedByTheirKind)
{
    auto& map = engine().getParamMap();
    const int programRow = ChannelParamMap::stripRow (2, ChannelParamMap::programSlot);
    const int bankRow = ChannelParamMap::stripRow (2, 14);
    const int numberRow = ChannelParamMap::stripRow (2, 15);
    const int levelRow = ChannelParamMap::stripRow (2, 4);
    const int setupBankRow = 2312, setupNumberRow = 2313;
    const auto header = engine().makeSysexHeader();
    // Drains any events left by fixture setup, so the later comparisons see only this test's
    // events.
    parameterEvents (engine());

    // A number within a bank selects the whole program; the program row itself is left.
    map.setValue (bankRow, 1);
    const int programBefore = map.getValue (programRow);
    // The bytes after the sysex header are 0x20, the strip (2), the bank stored just before (1)
    // and the new number (5), ending with the 0xf7 end-of-sysex byte.
    EXPECT_EQ (capture ([&] { processor->applyHostParameterChange (numberRow, 5); }),
               SendingFixture::join ({ header, bytesOf ({ 0x20, 2, 1, 5, 0xf7 }) }));
    EXPECT_EQ (map.getValue (numberRow), 5);
    EXPECT_EQ (map.getValue (programRow), programBefore);
    EXPECT_EQ (parameterEvents (engine()), juce::Array<juce::int64> ({ parameterEvent (programRow, 133) }));

    // The setup's bank and number go out as the selected setup.
    map.setValue (setupNumberRow, 3);
    // The setup number stored as 3 is paired with the new bank 2. The following change of number
    // to 4 reuses that bank.
    EXPECT_EQ (capture ([&] { processor->applyHostParameterChange (setupBankRow, 2); }),
               SendingFixture::join ({ header, bytesOf ({ 0x11, 2, 3, 0xf7 }) }));
    EXPECT_EQ (capture ([&] { processor->applyHostParameterChange (setupNumberRow, 4); }),
               SendingFixture::join ({ header, bytesOf ({ 0x11, 2, 4, 0xf7 }) }));
    EXPECT_EQ (parameterEvents (engine()), juce::Array<juce::int64> ({ parameterEvent (2304, 259), parameterEvent (2304, 260) }));

    // Ordinary rows are stored, sent as the engine sends them and posted.
    const auto levelBytes = capture ([&] { engine().sendParameter (levelRow, 50); });
    ASSERT_GT (levelBytes.getSize(), 0u);
    EXPECT_EQ (capture ([&] { processor->applyHostParameterChange (levelRow, 50); }), levelBytes);
    EXPECT_EQ (map.getValue (levelRow), 50);
    // Row 256 + 128 * 2 + 44 goes out as a control change: status 0xb2 (0xb0 plus channel 2),
    // controller 44, value 64, with no sysex header.
    EXPECT_EQ (capture ([&] { processor->applyHostParameterChange (256 + 128 * 2 + 44, 64); }), bytesOf ({ 0xb2, 44, 64 }));
    EXPECT_EQ (parameterEvents (engine()), juce::Array<juce::int64> ({ parameterEvent (levelRow, 50), parameterEvent (256 + 128 * 2 + 44, 64) }));

    // The same value again, program, setup and bank rows, chains and rows
    // outside the map send and post nothing.
    struct Quiet
    {
        int row, value, stored;
    };
    const int insertRow = ChannelParamMap::stripRow (2, 0);
    const int insertBefore = map.getValue (insertRow);
    // Each case is {row, value, stored}. levelRow already holds 50, and the insert row must keep
    // its earlier value, so nothing sent also means nothing stored for the chain.
    for (auto c : { Quiet { levelRow, 50, 50 }, { programRow, 7, 7 }, { ChannelParamMap::selectedSetupRow, 9, 9 },
                    { bankRow, 3, 3 }, { insertRow, 42, insertBefore } })
    {
        EXPECT_EQ (capture ([&] { processor->applyHostParameterChange (c.row, c.value); }).getSize(), 0u) << c.row;
        EXPECT_EQ (map.getValue (c.row), c.stored) << c.row;
    }
    // -1, 2314 (just past setupNumberRow) and 100000 fall outside the map, so nothing is sent.
    for (int row : { -1, 2314, 100000 })
        EXPECT_EQ (capture ([&] { processor->applyHostParameterChange (row, 1); }).getSize(), 0u) << row;
    // An empty drain confirms that none of the quiet cases posted an event.
    EXPECT_TRUE (parameterEvents (engine()).isEmpty());
}

TEST_F (ProcessorSendingFixture, EditorEmptiesTheHostListsOnTheProcessorsMessageOnly)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    auto* typed = dynamic_cast<MivaroAudioProcessorEditor*> (editor.get());
    ASSERT_NE (typed, nullptr);

    auto fill = [&]
    {
        engine().hostTextList.add ("text");
        engine().hostNumberList.add (3);
    };

    fill();
    // A message from the editor's own hub must leave the lists alone, even after 30 rounds of
    // message pumping.
    typed->getHub()->sendChangeMessage();
    pumpMessages (30);
    EXPECT_EQ (engine().hostTextList.size(), 1);

    processor->sendChangeMessage();
    // pumpUntil waits for the processor's asynchronous change message to reach the editor, which
    // then empties the text list. The number list must be emptied in the same pass.
    ASSERT_TRUE (pumpUntil ([&] { return engine().hostTextList.isEmpty(); }));
    EXPECT_TRUE (engine().hostNumberList.isEmpty());
}
