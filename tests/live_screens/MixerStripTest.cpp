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
        // two words too wide for the slot together break at the first blank
        { "Tine Suitcase       ", "Tine", "Suitcase       " },
        { "Slow Motion         ", "Slow", "Motion         " },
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

// The name lines as a musician reads them: no word cut at the slot's edge;
// a line that cannot fit ends with an ellipsis.
TEST (NameSlot, NamesAreCutAtAWordOrWithAnEllipsis)
{
    NameSlot slot (NameSlot::programMode, 0);
    slot.setBounds (0, 0, 58, 70);

    for (const char* name : { "Tine Suitcase       ", "Slow Motion         ", "Y Grand EQ 2        " })
    {
        slot.setNameLines (name);
        for (const auto& line : { slot.getNameLine1(), slot.getNameLine2() })
            EXPECT_LE (NameSlot::nameFont().getStringWidthFloat (line.trimEnd()), (float) NameSlot::nameLineWidth) << name;
    }

    slot.setProgram ("BS1:0001", "Tine Suitcase       ", 2, 0);
    saveRender (renderComponent (slot), "name_slot_tine_suitcase");

    // One word longer than the slot: the line ends with an ellipsis, drawn
    // inside the slot (the pixels right of the line's box stay as the
    // backdrop has them).
    slot.setProgram ("BS1:0002", "SuperSawLeadWideMono", 2, 0);
    const auto image = renderComponent (slot);
    saveRender (image, "name_slot_long_word");
    slot.setProgram ("BS1:0002", "", 2, 0);
    const auto blank = renderComponent (slot);
    for (int y = 16; y < 29; ++y)
        for (int x = 6 + NameSlot::nameLineWidth; x < 58; ++x)
            EXPECT_EQ (image.getPixelAt (x, y), blank.getPixelAt (x, y)) << x << "," << y;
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
