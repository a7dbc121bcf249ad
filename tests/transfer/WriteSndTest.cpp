// The WRITE dialog against the simulated instrument: the name write, the
// category parameters, the read-back into the local bank, and what a refused
// or unconfirmed write leaves behind.
#include <gtest/gtest.h>

#include "SetupImageBuilder.h"
#include "object_model/ObjMultiClass.h"
#include "object_model/ProgramLayout.h"
#include "object_model/RZ7Class.h"
#include "transfer/TransferDialogFixture.h"
#include "transfer/WriteSnd.h"

#include <cstring>
#include <functional>

using namespace testsupport;

namespace
{
constexpr int channel = 2;

struct WriteSndTest : public TransferDialogFixture
{
    void TearDown() override
    {
        dialog.reset();
        RZ7Class::setMenuRunner (nullptr);
        TransferDialogFixture::TearDown();
    }

    void openDialog (int context, int channelIndex = channel)
    {
        const int number = context == WriteSnd::programContext ? engine->getChannelProgram (channelIndex) : 0;
        dialog = std::make_unique<WriteSnd> (engine.get(), context, number, channelIndex);
        dialog->showScreen (0, 0, 1024, 768, WriteSnd::writeMode);
        pumpMessages (30); // the grid's selection comes back as an event
    }

    /** Menus answer with the item of that text (0, dismissed, when absent). */
    void answerMenusWith (const juce::String& text)
    {
        RZ7Class::setMenuRunner ([this, text] (juce::PopupMenu& menu)
                                 {
                                     ++menusShown;
                                     for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
                                         if (items.getItem().text == text)
                                             return items.getItem().itemID;
                                     return 0;
                                 });
    }

    int firstFreeUserNumber (int type)
    {
        for (int n = 4096; n <= 8191; ++n)
            if (! bankOf (type).isValid (n))
                return n;
        return 4096;
    }

    /** A press on the display, then its release once the press was seen. */
    void pressDisplay (juce::Point<float> at)
    {
        auto& display = *dialog->getDisplay();
        display.mouseDown (mouseEventAt (display, at));
        pumpMessages (30);
        display.mouseUp (mouseEventAt (display, at));
    }

    bool hasEvent (int kind) const
    {
        for (auto w : dialog->events)
            if (EventWords::eventKind (w) == kind)
                return true;
        return false;
    }

    void chooseDestination (int number)
    {
        dialog->getGrid()->selectId (number, true);
        ASSERT_TRUE (pumpUntil ([&] { return dialog->getDestination() == number; }));
    }

    std::unique_ptr<WriteSnd> dialog;
    int menusShown = 0;
};

juce::String nameOf (const juce::MemoryBlock& object)
{
    return juce::String (static_cast<const char*> (object.getData()), 20);
}
} // namespace

