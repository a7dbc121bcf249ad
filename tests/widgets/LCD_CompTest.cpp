/*
 * Tests the LCD_Comp display. It checks the mouse codes a press gives by area and in hold mode,
 * and the number and typed-number state. It also checks placement, the category and sub-type
 * names, and rendering of each look. The tests use -1 for the framed look, 0 for the picture look
 * and 1 or 2 for the blue looks. Render checks count pixels near the text colours inside chosen
 * regions rather than comparing whole images. One test checks that a paint decodes only the sheet
 * tiles it shows and still matches a paint from the fully decoded sheet.
 */
#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "support/WidgetRender.h"
#include "widgets/LCD_Comp.h"
#include "widgets/SkinImages.h"
#include "widgets/SkinMarker.h"

namespace
{
int press (LCD_Comp& lcd, int x, int y)
{
    lcd.mouseDown (testsupport::mouseEventAt (lcd, { (float) x, (float) y }));
    // mouseDown sets mouseCode before it returns, so the code can be read right away.
    return lcd.mouseCode;
}

/** Pixels in the area whose colour is near the given one (text ink). */
int inkOf (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 60)
{
    int n = 0;
    // Clipping the area to the image lets callers pass regions that run past an edge.
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // Each channel must be strictly within tolerance. With amber at the default tolerance
            // of 60, the red channel 0xd0 = 208 accepts reds from 149 up to 255.
            if (std::abs (c.getRed() - colour.getRed()) < tolerance && std::abs (c.getGreen() - colour.getGreen()) < tolerance
                && std::abs (c.getBlue() - colour.getBlue()) < tolerance)
                ++n;
        }
    return n;
}

// white is the ink checked for the number and name. amber is the ink of the category and extra
// lines.
const juce::Colour white (0xffeeeeee), amber (0xffd0a304);
} // namespace

TEST (LCD_Comp, MouseCodesByAreaAndHoldMode)
{
    LCD_Comp lcd (-1, 212, 104);
    // The framed look ignores the requested 212 by 104.
    EXPECT_EQ (lcd.getWidth(), 216) << "the framed look keeps its own size";
    EXPECT_EQ (lcd.getHeight(), 48);

    int callbacks = 0;
    struct Counter : juce::ChangeListener
    {
        int* n;
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++*n; }
    } counter;
    counter.n = &callbacks;
    lcd.addChangeListener (&counter);

    // Each press maps an area to a code: (70, 10) gives 503, (10, 40) gives 502, and both (10, 10)
    // and (62, 32) give 501. The release below gives 506.
    EXPECT_EQ (press (lcd, 70, 10), 503);
    EXPECT_EQ (press (lcd, 10, 40), 502);
    EXPECT_EQ (press (lcd, 10, 10), 501);
    EXPECT_EQ (press (lcd, 62, 32), 501);
    lcd.mouseUp (testsupport::mouseEventAt (lcd, { 10.0f, 10.0f }));
    EXPECT_EQ (lcd.mouseCode, 506);

    lcd.holdMode = true;
    // In hold mode every press gives 507, wherever it lands.
    EXPECT_EQ (press (lcd, 10, 40), 507);
    EXPECT_EQ (press (lcd, 100, 5), 507);

    // the broadcasts coalesce; listeners read the latest code
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return callbacks > 0; }));
    EXPECT_EQ (lcd.mouseCode, 507);
    lcd.removeChangeListener (&counter);
}

