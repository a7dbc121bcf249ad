/*
 * Paints a card list: a black fill, then one card for each row that is both visible and listed,
 * then the base class's scroll strip. Each card's number comes from ids at topRow plus its visible
 * index. The subclass hooks supply the right-aligned text, its colour, the description and the
 * picture.
 */
#include "widgets/ObjectCardGrid.h"

#include "object_model/ObjectBank.h"
#include "widgets/SkinImages.h"

ObjectCardGrid::ObjectCardGrid()
    : selectedRowImage (SkinImages::get ("row_card_selected")),
      rowImage (SkinImages::get ("row_card"))
{
}

void ObjectCardGrid::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));

    // paintableRows stops at the last listed row below topRow, so paintCard's unchecked read of
    // ids never runs past the list.
    const int rows = paintableRows();
    for (int i = 0; i < rows; ++i)
        paintCard (g, i);

    paintScrollStrip (g);
}

void ObjectCardGrid::paintCard (juce::Graphics& g, int i)
{
    auto* listed = listedBank();
    const int y = i * rowHeight;
    const int r = topRow + i;
    const int id = ids.getUnchecked (r);
    const bool selected = r == selectedRow;
    const auto weight = selected ? juce::Font::bold : juce::Font::plain;
    const int w = columnWidth (0);

    g.setColour (juce::Colour (0xff555555));
    g.drawRect (0, y, rowsWidth(), 1, 1);

    g.setOpacity (1.0f);
    g.drawImageAt (selected ? selectedRowImage : rowImage, 0, y);

    // Every text and the picture are placed from this baseline. With setRowLayout's idFontSize of
    // 14, card 0's baseline is 17.
    const int baseline = y + 3 + idFontSize;

    g.setFont (juce::Font ("Arial", (float) idFontSize, weight));
    g.setColour (juce::Colour (0xffecb613));
    g.drawSingleLineText (juce::String (id), 7, baseline);

    g.setFont (juce::Font ("Arial", (float) nameFontSize, weight));
    g.setColour (juce::Colour (selected ? selectedNameColour : nameColour));
    // The name starts 66 pixels past column 0's width. With no bank the name is left empty.
    g.drawSingleLineText (listed != nullptr ? listed->getObjectName (id) : juce::String(), w + 66, baseline);

    g.setFont (juce::Font ("Arial", (float) categoryFontSize, weight));
    g.setColour (juce::Colour (cardSideColour (selected)));
    g.drawText (cardSideText (id), 0, baseline - 6, listWidth - 8, 20, juce::Justification::bottomRight, true);

    g.setFont (juce::Font ("Arial", 10.0f, juce::Font::plain));
    g.setColour (juce::Colour (0xffdddddd));
    g.drawText (cardDescription (id), 6, baseline + 10, 280, 26, juce::Justification::centredLeft, true);

    drawCardPicture (g, id, w + 10, baseline - 12);
}