TEST_F (WriteSndTest, EditedProgramIsStoredUnderTheTypedNameAndCategoriesAndReadBackByteIdentical)
{
    const int source = engine->getChannelProgram (channel);
    const auto edited = alteredCopy (bankOf (ObjectType::program).copyObject (source), 5);
    ASSERT_GT (edited.getSize(), 40u);
    // The edit, as the editor left it here and sent it to the instrument. The
    // virtual-parameter segments behind the layers are held apart locally, so
    // the local image need not match there.
    peer.setEditBuffer (2, channel, edited);
    auto local = edited;
    const auto layersEnd = (size_t) ProgramLayout::getLayerOffset ((int) (juce::int8) edited[(size_t) ProgramLayout::layerCountByte]);
    ASSERT_GT (local.getSize(), layersEnd + 1);
    local[layersEnd + 1] = (char) (local[layersEnd + 1] ^ 1);
    ASSERT_TRUE (engine->model.programEdits[channel]->setProgramImage (local));

    openDialog (WriteSnd::programContext);
    const int destination = firstFreeUserNumber (ObjectType::program);
    EXPECT_EQ (dialog->getDestination(), destination) << "the first free user number";
    EXPECT_EQ (dialog->getGrid()->getCurrentId(), destination);
    saveRender (renderComponent (*dialog), "write_dialog");

    click (*dialog->getButton (2)); // RENAME
    ASSERT_TRUE (dialog->isRenamePanelOpen());
    dialog->getRenamePanel()->editor->setText ("Velvet Wurly 73");
    click (*dialog->getRenamePanel()->okButton);
    EXPECT_FALSE (dialog->isRenamePanelOpen());
    EXPECT_EQ (dialog->getDisplay()->name, "Velvet Wurly 73");

    answerMenusWith ("E. PIANO");
    click (*dialog->getButton (3)); // Main  Category
    answerMenusWith ("Wurly");
    click (*dialog->getButton (4)); // Sub  Category
    EXPECT_EQ (dialog->getDisplay()->category, 2);
    EXPECT_EQ (dialog->getDisplay()->subType, 3);
    ASSERT_TRUE (instrument->waitForReceived (Kind::parameter, 2));

    // Two presses within 200 ms: two name writes, one read-back.
    click (*dialog->getButton (0));
    click (*dialog->getButton (0));
    ASSERT_TRUE (pumpUntil ([&] { return hasEvent (26); }, 5000)) << dialog->getStatusText();

    EXPECT_EQ (peer.getNumNameWrites(), 2);
    EXPECT_EQ (opened(), (std::vector<int> { destination }));

    // The read-back leaves its full 200 ms after the last name write was
    // handed to the port (on a loaded machine the port's thread may put the
    // name write on the wire a few ms after that).
    double lastNameWrite = -1, openObject = -1;
    for (const auto& m : fake->getSent())
    {
        if (m.bytes.getSize() == 31 && (juce::uint8) m.bytes[11] == 0x11)
            lastNameWrite = m.timeMs;
        else if (m.bytes.getSize() > 7 && (juce::uint8) m.bytes[5] == 0x5a && (juce::uint8) m.bytes[6] == 32 && openObject < 0)
            openObject = m.timeMs;
    }
    ASSERT_GE (lastNameWrite, 0.0);
    EXPECT_GE (openObject - lastNameWrite, WriteSnd::readBackDelayMs - 10.0);

    const auto writes = instrument->getReceived (Kind::objectMessage);
    ASSERT_FALSE (writes.empty());
    const auto& wire = writes.front().bytes;
    ASSERT_EQ (wire.getSize(), 31u);
    const juce::uint8 head[] = { 0xf0, 0x07, 0x46, 0x07, 0x00, 0x02, (juce::uint8) (destination / 128),
                                 (juce::uint8) (destination % 128), channel, 0, 0, 0x11 };
    EXPECT_EQ (juce::MemoryBlock (wire.getData(), sizeof (head)), juce::MemoryBlock (head, sizeof (head)));

    const auto stored = peer.getObject (ObjectType::program, destination);
    ASSERT_EQ (stored.getSize(), edited.getSize());
    EXPECT_EQ (nameOf (stored), "Velvet Wurly 73     ");
    EXPECT_EQ ((int) stored[30], 2) << "category";
    EXPECT_EQ ((int) stored[31], 3) << "sub-category";
    for (size_t i = 20; i < stored.getSize(); ++i)
    {
        if (i != 30 && i != 31)
        {
            ASSERT_EQ (stored[i], edited[i]) << "byte " << i;
        }
    }

    EXPECT_EQ (bankOf (ObjectType::program).copyObject (destination), stored) << "the local bank holds what the instrument holds";

    ASSERT_EQ (dialog->events.size(), 1);
    const auto word = dialog->events.getFirst();
    EXPECT_EQ (EventWords::eventContext (word), WriteSnd::programContext);
    EXPECT_EQ ((int) (juce::uint16) EventWords::eventValue (word), destination);
    EXPECT_FALSE (engine->transferRunning);
}

