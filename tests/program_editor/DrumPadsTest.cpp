/*
 * Tests the drum pad area `i_DrumPads` and its configuration strip `i_DK_Config` against the
 * engine's `drumPadBlock`. The pad area is built from a settings file in the data folder, or from
 * defaults when the file is absent or under 100 bytes. Once `setConfigMode` links the strip, the
 * pad under the pointer is selected, the strip shows its fields, and clamped edits reach both the
 * pads and the block. The tests also check that either object may be destroyed first, and that
 * hovering a pad sends one note-on and one note-off on the engine's channel.
 */
#include "ProgramEditorFixture.h"

#include "librarian/FileMan.h"
#include "program_editor/DKPadDisp_Con.h"
#include "MIDI_Engine/DrumPadBlock.h"
#include "program_editor/i_DrumPads.h"

using namespace testsupport;

namespace
{
struct DrumPads : public ProgramEditorFixture
{
    // The tests write this file before constructing `i_DrumPads`, and only constructions that
    // follow a write see its content.
    static juce::File settingsFile() { return FileMan().getDataFolder().getChildFile ("drumpad.settings"); }

    // `ASSERT_TRUE` inside a helper returns only from the helper, so a failed write is reported
    // but the calling test still runs on.
    static void writeSettings (const juce::MemoryBlock& content)
    {
        // `replaceWithData` cannot create a missing parent folder, so the folder is created first.
        settingsFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (settingsFile().replaceWithData (content.getData(), content.getSize()));
    }

    // `mouseEventAt` takes a float point, so the integer coordinates are converted here.
    static juce::MouseEvent mouseAt (juce::Component& c, int x, int y)
    {
        return mouseEventAt (c, { (float) x, (float) y });
    }
};
} // namespace

TEST_F (DrumPads, WithoutASettingsFileTheDefaultPadsAreBuilt)
{
    // No file, or one under 100 bytes: twelve pads in two rows of six.
    for (const auto size : { -1, 99 })
    {
        SCOPED_TRACE (size);

        // A size of -1 writes nothing, and 99 zero bytes fall one under the 100-byte limit, so
        // both loops take the default path.
        if (size >= 0)
            writeSettings (juce::MemoryBlock ((size_t) size, true));

        i_DrumPads pads (&engine());
        // Even on the default path the block is grown to the full `blockSize`, so later field
        // reads stay inside it.
        EXPECT_EQ ((int) engine().drumPadBlock.getSize(), DrumPadBlock::blockSize);
        // The defaults place each pad 100 pixels square, 120 pixels apart: pad 5 sits at 260 + 5 ×
        // 120 = 860. The second row starts 150 pixels lower, at y 200.
        EXPECT_EQ (pads.getPad (0)->getBounds(), juce::Rectangle<int> (260, 50, 100, 100));
        EXPECT_EQ (pads.getPad (5)->getBounds(), juce::Rectangle<int> (860, 50, 100, 100));
        EXPECT_EQ (pads.getPad (11)->getBounds(), juce::Rectangle<int> (860, 200, 100, 100));
        EXPECT_EQ (pads.getPad (6)->getName(), "Pad 7");
        EXPECT_EQ (pads.getPad (6)->getNote(), 24);
    }

    // A whole file is used as it is; a short one is completed with zeros, so
    // every field lies inside the block.
    juce::MemoryBlock whole ((size_t) DrumPadBlock::blockSize, true);
    // `padRecord (0, 3)` locates pad 3 of set 0, and the field offset is added to it. Pad 3 then
    // reads back with x 444 and the name "Snare".
    DrumPadBlock::writeWord (whole, DrumPadBlock::padRecord (0, 3) + DrumPadBlock::left, 444);
    DrumPadBlock::writeName (whole, DrumPadBlock::padRecord (0, 3) + DrumPadBlock::padName, "Snare");
    writeSettings (whole);
    {
        i_DrumPads pads (&engine());
        // The whole file is loaded byte for byte into the engine's block.
        EXPECT_EQ (engine().drumPadBlock, whole);
        EXPECT_EQ (pads.getPad (3)->getX(), 444);
        EXPECT_EQ (pads.getPad (3)->getName(), "Snare");
    }

    // Only the first 500 bytes are kept, which is less than `blockSize`. Pad 3's fields lie inside
    // them, so x 444 survives.
    writeSettings (juce::MemoryBlock (whole.getData(), 500));
    i_DrumPads shortOne (&engine());
    EXPECT_EQ ((int) engine().drumPadBlock.getSize(), DrumPadBlock::blockSize);
    EXPECT_EQ (shortOne.getPad (3)->getX(), 444);
    // Pad 11's record lies past byte 500 and is zero-filled, so it gets an empty rectangle rather
    // than its default place.
    EXPECT_EQ (shortOne.getPad (11)->getBounds(), juce::Rectangle<int> ());
}

