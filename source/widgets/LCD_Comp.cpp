/*
 * Draws the display of the current object in one of four looks and turns presses on it into codes
 * for its owner. Setters store the number, name, category, sub-type and extra lines, clear the
 * typed-number state where they do, and repaint. paint then branches on style: paintFramed for -1,
 * paintPanel for the others. Both painters multiply every coordinate by scale, which
 * setPositionAndScale sets together with the bounds. A press or release sets mouseCode and sends a
 * change message, which the owner answers by reading mouseCode.
 */
#include "widgets/LCD_Comp.h"

#include "object_model/ObjectBank.h"
#include "widgets/SkinImages.h"

namespace
{
constexpr int panelWidth = 212, panelHeight = 104;
constexpr int sheetCellWidth = 424, sheetCellHeight = 208;
constexpr juce::uint32 lineColour = 0xffd0a304;
} // namespace

// The framed look ignores the given size and is always 216 by 48; the 212 by 104 panel is centred
// in the base size, so 232 by 120 puts it at 10, 8.
LCD_Comp::LCD_Comp (int lookStyle, int width, int height)
    : style (lookStyle),
      baseWidth (lookStyle == -1 ? 216 : width),
      baseHeight (lookStyle == -1 ? 48 : height)
{
    panelX = (baseWidth - panelWidth) / 2;
    panelY = (baseHeight - panelHeight) / 2;
    setSize (baseWidth, baseHeight);
}

LCD_Comp::~LCD_Comp() = default;

const juce::Image& LCD_Comp::getSheet()
{
    // The sheet is large: a display that is built but never shown does not
    // pay for decoding it.
    if (! sheetLoaded)
    {
        // Looks 0, 1 and 2 share the sheet picture; any other look, such as the framed -1, loads
        // the frame picture.
        const bool usesSheet = style == 0 || style == 1 || style == 2;
        sheet = SkinImages::get (usesSheet ? "lcd_sheet" : "lcd_frame");
        sheetLoaded = true;
    }

    return sheet;
}

//==============================================================================
void LCD_Comp::storeNumber (int newNumber)
{
    number = newNumber;
    numberText = number < 1 ? juce::String() : juce::String (number);
}

void LCD_Comp::setDisplay (int newNumber, int newCategory, int newSubType, const juce::String& newName,
                           const juce::String& newLine2, const juce::String& newLine3, const juce::String& newLine4)
{
    // Clearing typing makes the stored number, not the typed digits, show at the next paint.
    typing = false;
    storeNumber (newNumber);
    category = newCategory;
    subType = newSubType;
    name = newName;
    line2 = newLine2;
    line3 = newLine3;
    line4 = newLine4;
    repaint();
}

void LCD_Comp::setName (const juce::String& text)
{
    typing = false;
    name = text;
    repaint();
}

void LCD_Comp::setNumber (int newNumber)
{
    typing = false;
    storeNumber (newNumber);
    repaint();
}

void LCD_Comp::showTypedNumber (int typedNumber)
{
    // Typed digits replace the stored number on screen until a setter other than setSubType clears
    // typing.
    typing = true;
    typedText = juce::String (typedNumber);
    repaint();
}

void LCD_Comp::setCategoryAndLine (int newCategory, const juce::String& newLine2)
{
    typing = false;
    category = newCategory;
    line2 = newLine2;
    repaint();
}

void LCD_Comp::setSubType (int newSubType)
{
    subType = newSubType;
    repaint();
}

void LCD_Comp::setPositionAndScale (int x, int y, float newScale)
{
    posX = x;
    posY = y;
    // The size is the base size times the scale, so 216 by 48 at 1.5 gives 324 by 72; paint scales
    // its coordinates by the same factor.
    setBounds (x, y, (int) ((float) baseWidth * newScale), (int) ((float) baseHeight * newScale));
    scale = newScale;
    repaint();
}

void LCD_Comp::moveBy (int dx, int dy)
{
    // The offset is taken from posX and posY, which this does not change, so each call moves
    // relative to the place last set by setPositionAndScale or setTopLeft, not to the previous
    // moveBy.
    setBounds (posX + dx, posY + dy, (int) ((float) baseWidth * scale), (int) ((float) baseHeight * scale));
}

void LCD_Comp::setTopLeft (int x, int y)
{
    if (x == posX && y == posY)
        return;

    posX = x;
    posY = y;
    setTopLeftPosition (x, y);
}