TEST (LCD_Comp, NumberTypedNumberAndPlacement)
{
    LCD_Comp lcd (0, 280, 150);
    // The picture look places its panel at (34, 23) inside the 280 by 150 component.
    EXPECT_EQ (lcd.panelX, 34);
    EXPECT_EQ (lcd.panelY, 23);

    for (int n : { 0, -5 })
    {
        // Zero and negative numbers leave the number text empty.
        lcd.setDisplay (n, 1, 1, "Name", {}, {}, {});
        EXPECT_TRUE (lcd.numberText.isEmpty());
    }
    lcd.setNumber (1);
    EXPECT_EQ (lcd.numberText, "1");

    // Typing state sits alongside the shown number, and only setDisplay ends it.
    lcd.showTypedNumber (410);
    EXPECT_TRUE (lcd.typing);
    EXPECT_EQ (lcd.typedText, "410");
    lcd.setSubType (2);
    EXPECT_TRUE (lcd.typing) << "a sub-type does not end the typing";
    lcd.setDisplay (7, 1, 1, "Name", {}, {}, {});
    EXPECT_FALSE (lcd.typing);
    EXPECT_EQ (lcd.numberText, "7");

    lcd.setPositionAndScale (50, 34, 1.0f);
    EXPECT_EQ (lcd.getBounds(), juce::Rectangle<int> (50, 34, 280, 150));
    lcd.moveBy (10, 0);
    // Each moveBy offsets the position set by setPositionAndScale, so two moves of 10 give x 60,
    // not 70.
    lcd.moveBy (10, 0);
    EXPECT_EQ (lcd.getBounds(), juce::Rectangle<int> (60, 34, 280, 150)) << "moves do not add up";
    lcd.setTopLeft (50, 34);
    EXPECT_EQ (lcd.getPosition(), juce::Point<int> (60, 34)) << "the present position: nothing moves";
    // setTopLeft moves only when given a position other than the one already set, which is (50,
    // 34) here.
    lcd.setTopLeft (10, 10);
    EXPECT_EQ (lcd.getBounds(), juce::Rectangle<int> (10, 10, 280, 150));
}