TEST_F (DrumPads, ConfigurationFieldsAreKeptClampedAndShownBack)
{
    i_DrumPads pads (&engine());
    i_DK_Config strip;
    // On linking, the strip shows pad 1 (index 0). Its default note 24 reads as "C2", so the
    // octave number is the note divided by 12.
    pads.setConfigMode (true, &strip);
    EXPECT_EQ (strip.getText (i_DK_Config::nameField), "Pad 1");
    EXPECT_EQ (strip.getText (i_DK_Config::noteField), "C2");
    EXPECT_EQ (strip.getText (i_DK_Config::modeField), "STATIC");
    // The low field stays hidden while the mode is STATIC. It becomes visible after DYNAMIC is
    // typed below.
    EXPECT_FALSE (strip.getLabel (i_DK_Config::lowField)->isVisible());

    // Pad 3 chosen by the pointer entering it.
    pads.getPad (2)->mouseEnter (DrumPads::mouseAt (*pads.getPad (2), 5, 5));
    // Each check is made only after messages are pumped, so anything posted by the pad has reached
    // the strip.
    pumpMessages (20);
    ASSERT_EQ (strip.selectedPad, 2);

    // field, text typed, what the strip shows afterwards
    const struct
    {
        // Each case is applied to pad 3 in turn, so it sees the earlier cases' values. Note 200
        // clamps to 127, shown "G10" (127 = 10 × 12 + 7). Velocity 0 rises to 1. Low 90 falls to
        // the high of 80, and high 5 rises to the current low (80, later 10). The name keeps its
        // first 32 characters.
        int field;
        const char* typed;
        const char* shown;
    } cases[] = {
        { i_DK_Config::noteField, "200", "G10" },       { i_DK_Config::noteField, "60", "C5" },
        { i_DK_Config::velocityField, "0", "1" },        { i_DK_Config::modeField, "DYNAMIC", "DYNAMIC" },
        { i_DK_Config::highField, "80", "80" },          { i_DK_Config::lowField, "90", "80" },
        { i_DK_Config::highField, "5", "80" },           { i_DK_Config::lowField, "10", "10" },
        { i_DK_Config::highField, "5", "10" },           { i_DK_Config::nameField, "A forty character pad name, far too long", "A forty character pad name, far " },
        { i_DK_Config::leftField, "300", "300" },        { i_DK_Config::setNameField, "Kit One", "Kit One" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.field) + " " + c.typed);
        // `sendNotificationSync` calls the label's listeners at once, as a finished typed edit
        // would.
        strip.getLabel (c.field)->setText (c.typed, juce::sendNotificationSync);
        pumpMessages (10);
        EXPECT_EQ (strip.getText (c.field), c.shown);
    }

    EXPECT_TRUE (strip.getLabel (i_DK_Config::lowField)->isVisible());
    EXPECT_EQ (pads.getPad (2)->getNote(), 60);
    EXPECT_EQ (pads.getPad (2)->getX(), 300);
    EXPECT_EQ (pads.getPad (2)->getName(), "A forty character pad name, far ");
    // The set name is not stored per pad: it is read at offset 0 of the block.
    EXPECT_EQ (DrumPadBlock::readName (engine().drumPadBlock, 0), "Kit One");
    EXPECT_EQ (DrumPadBlock::readByte (engine().drumPadBlock, DrumPadBlock::padRecord (0, 2) + DrumPadBlock::velocity), 1);

    // Pads (360 tall) and strip (44 tall) are stacked into one 1000 × 420 image, with the set name
    // display drawn over the pad area's top-left corner.
    juce::Image canvas (juce::Image::ARGB, 1000, 420, true);
    {
        juce::Graphics g (canvas);
        pads.setSize (1000, 360);
        g.drawImageAt (renderComponent (pads), 0, 0);
        strip.setSize (1000, 44);
        g.drawImageAt (renderComponent (strip), 0, 360);
        DKPadDisp_Con display;
        display.setText ("Kit One");
        g.drawImageAt (renderComponent (display), 10, 10);
    }
    saveRender (canvas, "DrumPads");
}