// A write the instrument refuses, or one it does not store (the read-back then
// brings its old object): no success is reported, the dialog says so and
// stays, and the user's local object at the destination is kept.
TEST_F (WriteSndTest, WriteThatDidNotLandSaysSoAndLosesNothing)
{
    struct Case
    {
        const char* what;
        int destination;
        int channel;
        const char* status;
    };

    // The instrument has an edit buffer on channel 2 only: a write from
    // channel 5 stores nothing there.
    peer.setEditBuffer (2, channel, bankOf (ObjectType::program).copyObject (2));
    peer.nackId (ObjectType::program, 4100, 4);
    peer.addObject (ObjectType::program, 4101, alteredCopy (bankOf (ObjectType::program).copyObject (3), 9));

    const Case cases[] = { { "refused", 4100, channel, "Nack_object_not_found" },
                           { "not stored", 4101, 5, "did not store" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        bankOf (ObjectType::program).storeObject (c.destination, bankOf (ObjectType::program).copyObject (1), {});
        const auto before = bankOf (ObjectType::program).copyObject (c.destination);
        ASSERT_TRUE (bankOf (ObjectType::program).isValid (c.destination));

        openDialog (WriteSnd::programContext, c.channel);
        chooseDestination (c.destination);
        dialog->applyName ("Never Stored");
        click (*dialog->getButton (0));

        ASSERT_TRUE (pumpUntil ([&] { return dialog->getStatusText().isNotEmpty(); }, 5000));
        pumpMessages (50);
        EXPECT_TRUE (dialog->getStatusText().startsWith ("WRITE FAILED")) << dialog->getStatusText();
        EXPECT_TRUE (dialog->getStatusText().contains (c.status)) << dialog->getStatusText();
        EXPECT_TRUE (dialog->events.isEmpty()) << "no success reported";
        EXPECT_EQ (bankOf (ObjectType::program).copyObject (c.destination), before);
        EXPECT_FALSE (engine->transferRunning);
        EXPECT_EQ (dialog->getProgressForm(), nullptr);

        click (*dialog->getButton (1)); // CANCEL
        ASSERT_EQ (dialog->events.size(), 1);
        EXPECT_EQ (EventWords::eventKind (dialog->events.getFirst()), 13);
        dialog.reset();
    }
}

// A write of "Warm Pad" over its own slot that the instrument ignores: the
// read-back carries the same name but the old bytes, so the write failed and
// the edit stays in the channel's program edit object.
TEST_F (WriteSndTest, IgnoredWriteUnderTheSameNameFailsAndKeepsTheEdit)
{
    constexpr int slot = 4100;
    auto warmPad = bankOf (ObjectType::program).copyObject (3);
    const auto name = juce::String ("Warm Pad").paddedRight (' ', 20);
    for (int i = 0; i < 20; ++i)
        warmPad[(size_t) i] = (char) name[i];

    bankOf (ObjectType::program).storeObject (slot, warmPad, {});
    peer.addObject (ObjectType::program, slot, warmPad);
    const auto edit = alteredCopy (warmPad, 11);
    peer.setEditBuffer (2, channel, edit);
    ASSERT_TRUE (engine->model.programEdits[channel]->setProgramImage (edit));
    peer.ignoreNameWrites (true);

    openDialog (WriteSnd::programContext);
    chooseDestination (slot);
    dialog->applyName ("Warm Pad");
    click (*dialog->getButton (0));

    ASSERT_TRUE (pumpUntil ([&] { return dialog->getStatusText().isNotEmpty(); }, 5000));
    EXPECT_EQ (dialog->getStatusText(), "WRITE FAILED: the instrument did not store ID# 4100");
    EXPECT_EQ (peer.getNumNameWrites(), 1);
    EXPECT_TRUE (dialog->events.isEmpty()) << "no success reported";
    EXPECT_EQ (engine->model.programEdits[channel]->getProgramImage(), edit) << "the edit is kept";
    EXPECT_EQ (bankOf (ObjectType::program).copyObject (slot), warmPad);
    EXPECT_FALSE (engine->transferRunning);
}

// An instrument that never answers: the read-back gives up after its time-out
// and says why (and that no output port is open, when the output closed after
// WRITE was pressed); nothing local changes. WRITE pressed with no output
// port open says so at once (the hub's off-line WRITE test).
TEST_F (WriteSndTest, UnansweredReadBackEndsWithNoAnswerAfterTheTimeOut)
{
    const auto edit = alteredCopy (bankOf (ObjectType::program).copyObject (2), 4);
    ASSERT_TRUE (engine->model.programEdits[channel]->setProgramImage (edit));
    instrument->setReplyFault (SimulatedInstrument::ReplyFault::silent);

    const std::pair<bool, const char*> cases[] = { { true, "WRITE FAILED: no answer from the instrument" },
                                                   { false, "WRITE FAILED: no answer from the instrument: no output port is open" } };

    for (const auto& [portStaysOpen, status] : cases)
    {
        SCOPED_TRACE (status);
        openDialog (WriteSnd::programContext);
        const int destination = dialog->getDestination();
        const auto before = bankOf (ObjectType::program).copyObject (destination);
        click (*dialog->getButton (0));
        const auto pressed = juce::Time::getMillisecondCounterHiRes();

        if (! portStaysOpen)
        {
            for (int i = 0; i < engine->getPorts()->getNumDevices (false); ++i)
                engine->getPorts()->closeDevice (false, i);

            ASSERT_FALSE (engine->getPorts()->isOutputOpen());
        }

        ASSERT_TRUE (pumpUntil ([&] { return dialog->getStatusText().isNotEmpty(); }, BulkReceiveSequence::replyTimeoutMs + 3000));
        EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - pressed,
                   WriteSnd::readBackDelayMs + BulkReceiveSequence::replyTimeoutMs - 20);
        EXPECT_EQ (dialog->getStatusText(), status);
        EXPECT_TRUE (dialog->events.isEmpty());
        EXPECT_FALSE (engine->transferRunning);
        EXPECT_EQ (toHex (bankOf (ObjectType::program).copyObject (destination)), toHex (before));
        EXPECT_EQ (engine->model.programEdits[channel]->getProgramImage(), edit);

        if (portStaysOpen)
            saveRender (renderComponent (*dialog), "write_dialog_no_answer");

        dialog.reset();
    }
}

