/*
 * Builds the arrangement preview pane. readPrograms pulls the sixteen program numbers out of a
 * single-program state chunk. showPrograms turns them into each channel's number text, name and
 * category from the program bank. paint draws the title, a framed row per channel with its
 * category icon cut from a sprite sheet, and then the texts over them. The pane starts hidden;
 * setTitle shows or hides it, and while it is hidden paint fills only the background.
 */
#include "librarian/LibPreview.h"

#include "object_model/ObjProgramBankClass.h"
#include "processor/PlugBank.h"
#include "widgets/LCD_Comp.h"
#include "widgets/SkinImages.h"

namespace
{
constexpr int previewIconWidth = 100, previewIconHeight = 50;
constexpr int previewRowPitch = 30;
constexpr int previewTextMargin = 6;
} // namespace

LibPreview::LibPreview()
    : iconSheet (SkinImages::get ("category_icons"))
{
    // All five per-channel arrays get sixteen entries here, so set() in showPrograms and the
    // indexing in paint always land on an existing slot; the labels run from "1." to "16.".
    for (int i = 0; i < numChannels; ++i)
    {
        channelLabels.add (juce::String (i + 1) + ".");
        programNumbers.add ({});
        programNames.add ({});
        categories.add (0);
        subCategories.add (0);
    }
}

LibPreview::~LibPreview() = default;

void LibPreview::setTitle (const juce::String& newTitle, bool hide)
{
    if (hide)
    {
        hidden = true;
        setVisible (false);
        return;
    }

    hidden = false;
    title = newTitle;

    // setVisible (true) repaints by itself, but a pane that is already showing needs an explicit
    // repaint for the new title to appear.
    if (isVisible())
        repaint();
    else
        setVisible (true);
}

juce::Array<int> LibPreview::readPrograms (const juce::MemoryBlock& state)
{
    juce::Array<int> programs;

    // A chunk that is too short or has the wrong tag gives an empty array, and showPrograms then
    // reads program 0 for every channel, because an index past the end of a juce::Array yields 0.
    if (state.getSize() < (size_t) PlugBank::programChunkSize
        || std::memcmp (state.getData(), PlugBank::programChunkTag, (size_t) PlugBank::programChunkTagSize) != 0)
        return programs;

    const auto* record = static_cast<const juce::uint8*> (state.getData()) + PlugBank::programChunkHeaderSize;

    // Each program is two bytes, high byte first, with channel i at firstProgramOffset + 2 * i;
    // bytes 0x01 and 0x2C give 1 * 256 + 44 = 300.
    for (int i = 0; i < numChannels; ++i)
        programs.add (record[PlugBank::firstProgramOffset + 2 * i] * 256 + record[PlugBank::firstProgramOffset + 2 * i + 1]);

    return programs;
}

void LibPreview::showPrograms (const juce::Array<int>& programs, const ObjProgramBankClass& bank)
{
    for (int i = 0; i < numChannels; ++i)
    {
        const int p = programs[i];
        // Numbers shorter than four digits are padded with zeros (7 becomes "0007"); longer ones
        // stay as they are.
        programNumbers.set (i, juce::String (p).paddedLeft ('0', 4));
        programNames.set (i, bank.getProgramName (p));
        categories.set (i, bank.getCategory (p));
        subCategories.set (i, bank.getSubCategory (p));
    }
}

void LibPreview::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff373535));

    if (hidden)
        return;

    const int w = getWidth();
    const auto font = juce::Font ("Arial", 16.0f, juce::Font::plain);
    g.setFont (font);

    g.setColour (juce::Colour (0xffffffff));
    // Texts end inside the pane, so one too long shows its ellipsis.
    const auto textWidth = [w] (int x) { return juce::jmax (0, w - x - previewTextMargin); };
    g.drawText (title, 12, 2, textWidth (12), 30, juce::Justification::centredLeft, true);

    for (int i = 0; i < numChannels; ++i)
    {
        g.setColour (juce::Colour (0xff7b7f94));
        g.drawRect (0, previewRowPitch * i + 32, w, 26, 1);

        const int index = LCD_Comp::categoryIconIndex (categories[i], subCategories[i]);
        // The sheet is read in columns of 128 cells, so index 130 lands in column 1 (x 100) and
        // row 2 (y 100).
        const int sx = index / 128 * previewIconWidth, sy = index % 128 * previewIconHeight;

        // The icon is drawn only when its whole cell lies on the sheet, so a negative index or an
        // empty sheet draws nothing.
        if (sx >= 0 && sy >= 0 && sx + previewIconWidth <= iconSheet.getWidth() && sy + previewIconHeight <= iconSheet.getHeight())
            g.drawImage (iconSheet, 36, previewRowPitch * i + 33, 50, 25, sx, sy, previewIconWidth, previewIconHeight);
    }

    for (int j = 0; j < numChannels; ++j)
    {
        const int y = previewRowPitch * j + 30;

        g.setColour (juce::Colour (0xffeeeeee));
        g.drawText (channelLabels[j], 6, y, 20, 30, juce::Justification::centredRight, true);
        g.setColour (juce::Colour (0xddeeeeee));
        g.drawText (programNumbers[j], 96, y, textWidth (96), 30, juce::Justification::centredLeft, true);
        g.setColour (juce::Colour (0xffeeeeee));
        g.drawText (programNames[j], 138, y, textWidth (138), 30, juce::Justification::centredLeft, true);
    }
}
