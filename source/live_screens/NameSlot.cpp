#include "live_screens/NameSlot.h"

#include "widgets/LCD_Comp.h"
#include "widgets/SkinImages.h"

namespace
{
constexpr int nameSheetCellWidth = 100, nameSheetCellHeight = 50;

// Between the caption box's edge and its text: the box's frame and corners.
constexpr int captionInset = 3;
} // namespace

NameSlot::NameSlot (int slotMode, int slotChannel)
    : channel (slotChannel),
      mode (slotMode),
      captionBackground (SkinImages::get ("mixer_caption_slot")),
      programBackground (SkinImages::get ("mixer_program_slot")),
      categorySheet (SkinImages::get ("category_icons"))
{
    setNameLines ("Standard Grand");
    setOpaque (true);
}

void NameSlot::setProgram (const juce::String& number, const juce::String& name, int newCategory, int newSubCategory)
{
    category = (juce::uint8) newCategory;
    subCategory = (juce::uint8) newSubCategory;
    numberText = number;
    setNameLines (name);
    repaint();
}

void NameSlot::setCategoryText (const juce::String& text)
{
    caption = text;
    repaint();
}

void NameSlot::setNameLines (const juce::String& name)
{
    const int n = name.length();
    const int firstBlank = name.indexOfChar (' ');

    if (n < 10 || firstBlank < 0)
    {
        nameLine1 = name;
        nameLine2 = {};
        return;
    }

    // A short first word ("Y", "EP") stays with the next one on line 1,
    // unless the two are too wide for the slot: a name is never cut mid-word
    // where a break at the blank would keep it whole.
    int split = firstBlank;

    if (firstBlank < 5)
    {
        const int next = name.indexOfChar (firstBlank + 1, ' ');

        if (next >= 0 && nameFont().getStringWidthFloat (name.substring (0, next)) <= (float) nameLineWidth)
            split = next;
    }

    nameLine1 = name.substring (0, split);
    nameLine2 = name.substring (split + 1); // to the end: an unpadded name keeps its last letter
}

juce::Font NameSlot::nameFont()
{
    return juce::Font ("Arial", 11.0f, juce::Font::plain);
}

void NameSlot::postProgramRequest()
{
    events.add (EventWords::build (requestKind, programContext, 0, channel, 0));
    sendChangeMessage();
}

//==============================================================================
void NameSlot::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void NameSlot::mouseUp (const juce::MouseEvent&)
{
    // Released anywhere after a press on the slot: the request still goes.
    pressed = false;
    repaint();
    postProgramRequest();
}

//==============================================================================
void NameSlot::paint (juce::Graphics& g)
{
    if (mode == captionMode)
        paintCaption (g);
    else
        paintProgram (g);
}

void NameSlot::paintCaption (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff191919));
    g.drawImageAt (captionBackground, 0, 0);
    g.setColour (juce::Colour (captionColour));
    g.setFont (juce::Font ("Arial", 10.0f, juce::Font::plain));
    // "GUITAR / BASS" is wider than the box: narrowed a little, then cut
    // with "...", always inside the box's frame.
    g.drawFittedText (caption, captionInset, 1, 58 - 2 * captionInset, 16, juce::Justification::centred, 1, 0.85f);
}

void NameSlot::paintProgram (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();

    g.fillAll (juce::Colour (0xff191919));
    g.drawImageAt (programBackground, 0, 0);

    if (pressed)
    {
        g.setColour (juce::Colours::black);
        g.drawLine (0.0f, 0.0f, (float) (w - 1), 0.0f);
        g.drawLine (0.0f, 0.0f, 0.0f, (float) h);
        g.setColour (juce::Colour (0xff777777));
        g.drawLine (0.0f, (float) (h - 1), (float) w, (float) (h - 1));
        g.drawLine ((float) (w - 1), 0.0f, (float) (w - 1), (float) (h - 1));
    }

    g.setColour (juce::Colour (numberColour));
    g.setFont (juce::Font ("Arial", 10.0f, juce::Font::plain));
    g.drawText (numberText, 6, 1, 60, 14, juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (nameColour));
    g.setFont (nameFont());
    g.drawText (nameLine1.trimEnd(), 6, 16, nameLineWidth, 13, juce::Justification::centredLeft, true);
    g.drawText (nameLine2.trimEnd(), 6, 27, nameLineWidth, 13, juce::Justification::centredLeft, true);

    const int index = LCD_Comp::categoryIconIndex (category, subCategory);
    const int sx = index / 128 * nameSheetCellWidth, sy = index % 128 * nameSheetCellHeight;

    // a pair outside the sheet has no picture
    if (sx + nameSheetCellWidth <= categorySheet.getWidth() && sy + nameSheetCellHeight <= categorySheet.getHeight())
        g.drawImage (categorySheet, 5, 42, 50, 25, sx, sy, nameSheetCellWidth, nameSheetCellHeight);
}