TEST_F (WriteSndTest, SetupIsWrittenWithItsInfoAndReadBack)
{
    const int source = engine->model.currentSetupNumber;
    // The setup being edited: another whole setup (the buffer takes only one
    // that holds together).
    const auto valid = bankOf (ObjectType::setup).listObjects (4, 0);
    ASSERT_GE (valid.size(), 2);
    const auto edited = bankOf (ObjectType::setup).copyObject (valid[0] != source ? valid[0] : valid[1]);
    peer.setEditBuffer (11, 0, edited);
    engine->model.multiEdit->setMultiImage (edited);
    ASSERT_EQ (engine->model.multiEdit->getImage().getBlock(), edited);

    openDialog (WriteSnd::setupContext);
    EXPECT_EQ (dialog->getButton (3), nullptr) << "no category buttons for a setup";
    const int destination = dialog->getDestination();
    EXPECT_EQ (destination, firstFreeUserNumber (ObjectType::setup));

    answerMenusWith ("PIANO");
    pressDisplay ({ 150.0f, 10.0f }); // the category area
    pumpMessages (30);
    EXPECT_EQ (menusShown, 0);

    dialog->getInfoPanel()->setInfoText (destination, "Split with pads");
    click (*dialog->getButton (0));
    ASSERT_TRUE (pumpUntil ([&] { return hasEvent (26); }, 5000)) << dialog->getStatusText();

    const auto messages = instrument->getReceived (Kind::objectMessage);
    ASSERT_EQ (messages.size(), 2u) << "the name write and the info text";
    EXPECT_EQ ((int) (juce::uint8) messages[0].bytes[5], 11);
    EXPECT_EQ ((int) (juce::uint8) messages[0].bytes[8], 0);
    EXPECT_EQ ((int) (juce::uint8) messages[1].bytes[8], 32);
    EXPECT_EQ ((int) (juce::uint8) messages[1].bytes[9], 51);

    EXPECT_EQ (bankOf (ObjectType::setup).copyObject (destination), peer.getObject (ObjectType::setup, destination));
    EXPECT_EQ (EventWords::eventContext (dialog->events.getFirst()), WriteSnd::setupContext);
    EXPECT_EQ (peer.getMultiInfoRequests(), (std::vector<int> { destination })) << "its info is read back too";
    EXPECT_EQ (engine->model.multiInfo.getInfoText (destination, true), "Split with pads");
}