//==============================================================================
juce::String LCD_Comp::categoryName (int categoryCode)
{
    return ObjectBank::getProgramCategoryName (categoryCode);
}

juce::String LCD_Comp::subTypeName (int categoryCode, int subTypeCode)
{
    return ObjectBank::getProgramSubCategoryName (categoryCode, subTypeCode);
}

int LCD_Comp::categoryIconIndex (int categoryCode, int sub)
{
    // An index packs column times 128 plus row, and paintPanel splits it back with / 128 and %
    // 128; category 1 with sub-type 3 gives at (1, 2) = 130, column 1, row 2.
    auto at = [] (int column, int row)
    { return column * 128 + row; };

    switch (categoryCode)
    {
        case 0:
            return at (0, 0);
        case 1:
        case 4:
            // Sub-types 2 to 4 take rows 1 to 3; every other sub-type takes row 0.
            return at (categoryCode, sub >= 2 && sub <= 4 ? sub - 1 : 0);
        case 2:
            return at (2, sub >= 0 && sub <= 3 ? sub : 0);
        case 3:
            return at (3, sub == 2 ? 1 : 0);
        case 5:
            return at (9, sub == 1 ? 1 : 0);
        case 6:
            return at (6, 0);
        case 7:
            return at (sub == 2 ? 5 : (sub == 3 ? 8 : 7), 0);
        case 8:
            return at (10, 0);
        case 9:
            return at (12, 0);
        case 10:
            return at (19, 0);
        case 11:
            // Sub-type 2 gives column 14, row 1 (index 1793); sub-type 1 gives column 13, row 1;
            // the rest column 13, row 0.
            return at (sub == 2 ? 14 : 13, sub == 1 || sub == 2 ? 1 : 0);
        case 12:
            return at (sub == 2 ? 16 : 15, 0);
        case 13:
            return at (20, 0);
        default:
            return at (categoryCode, sub);
    }
}

//==============================================================================
void LCD_Comp::mouseDown (const juce::MouseEvent& e)
{
    // Regions are unscaled units times the scale, and hold mode overrides them all: at scale 2 a
    // press at 150, 40 is not below 64 but is right of 124, so it gives upperPressed.
    if (holdMode)
        mouseCode = holdPressed;
    else if ((float) e.y > 32.0f * scale)
        mouseCode = lowerPressed;
    else if ((float) e.x > 62.0f * scale)
        mouseCode = upperPressed;
    else
        mouseCode = numberPressed;

    sendChangeMessage();
}

void LCD_Comp::mouseUp (const juce::MouseEvent&)
{
    mouseCode = released;
    sendChangeMessage();
}

//==============================================================================
juce::Font LCD_Comp::nameFont() const
{
    return juce::Font (typeface, 17.0f * scale, juce::Font::bold);
}

void LCD_Comp::drawText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::uint32 colour,
                         float x, float y, float w, float h, juce::Justification justification)
{
    g.setFont (font);
    g.setColour (juce::Colour (colour));
    // Text too long for its box is cut and ended with an ellipsis.
    g.drawText (text, juce::Rectangle<float> (x, y, w, h), justification, true);
}

void LCD_Comp::paint (juce::Graphics& g)
{
    if (style == -1)
        paintFramed (g);
    else
        paintPanel (g);
}

