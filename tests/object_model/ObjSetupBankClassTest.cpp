/*
 * Tests ObjSetupBankClass over a small setup bank built in memory. The tests check the names read
 * from stored setups, loading a stored setup into an ObjMultiClass and its zones, and the
 * current-image record with its change notification. The SetupBank fixture writes setups of 1, 4
 * and 16 zones, an empty record and one setup whose name bytes are overwritten, then loads numbers
 * 1 to 8 into the holder's bank. Each test builds its own fixture, so no test sees another's
 * changes.
 */
#include "object_model/ObjSetupBankClass.h"

#include "BankImageWriter.h"
#include "SetupTestHelpers.h"
#include "support/TestEnvironment.h"

using factorygen::BankImageWriter;
using factorygen::SetupImageBuilder;

namespace
{
struct SetupBank
{
    SetupBank()
    {
        BankImageWriter w (ObjectType::setup);
        one = SetupImageBuilder::buildSetup ("ONE ZONE", 1, 11);
        four = SetupImageBuilder::buildSetup ("FOUR ZONES", 4, 12);
        sixteen = SetupImageBuilder::buildSetup ("SIXTEEN", 16, 13);
        // Bytes 1 to 3 of this name are overwritten below and getSetupName drops each of them, so
        // the 20-character padded "ODD" reads as "O" followed by 16 spaces.
        odd = SetupImageBuilder::buildSetup ("ODD", 0, 14);
        odd[1] = 0; // skipped
        odd[2] = (char) 0x80; // skipped
        odd[3] = (char) 0xe9; // skipped, reads -23

        w.addObject (1, one);
        w.addObject (2, four);
        w.addObject (3, sixteen);
        w.addEmptyRecord (4);
        w.addObject (5, odd);
        // Loading stops at 8, so record 9 is read only to give number 8 its end.
        w.addEmptyRecords (6, 9);
        holder.getBank().loadBank (ObjectType::setup, w.getImage(), 1, 8);
    }

    juce::MemoryBlock one, four, sixteen, odd;
    ObjSetupBankClass holder;
};
} // namespace

TEST (ObjSetupBankClass, NamesOfStoredSetups)
{
    SetupBank b;
    // Names come back padded with spaces to 20 characters; an empty record, number 0 and numbers
    // beyond the bank give an empty string.
    EXPECT_EQ (b.holder.getSetupName (1), "ONE ZONE            ");
    EXPECT_EQ (b.holder.getSetupName (3), "SIXTEEN             ");
    EXPECT_EQ (b.holder.getSetupName (5), "O" + juce::String::repeatedString (" ", 16));
    EXPECT_EQ (b.holder.getSetupName (4), "");
    EXPECT_EQ (b.holder.getSetupName (0), "");
    EXPECT_EQ (b.holder.getSetupName (77), "");

    // readByte returns bytes as signed values, and byte 67 of setup 2 holds the zone count 4 that
    // was given to its builder.
    EXPECT_EQ (b.holder.readByte (5, 3), -23);
    EXPECT_EQ (b.holder.readByte (5, 0), 'O');
    EXPECT_EQ (b.holder.readByte (2, 67), 4);
}

TEST (ObjSetupBankClass, LoadsStoredSetupsOf1And4And16Zones)
{
    SetupBank b;
    ObjMultiClass multi;

    const struct
    {
        int number;
        int zones;
        const juce::MemoryBlock* image;
    } cases[] = {
        { 3, 16, &b.sixteen },
        { 1, 1, &b.one },
        { 2, 4, &b.four },
    };

    // The cases run out of order so that each load replaces a multi that held a different zone
    // count.
    for (auto& c : cases)
    {
        b.holder.loadSetupIntoMulti (c.number, multi);
        EXPECT_EQ (multi.getZoneCount(), c.zones);
        // The multi's image must be the stored setup byte for byte, and its common name must be
        // the setup name.
        EXPECT_EQ (multi.getImage().getBlock(), *c.image);
        EXPECT_EQ (multi.getCommon().getMultiName(), b.holder.getSetupName (c.number));

        juce::MemoryBlock zone, cut;
        for (int z = 0; z < c.zones; ++z)
        {
            // Each zone's image read whole must match the one cut out of the multi image, and
            // every zone must have segments.
            multi.getZoneImage (z, zone);
            multi.extractZoneImage (z, cut);
            EXPECT_EQ (zone, cut);
            EXPECT_TRUE (multi.getZone (z)->hasSegments());
        }
    }

    // An empty slot empties the image and the common segment; the zone
    // objects keep what they held, unseen behind count 0.
    juce::MemoryBlock zone3;
    // After the loop the multi holds setup 2, so zone 3 is its fourth and last zone.
    multi.getZoneImage (3, zone3);
    b.holder.loadSetupIntoMulti (4, multi);
    EXPECT_EQ (multi.getZoneCount(), 0);
    EXPECT_TRUE (multi.getImage().isEmpty());
    juce::MemoryBlock after;
    multi.getZoneImage (3, after);
    EXPECT_EQ (after, zone3);
}

TEST (ObjSetupBankClass, CurrentImageRecordsCodeAndNumberOnlyWithNotify)
{
    ObjSetupBankClass holder;
    EXPECT_EQ (holder.getCurrentCode(), 0);

    const juce::MemoryBlock first ("first", 5), second ("second", 6);
    // Without notify only the image is stored; the code and the number stay 0.
    holder.setCurrentImage (first, 12, false);
    EXPECT_EQ (holder.getCurrentImage(), first);
    EXPECT_EQ (holder.getCurrentCode(), 0);
    EXPECT_EQ (holder.getCurrentNumber(), 0);

    struct Counter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    } counter;
    holder.addChangeListener (&counter);

    // With notify the number 4100 is recorded, the code reads 200 and one change message goes out;
    // pumpUntil runs the message loop until the listener has counted it.
    holder.setCurrentImage (second, 4100, true);
    EXPECT_EQ (holder.getCurrentImage(), second);
    EXPECT_EQ (holder.getCurrentCode(), 200);
    EXPECT_EQ (holder.getCurrentNumber(), 4100);
    EXPECT_TRUE (testsupport::pumpUntil ([&]
                                         { return counter.count == 1; }));
    // The listener lives on the stack, so it is removed before the test body ends.
    holder.removeChangeListener (&counter);
}