// The setup editor's pages keep their edits in the setup's common segment
// (common, mix, FX), or only send them (zone, controllers, riff); duplicate
// and delete change both. The instrument stores its edit buffer, edits and
// all: a WRITE after any of them is a success, and the local bank then holds
// the instrument's copy.
TEST_F (WriteSndTest, EditedSetupIsWrittenAndTheLocalBankHoldsTheInstrumentsCopy)
{
    std::vector<factorygen::ZoneLayout> layouts;
    const auto loaded = factorygen::SetupImageBuilder::buildSetup ("FOUR ZONES", 4, 41, &layouts);
    ASSERT_EQ (layouts.size(), 4u);
    const int zone1 = ObjMultiClass::getFirstZoneOffset() + layouts[0].size;
    const int zonesEnd = zone1 + layouts[1].size + layouts[2].size + layouts[3].size;

    struct Case
    {
        const char* what;
        std::function<void (ObjMultiClass&)> edit;           // what the editor keeps of it
        std::function<void (juce::MemoryBlock&)> instrument; // the setup the instrument then holds
    };

    const Case cases[] = {
        { "zone 2's Key Zone Low on the zone page, sent only",
          [] (ObjMultiClass&) {},
          [&] (juce::MemoryBlock& b) { b[(size_t) zone1 + 18] = 30; } },
        { "zone 3's AUX 1 send on the mix page",
          [] (ObjMultiClass& m) { m.setParameter (17, 2, 2, 77); },
          [] (juce::MemoryBlock& b) { b[106] = 0; b[107] = 77; } },
        { "zone 1 duplicated",
          [] (ObjMultiClass& m) { m.duplicateZone (0); },
          [&] (juce::MemoryBlock& b)
          {
              juce::MemoryBlock copy (static_cast<const char*> (b.getData()) + ObjMultiClass::getFirstZoneOffset(), (size_t) layouts[0].size);
              copy[3] = 4; // the new zone's channel byte: its position
              b.insert (copy.getData(), copy.getSize(), (size_t) zonesEnd);
              b[67] = 5;
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& multi = *engine->model.multiEdit;
        multi.setMultiImage (loaded);
        ASSERT_EQ (multi.getZoneCount(), 4);
        c.edit (multi);

        auto edited = loaded;
        c.instrument (edited);
        ASSERT_NE (edited, loaded);
        peer.setEditBuffer (11, 0, edited);

        openDialog (WriteSnd::setupContext);
        const int destination = dialog->getDestination();
        click (*dialog->getButton (0));
        ASSERT_TRUE (pumpUntil ([&] { return hasEvent (26) || dialog->getStatusText().isNotEmpty(); }, 5000));
        EXPECT_TRUE (hasEvent (26)) << dialog->getStatusText();
        EXPECT_TRUE (dialog->getStatusText().isEmpty());

        const auto stored = peer.getObject (ObjectType::setup, destination);
        ASSERT_EQ (stored.getSize(), edited.getSize());
        EXPECT_EQ (std::memcmp (static_cast<const char*> (stored.getData()) + 20, static_cast<const char*> (edited.getData()) + 20,
                                edited.getSize() - 20),
                   0)
            << "the instrument stored its edit buffer";
        EXPECT_EQ (bankOf (ObjectType::setup).copyObject (destination), stored) << "the local bank holds the same bytes";
        EXPECT_FALSE (engine->transferRunning);
        dialog.reset();
    }
}

// A setup slot that keeps its old setup under the written name (the name
// write was not carried out): its common segment is not the edited one, so
// the write is not reported done and the local slot is left as it was.
TEST_F (WriteSndTest, SetupSlotThatKeptItsOldSetupFailsAndKeepsTheLocalSlot)
{
    constexpr int slot = 4100;
    const auto kept = factorygen::SetupImageBuilder::buildSetup ("SPLIT", 4, 43);
    const auto edited = factorygen::SetupImageBuilder::buildSetup ("SPLIT", 4, 44);
    bankOf (ObjectType::setup).storeObject (slot, kept, {});
    peer.addObject (ObjectType::setup, slot, kept);
    peer.setEditBuffer (11, 0, edited);
    peer.ignoreNameWrites (true);
    engine->model.multiEdit->setMultiImage (edited);

    openDialog (WriteSnd::setupContext);
    chooseDestination (slot);
    dialog->applyName ("SPLIT");
    click (*dialog->getButton (0));

    ASSERT_TRUE (pumpUntil ([&] { return dialog->getStatusText().isNotEmpty(); }, 5000));
    EXPECT_EQ (dialog->getStatusText(), "WRITE FAILED: the instrument did not store ID# 4100");
    EXPECT_TRUE (dialog->events.isEmpty()) << "no success reported";
    EXPECT_EQ (bankOf (ObjectType::setup).copyObject (slot), kept);
    EXPECT_FALSE (engine->transferRunning);
}

// Shown, the dialog first asks the instrument for what it is about to write:
// the channel's program, or the multi info of the setup being edited.
TEST_F (WriteSndTest, ShowingAsksForTheCurrentEditBuffer)
{
    const std::tuple<int, int, int, int> cases[] = { { WriteSnd::programContext, channel, 4, channel },
                                                     { WriteSnd::programContext, 15, 4, 15 },
                                                     { WriteSnd::setupContext, channel, 51, 0 } };

    for (const auto& [context, channelIndex, subCode, byte7] : cases)
    {
        instrument->clearReceived();
        openDialog (context, channelIndex);
        ASSERT_TRUE (instrument->waitForReceived (Kind::objectRequest, 1));
        const auto requests = instrument->getReceived (Kind::objectRequest);
        ASSERT_EQ (requests.size(), 1u);
        EXPECT_EQ (requests[0].number, context == WriteSnd::programContext ? 2 : 11);
        EXPECT_EQ (requests[0].objectId, 0);
        EXPECT_EQ (requests[0].subCode, subCode);
        EXPECT_EQ (requests[0].objectByte7, byte7);
        dialog.reset();
    }
}

// "Sub  Category" is there only for a category with sub-categories: for any
// other its menu would be empty and the button would do nothing.
TEST_F (WriteSndTest, SubCategoryShowsOnlyWhereTheCategoryHasSome)
{
    openDialog (WriteSnd::programContext);
    auto& sub = *dialog->getButton (4);

    const std::pair<const char*, bool> categories[] = { { "STRINGS", false }, { "PIANO", true }, { "PAD", false },
                                                          { "ORGAN", true },   { "MISC", false },  { "DRUM / PERC", true } };

    for (const auto& [name, hasSubCategories] : categories)
    {
        SCOPED_TRACE (name);
        answerMenusWith (name);
        click (*dialog->getButton (3)); // Main  Category
        EXPECT_EQ (dialog->getDisplay()->line2, name);
        EXPECT_EQ (sub.isVisible(), hasSubCategories);
    }

    // Shown, it offers the category's sub-categories.
    answerMenusWith ("Drum");
    menusShown = 0;
    click (sub);
    EXPECT_EQ (menusShown, 1);
    EXPECT_EQ (dialog->getDisplay()->subType, 1);

    answerMenusWith ("STRINGS");
    click (*dialog->getButton (3));
    saveRender (renderComponent (*dialog), "write_dialog_without_sub_category");

    // Opened on a program of a category without sub-categories, it is not there from the start.
    dialog.reset();
    auto& bank = bankOf (ObjectType::program);
    const int program = engine->getChannelProgram (channel);
    auto image = bank.copyObject (program);
    ASSERT_GT (image.getSize(), 31u);
    image[30] = 5; // STRINGS
    bank.insertObject (program, image);
    openDialog (WriteSnd::programContext);
    EXPECT_EQ (dialog->getDisplay()->category, 5);
    EXPECT_FALSE (dialog->getButton (4)->isVisible());
}

TEST_F (WriteSndTest, RenameWithTheKeyPad)
{
    openDialog (WriteSnd::programContext);
    const auto name = dialog->getDisplay()->name;

    pressDisplay ({ 100.0f, 40.0f }); // the name line
    ASSERT_TRUE (pumpUntil ([&] { return dialog->isRenamePanelOpen(); }));
    auto* panel = dialog->getRenamePanel();
    EXPECT_EQ (panel->editor->getText(), name.substring (0, 16).trimCharactersAtEnd (" ")) << "the name as it reads";
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (135, 130, 216, 44));

    click (*dialog->getButton (2));
    EXPECT_EQ (dialog->getRenamePanel(), panel) << "a second RENAME keeps the open panel";

    auto& editor = *panel->editor;
    auto* pad = dialog->getKeyPad();
    auto key = [&] (const juce::String& label)
    {
        click (*pad->findKey (label));
        pumpMessages (20);
    };

    editor.setText ("Velvet");
    click (*panel->keyboardButton);
    ASSERT_TRUE (pad->isVisible());
    // Under the panel: its text field, OK and Cancel stay in view.
    EXPECT_EQ (pad->getBounds(), juce::Rectangle<int> (43, 178, 440, 100));
    EXPECT_FALSE (pad->getBounds().intersects (panel->getBounds()));

    editor.setCaretPosition (0);
    key ("Back");
    EXPECT_EQ (editor.getText(), "Velvet") << "nothing before the caret";

    editor.setCaretPosition (6);
    key ("Caps");
    key ("Z");
    key ("7");
    EXPECT_EQ (editor.getText(), "Velvetz7");

    key ("Cancel");
    EXPECT_EQ (editor.getText(), "Velvet") << "back to the text the pad was shown with";
    EXPECT_FALSE (pad->isVisible());

    click (*panel->keyboardButton);
    editor.setText ("ABCDEFGHIJKLMNOP");
    editor.setCaretPosition (16);
    key ("Q");
    EXPECT_EQ (editor.getText(), "ABCDEFGHIJKLMNOP") << "16 characters at most";
    key ("Back");
    key ("Enter");
    EXPECT_FALSE (pad->isVisible());
    EXPECT_FALSE (dialog->isRenamePanelOpen());
    EXPECT_EQ (dialog->getDisplay()->name, "ABCDEFGHIJKLMNO");
    pumpMessages (30); // the panel goes after the key's callback

    click (*dialog->getButton (2));
    ASSERT_TRUE (dialog->isRenamePanelOpen());
    dialog->getRenamePanel()->editor->setText ("Dropped");
    click (*dialog->getRenamePanel()->cancelButton);
    pumpMessages (30);
    EXPECT_EQ (dialog->getDisplay()->name, "ABCDEFGHIJKLMNO");
}
