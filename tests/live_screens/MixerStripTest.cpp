#include <gtest/gtest.h>

#include "live_screens/NameSlot.h"
#include "support/WidgetRender.h"

using namespace testsupport;

TEST (NameSlot, SplitsAProgramNameOverTwoLinesKeepingEveryLetter)
{
    struct Case
    {
        const char* name;
        const char* line1;
        const char* line2;
    };
    const Case cases[] = {
        { "Standard Grand", "Standard", "Grand" }, // the last letter stays
        { "Studio Grand        ", "Studio", "Grand        " },
        { "Y Grand EQ 2        ", "Y Grand", "EQ 2        " }, // a short first word joins the next
        { "EP Rhodesian", "EP", "Rhodesian" },                 // ... unless there is no next
        { "Warm Pad1", "Warm Pad1", "" },                      // nine characters stay whole
        { "SuperSawLeadWideMono", "SuperSawLeadWideMono", "" },
        { "", "", "" },
    };

    NameSlot slot (NameSlot::programMode, 0);

    for (const auto& c : cases)
    {
        slot.setNameLines (c.name);
        EXPECT_EQ (slot.getNameLine1(), juce::String (c.line1)) << c.name;
        EXPECT_EQ (slot.getNameLine2(), juce::String (c.line2)) << c.name;
    }
}

TEST (NameSlot, AReleaseAnywhereAfterAPressAsksForTheChannelsProgramSelection)
{
    NameSlot slot (NameSlot::programMode, 15);
    slot.setBounds (0, 0, 58, 70);

    slot.mouseDown (mouseEventAt (slot, { 10.0f, 10.0f }));
    EXPECT_TRUE (slot.isPressed());
    EXPECT_TRUE (slot.events.isEmpty());

    slot.mouseUp (mouseEventAt (slot, { 200.0f, -40.0f }));
    EXPECT_FALSE (slot.isPressed());
    ASSERT_EQ (slot.events.size(), 1);
    EXPECT_EQ (slot.events[0], EventWords::build (12, 11, 0, 15, 0)); // group 11 x 16 + 15 = 191
}