void LCD_Comp::paintFramed (juce::Graphics& g)
{
    const float s = scale;
    const auto top = juce::Justification::topLeft;

    g.fillAll (juce::Colour (0xffffffff));
    const auto& art = getSheet();
    g.drawImage (art, 0, 0, (int) (216.0f * s), (int) (48.0f * s), 0, 0, art.getWidth(), art.getHeight());

    drawText (g, typing ? typedText : numberText, juce::Font ("Arial", 14.0f * s, typing ? juce::Font::bold : juce::Font::plain),
              0xffe0e0e0, 10.0f * s, 3.0f * s, 130.0f * s, 14.0f * s, top);
    drawText (g, line2, juce::Font ("Arial", 12.0f * s, juce::Font::plain), 0xffe0e0e0, 62.0f * s, 3.0f * s, 108.0f * s, 13.0f * s, top);
    drawText (g, line3, juce::Font ("Arial", 12.0f * s, juce::Font::plain), 0xffe0e0e0, (float) line3Column * s, 2.0f * s, 130.0f * s, 14.0f * s, top);
    drawText (g, line4, juce::Font ("Arial", 12.0f * s, juce::Font::plain), 0xffe0e0e0, 0.0f, 30.0f * s, 200.0f * s, 14.0f * s, juce::Justification::topRight);

    // The name's line ends above the card's bottom frame, so that its
    // descenders are drawn whole.
    const float w = (float) baseWidth * s, h = (float) baseHeight * s;
    const auto font = nameFont();
    // At scale 1 the card is 48 high and the font 17, so the name's box starts at 29.
    drawText (g, name, font, 0xffeeeeee, 10.0f * s, h - 2.0f * s - font.getHeight(), 200.0f * s, font.getHeight(), top);

    g.setColour (juce::Colour (0xff1d1d1d));
    g.drawLine (0.0f, h, w, h, 1.0f);
    g.drawLine (w, 0.0f, w, h, 1.0f);
}

void LCD_Comp::paintPanel (juce::Graphics& g)
{
    const float s = scale;
    const auto px = (float) panelX, py = (float) panelY;
    const auto top = juce::Justification::topLeft;
    const int destW = (int) ((float) panelWidth * s), destH = (int) ((float) panelHeight * s);

    if (style != 2)
        g.fillAll (juce::Colour (0xff000000));

    const auto& art = getSheet();

    if (style == 0)
    {
        const int index = categoryIconIndex (category, subType);
        const int column = index / 128, row = index % 128;
        // Sheet cells are 424 by 208, twice the panel size, and are drawn down to the panel area.
        const int sx = column * sheetCellWidth, sy = row * sheetCellHeight;

        // a pair outside the sheet has no picture
        if (column >= 0 && row >= 0 && sx + sheetCellWidth <= art.getWidth() && sy + sheetCellHeight <= art.getHeight())
            g.drawImage (art, panelX, panelY, destW, destH, sx, sy, sheetCellWidth, sheetCellHeight);
    }
    else
    {
        // Looks 1 and 2 take the panel-sized region at 0, 104 of their picture.
        g.drawImage (art, panelX, panelY, destW, destH, 0, panelHeight, panelWidth, panelHeight);
    }

    // name bar
    g.setColour (juce::Colour (0xe51f1c26));
    // The bar's top is 5 unscaled pixels above scaled row 32, where name and number are drawn; its
    // outline sits one pixel further out.
    g.fillRect (juce::Rectangle<float> (px, py + 32.0f * s - 5.0f, 212.0f * s, 24.0f * s));
    g.setColour (juce::Colour (0x991f1c26));
    g.drawRect (juce::Rectangle<float> (px, py + 32.0f * s - 6.0f, 212.0f * s, 24.0f * s + 2.0f), 1.0f);

    if (style == 0)
    {
        const auto plain = juce::Font ("Arial", 12.0f * s, juce::Font::plain);
        // The sub-type name follows after ": " only when it is not empty; otherwise the category
        // name stands alone.
        auto categoryLine = categoryName (category);
        const auto sub = subTypeName (category, subType);
        if (sub.isNotEmpty())
            categoryLine << ": " << sub;

        drawText (g, categoryLine, plain, lineColour, (px + 4.0f) * s, (py + 104.0f) * s, 108.0f * s, 13.0f * s, top);
        drawText (g, line3, plain, lineColour, (px + 4.0f) * s, (py - 14.0f) * s, 130.0f * s, 14.0f * s, top);
        drawText (g, line4, plain, lineColour, px * s, (py + 104.0f) * s, 204.0f * s, 14.0f * s, juce::Justification::topRight);
    }

    // Look 2 scales only the 40, not the panel offset and the 10; the other looks scale the whole
    // sum.
    const float nameX = style == 2 ? px + 10.0f + 40.0f * s : (px + 50.0f) * s;
    drawText (g, name, nameFont(), 0xffeeeeee, nameX, (py + 32.0f) * s, 200.0f * s, 12.0f * s, top);
    // The number shares the name's font and row at the left of the bar, and shows the typed digits
    // while typing.
    drawText (g, typing ? typedText : numberText, nameFont(), 0xffe0e0e0, (px + 4.0f) * s, (py + 32.0f) * s, 130.0f * s, 12.0f * s, top);
}