TEST (LCD_Comp, CategoryTexts)
{
    struct Case
    {
        int category, subType;
        const char* category_, * sub;
    };
    // Category 0 shows dashes and category 15, which has no name, shows its number. An empty
    // sub-type string means that pair has no name.
    const Case cases[] = {
        { 1, 1, "PIANO", "German" },    { 11, 2, "GUITAR / BASS", "Electric" }, { 6, 3, "PAD", "" },
        { 13, 1, "MISC", "" },          { 0, 0, "-----------", "" },            { 4, 4, "ORGAN", "Pipe" },
        { 15, 1, "15", "" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (LCD_Comp::categoryName (c.category), c.category_);
        EXPECT_EQ (LCD_Comp::subTypeName (c.category, c.subType), c.sub);
    }
}

TEST (LCD_Comp, PictureLookShowsTheCategoryCellAndItsLines)
{
    LCD_Comp lcd (0, 280, 150);
    lcd.setDisplay (4097, 11, 2, "Steel Strings", "GUITAR / BASS", "Ch. 3", "Layered");
    auto image = testsupport::renderComponent (lcd);
    testsupport::saveRender (image, "lcd_style0_picture");

    const int px = lcd.panelX, py = lcd.panelY;
    // The marker colour at the panel's corner identifies which sheet tile was drawn.
    EXPECT_EQ (SkinMarker::indexOf (image.getPixelAt (px + 1, py + 1), SkinMarker::lcdSheet), 14 * 5 + 1);

    // the category line below the panel, line 3 above it, line 4 right-aligned below
    EXPECT_GT (inkOf (image, { px + 4, py + 104, 108, 13 }, amber), 20);
    EXPECT_GT (inkOf (image, { px + 4, py - 14, 60, 14 }, amber), 10);
    EXPECT_GT (inkOf (image, { px + 150, py + 104, 54, 14 }, amber), 10);
    EXPECT_EQ (inkOf (image, { px + 112, py + 104, 30, 14 }, amber, 30), 0) << "the gap between category line and line 4";

    // number and name on the name bar
    EXPECT_GT (inkOf (image, { px + 4, py + 27, 44, 24 }, white, 40), 10);
    EXPECT_GT (inkOf (image, { px + 50, py + 27, 150, 24 }, white, 40), 20);

    // no picture for a pair outside the sheet: only the black fill stays
    lcd.setDisplay (1, 22, 0, "X", {}, {}, {});
    image = testsupport::renderComponent (lcd);
    EXPECT_EQ (image.getPixelAt (px + 100, py + 10), juce::Colour (0xff000000));
}

TEST (LCD_Comp, APaintDecodesTheShownCellOfTheSheetAloneAndDrawsWhatTheWholeSheetDraws)
{
    juce::ImageCache::releaseUnusedImages(); // the sheet as a new process meets it

    LCD_Comp picture (0, 280, 150), blue (1, 212, 104);
    picture.setDisplay (5, 2, 3, "Wurly Bright", "E. PIANO", "Ch. 1", "");
    blue.setDisplay (7, 0, 0, "Warm Stack", {}, {}, {});
    const auto pictureAlone = testsupport::renderComponent (picture);
    const auto blueAlone = testsupport::renderComponent (blue);

    // The picture's cell and the blue field's cell: two of the sheet's 110 tiles.
    const auto sheet = SkinImages::get ("lcd_sheet");
    // Only the two tiles these displays show may have been decoded.
    EXPECT_EQ (SkinImages::countDecodedTiles (sheet), 2);
    EXPECT_EQ (SkinMarker::indexOf (pictureAlone.getPixelAt (picture.panelX + 1, picture.panelY + 1), SkinMarker::lcdSheet), 2 * 5 + 3);

    // With the whole sheet decoded the displays look the same.
    SkinImages::getDecoded ("lcd_sheet");
    EXPECT_TRUE (testsupport::sameImage (testsupport::renderComponent (picture), pictureAlone));
    EXPECT_TRUE (testsupport::sameImage (testsupport::renderComponent (blue), blueAlone));
}

TEST (LCD_Comp, BluePanelLooks)
{
    for (int style : { 1, 2 })
    {
        LCD_Comp lcd (style, 212, 104);
        lcd.setDisplay (12, 1, 1, "Evening Pad", "line 2", "line 3", "line 4");
        auto image = testsupport::renderComponent (lcd, juce::Colour (0xff191919));
        testsupport::saveRender (image, "lcd_style" + juce::String (style));

        // Both blue looks fill the top with the same blue.
        EXPECT_EQ (image.getPixelAt (100, 10), juce::Colour (0xff005cec)) << style;
        EXPECT_GT (inkOf (image, { 4, 27, 40, 24 }, white, 40), 5);
        EXPECT_GT (inkOf (image, { 50, 27, 150, 24 }, white, 40), 20);
        EXPECT_EQ (inkOf (image, { 0, 60, 212, 44 }, amber, 40), 0) << "no category or extra lines";
    }
}

TEST (LCD_Comp, FramedLookLaysOutItsLines)
{
    LCD_Comp lcd (-1, 216, 48);
    lcd.setDisplay (42, 0, 0, "Bright Keys", "KEYMAP", "Ch. 1", "USER");
    auto image = testsupport::renderComponent (lcd);
    testsupport::saveRender (image, "lcd_framed");

    const juce::Colour text (0xffe0e0e0);
    EXPECT_GT (inkOf (image, { 10, 3, 40, 14 }, text, 40), 5) << "number";
    EXPECT_GT (inkOf (image, { 62, 3, 108, 13 }, text, 40), 10) << "line 2";
    EXPECT_GT (inkOf (image, { 180, 2, 36, 14 }, text, 40), 5) << "line 3";
    EXPECT_GT (inkOf (image, { 150, 30, 50, 14 }, text, 40), 5) << "line 4, right-aligned";
    EXPECT_EQ (inkOf (image, { 125, 30, 20, 14 }, text, 40), 0);
    EXPECT_GT (inkOf (image, { 10, 32, 120, 16 }, white, 40), 20) << "name";

    // a typed number is drawn bold: more ink than the plain one
    const int plainInk = inkOf (image, { 10, 3, 40, 14 }, text, 40);
    lcd.showTypedNumber (42);
    image = testsupport::renderComponent (lcd);
    testsupport::saveRender (image, "lcd_framed_typing");
    EXPECT_GT (inkOf (image, { 10, 3, 40, 14 }, text, 40), plainInk);
}
