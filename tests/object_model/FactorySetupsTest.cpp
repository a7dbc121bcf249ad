// The factory setups compiled into the program load into the setup edit
// buffer whole: setups of 1, 4 and 16 zones, every zone record found.

#include "object_model/FactoryBanks.h"
#include "object_model/ObjMultiClass.h"
#include "object_model/ObjSetupBankClass.h"

#include <gtest/gtest.h>

TEST (FactorySetups, EveryStoredSetupLoadsWithAllItsZones)
{
    ObjSetupBankClass setups;
    // Loads the committed setup image over numbers 1 to the last setup number.
    setups.getBank().loadBank (ObjectType::setup,
                               FactoryBanks::getFactoryImage (ObjectType::setup),
                               1,
                               FactoryBanks::getLastNumber (ObjectType::setup));

    const auto numbers = setups.getBank().listObjects (4, 0);
    ASSERT_FALSE (numbers.isEmpty());

    std::map<int, int> setupsByZoneCount;
    ObjMultiClass multi;

    for (int n : numbers)
    {
        // Copies setup n into the multi edit buffer. Its image must match the bank's bytes for n.
        setups.loadSetupIntoMulti (n, multi);
        const int count = multi.getZoneCount();
        ++setupsByZoneCount[count];

        EXPECT_EQ (multi.getImage().getBlock(), setups.getBank().extractObject (n)) << "setup " << n;
        EXPECT_EQ (multi.getCommon().getMultiName().trimEnd(), setups.getSetupName (n).trimEnd());
        // indexZones gives the number of zones it found, which must equal the zone count.
        EXPECT_EQ (multi.indexZones(), count);

        // Zones lie end to end: each zone starts where the previous one's length ends, beginning
        // at the first zone offset.
        int start = ObjMultiClass::getFirstZoneOffset();
        for (int z = 0; z < count; ++z)
        {
            auto* zone = multi.getZone (z);
            EXPECT_TRUE (zone->hasSegments()) << "setup " << n << " zone " << z;
            EXPECT_EQ (multi.getZoneStart (z), start);
            // Zone z is expected on channel z.
            EXPECT_EQ (zone->getChannel(), z);
            EXPECT_LE (zone->getKeyZoneLow(), zone->getKeyZoneHigh());
            EXPECT_GE (zone->getProgramAssign(), 1);
            EXPECT_EQ (zone->getControllerCount(), 28);
            EXPECT_EQ (zone->getSwitchCount(), 46);
            // The setup tempo is checked once per zone, although it does not depend on z.
            EXPECT_EQ (multi.getParameter (4, 0, 100), 120); // the setup tempo
            EXPECT_FALSE (multi.isZoneFixedUp (z));
            start += multi.getZoneLength (z);
        }

        // Something is kept behind the last zone, as in the instrument's setups.
        EXPECT_LT (start, multi.getImage().getSize());
    }

    EXPECT_GE (setupsByZoneCount[1], 1);
    EXPECT_GE (setupsByZoneCount[4], 1);
    EXPECT_GE (setupsByZoneCount[16], 1);
    // Only setups of 1, 4 and 16 zones are expected, with at least one of each.
    EXPECT_EQ (setupsByZoneCount.size(), 3u);
}