TEST_F (DrumPads, PadAreaAndStripMayBeDeletedInEitherOrder)
{
    // The strip goes first: the pad area neither shows a pad in it nor lets
    // go of it afterwards.
    {
        i_DrumPads pads (&engine());
        auto strip = std::make_unique<i_DK_Config>();
        pads.setConfigMode (true, strip.get());
        // The strip is destroyed while still linked. The hover and the unlink that follow must not
        // touch it for the test to finish.
        strip = nullptr;
        pads.getPad (4)->mouseEnter (DrumPads::mouseAt (*pads.getPad (4), 5, 5));
        pumpMessages (20);
        // Passing null with false unlinks the strip before the pad area itself is destroyed.
        pads.setConfigMode (false, nullptr);
    }

    // The pad area goes first: the strip's later edits reach nothing.
    i_DK_Config strip;
    {
        i_DrumPads pads (&engine());
        pads.setConfigMode (true, &strip);
        // This edit is made with the pad area still alive, and no messages are pumped before the
        // pad area is destroyed.
        strip.getLabel (i_DK_Config::noteField)->setText ("40", juce::sendNotificationSync);
    }
    pumpMessages (20);
    strip.getLabel (i_DK_Config::noteField)->setText ("50", juce::sendNotificationSync);
    pumpMessages (20);
    EXPECT_EQ (strip.getText (i_DK_Config::noteField), "50");
    // Pad 0's note byte still holds 24, its default, so neither typed note is found in the block.
    EXPECT_EQ (DrumPadBlock::readByte (engine().drumPadBlock, DrumPadBlock::padRecord (0, 0) + DrumPadBlock::note), 24);
}

TEST_F (DrumPads, APadPlaysItsNoteOnTheCurrentChannelWhileThePointerIsOverIt)
{
    i_DrumPads pads (&engine());
    i_DK_Config strip;
    pads.setConfigMode (true, &strip);
    // The strip starts on pad index 0, so this typed note goes to the pad used below.
    strip.getLabel (i_DK_Config::noteField)->setText ("38", juce::sendNotificationSync);
    pumpMessages (10);
    auto* pad = pads.getPad (0);
    ASSERT_EQ (pad->getNote(), 38);

    // `getChannelIndex` counts from zero, so 1 is added to get the channel number, and 1 is taken
    // off again inside each status byte (0x90 note-on, 0x80 note-off).
    const auto channel = engine().getChannelIndex() + 1;
    const auto sent = capture ([&]
                               {
                                   pad->mouseMove (mouseAt (*pad, 10, 10));
                                   pad->mouseMove (mouseAt (*pad, 20, 20)); // sounding already
                                   pad->mouseExit (mouseAt (*pad, 120, 20));
                                   pad->mouseExit (mouseAt (*pad, 130, 20)); // silent already
                               });
    // The repeated move and the repeated exit add nothing: exactly one note-on at velocity 100 and
    // one note-off at velocity 0 go out.
    EXPECT_EQ (toHex (sent), toHex (bytesOf ({ 0x90 + channel - 1, 38, 100, 0x80 + channel - 1, 38, 0 })));
    EXPECT_FALSE (pad->isSounding());

    // `settle` lets the simulated instrument take in the sent bytes before its record is read.
    settle();
    const auto notes = instrument->getReceived (SimulatedInstrument::Kind::noteOn);
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].number, 38);
    EXPECT_EQ (notes[0].value, 100);
}
