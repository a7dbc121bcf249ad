/*
 * Holds an integer position, and in some looks a low to high range, that the user changes by
 * pressing, dragging or turning the wheel. setBoundsAndStyle comes first: it picks the look, loads
 * the cap and thumb pictures for the image look and sets the flat look's 0 to 127 limits. Changes
 * go through setPosition, setPositionClamped or moveRange, which store the value and call
 * notifyChange. A press arms a drag and records an anchor, and mouseDrag turns the pixels moved
 * into positions.
 */
#include "widgets/LscrollClass.h"

#include "widgets/SkinImages.h"

LscrollClass::LscrollClass()
{
    setOpaque (true);
}

LscrollClass::~LscrollClass() = default;

int LscrollClass::barLength() const
{
    return orientation == vertical ? getHeight() : getWidth();
}

void LscrollClass::setBoundsAndStyle (int x, int y, int w, int h, int newStyle, int newOrientation)
{
    orientation = newOrientation;
    style = newStyle;
    bx = (float) x;
    by = (float) y;
    bw = (float) w;
    bh = (float) h;
    setBounds (x, y, w, h);

    if (style == imageStyle)
    {
        const bool isVertical = orientation == vertical;
        firstCap = SkinImages::get (isVertical ? "scroll_cap_top" : "scroll_cap_left");
        secondCap = SkinImages::get (isVertical ? "scroll_cap_bottom" : "scroll_cap_right");
        thumb = SkinImages::get (isVertical ? "scroll_thumb_v" : "scroll_thumb_h");
        capLength = isVertical ? firstCap.getHeight() : firstCap.getWidth();
        thumbLength = isVertical ? thumb.getHeight() : thumb.getWidth();
    }
    else if (style == flatStyle)
    {
        // The flat look has no caps and a fixed range of 0 to 127, the same scale paintFlatStyle
        // draws with.
        capLength = 0;
        backgroundColour = 0xff000000;
        frameColour = 0x88555555;
        barColour = 0x55cccccc;
        minimum = 0;
        maximum = 127;
    }
}

void LscrollClass::setPosition (int v)
{
    // Clamped to 0..maximum, not to minimum; a value that clamps to the current one returns
    // without repaint or notice.
    v = juce::jlimit (0, maximum, v);
    if (v == position)
        return;
    position = v;
    if (style != stripStyle)
        repaint();
    notifyChange();
}

void LscrollClass::setPositionClamped (int v)
{
    // The equality test uses the raw value, and the stored one is clamped to minimum..maximum;
    // nothing is repainted here.
    if (v == position)
        return;
    position = juce::jlimit (minimum, maximum, v);
    notifyChange();
}

void LscrollClass::scrollBy (int delta)
{
    setPosition (juce::jlimit (0, maximum, position + delta));
}

void LscrollClass::moveRange (int high)
{
    if (high == rangeHigh)
        return;
    // The range keeps its width and its low end stays at 0 or above: with 20..50 and maximum 127,
    // a high of 10 becomes 30 with low 0, and 200 becomes 127 with low 97.
    const int width = rangeHigh - rangeLow;
    high = juce::jlimit (width, juce::jmax (width, maximum), high);
    rangeHigh = high;
    rangeLow = high - width;
    notifyChange();
}

void LscrollClass::setRangeValues (int low, int high)
{
    rangeLow = low;
    rangeHigh = high;
    if (style != stripStyle)
        repaint();
}

void LscrollClass::notifyChange()
{
    sendChangeMessage();
}

int LscrollClass::thumbOffset() const
{
    if (maximum <= 0)
        return capLength;
    // Thumb travel is the bar less the thumb and both caps: a 200-pixel bar, 10-pixel caps, a
    // 20-pixel thumb, maximum 100 and position 50 give 10 + 50 * 160 / 100 = 90.
    return capLength + position * (barLength() - thumbLength - 2 * capLength) / maximum;
}

juce::Image LscrollClass::buildVerticalTrack() const
{
    const int trackLength = getHeight() - 2 * capLength;
    // The track spans the bar between the caps and is at least one pixel each way, as an image
    // cannot be empty.
    juce::Image track (juce::Image::ARGB, juce::jmax (1, thumb.getWidth()), juce::jmax (1, trackLength), true);
    juce::Graphics g (track);
    g.setColour (juce::Colours::black);
    g.drawRect (track.getBounds(), 1);
    g.setColour (juce::Colour (0x55555555));
    g.fillRect (track.getBounds().reduced (1));
    if (maximum > 0)
        g.drawImageAt (thumb, 0, (int) ((juce::int64) position * (trackLength - thumbLength) / maximum));
    return track;
}

juce::Image LscrollClass::buildHorizontalTrack() const
{
    const int trackLength = getWidth() - 2 * capLength;
    juce::Image track (juce::Image::ARGB, juce::jmax (1, trackLength), juce::jmax (1, thumb.getHeight()), true);
    juce::Graphics g (track);
    g.fillAll (juce::Colour (0xff808080));
    if (maximum > 0)
        g.drawImageAt (thumb, (int) ((juce::int64) position * (trackLength - thumbLength) / maximum), 0);
    return track;
}

void LscrollClass::paintImageStyle (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    if (orientation == vertical)
    {
        g.drawImage (firstCap, 0, 0, w, capLength, 0, 0, firstCap.getWidth(), firstCap.getHeight());
        g.drawImage (secondCap, 0, h - capLength, w, capLength, 0, 0, secondCap.getWidth(), secondCap.getHeight());
        const auto track = buildVerticalTrack();
        g.drawImage (track, 0, capLength, w, track.getHeight(), 0, 0, track.getWidth(), track.getHeight());
    }
    else
    {
        g.drawImageAt (firstCap, 0, 0);
        g.drawImageAt (secondCap, w - capLength, 0);
        g.drawImageAt (buildHorizontalTrack(), capLength, 0);
    }
}

void LscrollClass::paintFlatStyle (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // The flat look maps 0..127 onto the height with higher values nearer the top: at 254 pixels k
    // is 2, so the range 27..127 fills rows 0 to 200.
    const float k = (float) h / 127.0f;
    const int top = (int) ((float) (maximum - rangeHigh) * k);
    const int bottom = (int) ((float) (maximum - rangeLow) * k);
    g.setColour (juce::Colour (backgroundColour));
    g.fillAll();
    g.setColour (juce::Colour (frameColour));
    g.drawRect (0, 0, w, h, 2);
    g.setColour (juce::Colour (barColour));
    g.fillRect (0, top, w, bottom - top);
}

void LscrollClass::paintStripStyle (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0x22000000));
    g.fillRoundedRectangle (area, 10.0f);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (area, 10.0f, 1.0f);

    // A switch between pages shows which pages there are and which is shown.
    if (mode != segmentMode || segmentNames.isEmpty())
        return;

    const float segment = area.getWidth() / (float) segmentNames.size();
    g.setFont (juce::Font ("Arial", 13.0f, juce::Font::bold));

    for (int i = 0; i < segmentNames.size(); ++i)
    {
        const auto box = juce::Rectangle<float> (area.getX() + segment * (float) i, area.getY(), segment, area.getHeight()).reduced (3.0f);
        const bool current = i == position;
        g.setColour (juce::Colour (current ? 0xff2f6db5 : 0xff2a2a2a));
        g.fillRoundedRectangle (box, 8.0f);
        g.setColour (juce::Colour (current ? 0xffffffff : 0xffaaaaaa));
        g.drawFittedText (segmentNames[i], box.toNearestInt(), juce::Justification::centred, 1);
    }
}

void LscrollClass::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff191919));
    if (style == stripStyle)
        paintStripStyle (g);
    else if (style == imageStyle)
        paintImageStyle (g);
    else if (style == flatStyle)
        paintFlatStyle (g);
}

void LscrollClass::mouseDown (const juce::MouseEvent& e)
{
    dragArmed = false;

    // With two segments a press flips between them; with more, a press only arms the drag, which
    // picks the segment under the pointer.
    if (mode == segmentMode)
    {
        if (maximum == 1)
            setPositionClamped (position == 0 ? 1 : 0);
        else
            dragArmed = true;
        return;
    }

    pressX = e.x;
    pressY = e.y;

    if (style == flatStyle)
    {
        // The flat drag starts from the range's high end, kept in position; the strip drag below
        // keeps its start in rangeHigh instead.
        position = rangeHigh;
        dragArmed = true;
        return;
    }
    if (style == stripStyle)
    {
        rangeHigh = position;
        dragArmed = true;
        return;
    }

    lastAction = actionChanged;
    const int w = getWidth(), h = getHeight();
    const int t = thumbOffset();
    // The end zones are squares as deep as the bar is thick; vertical ends page by pageStep,
    // horizontal ends step by 1, and a press between an end and the thumb pages toward the press.
    if (orientation == vertical)
    {
        if (e.y < w)
            scrollBy (-pageStep);
        else if (e.y > h - w)
            scrollBy (pageStep);
        else if (e.y < t)
            scrollBy (-pageStep);
        else if (e.y > t + thumbLength)
            scrollBy (pageStep);
        else
            dragArmed = true;
    }
    else
    {
        if (e.x < h)
            scrollBy (-1);
        else if (e.x > w - h)
            scrollBy (1);
        else if (e.x < t)
            scrollBy (-pageStep);
        else if (e.x > t + thumbLength)
            scrollBy (pageStep);
        else
            dragArmed = true;
    }
}

int LscrollClass::stepsFor (int pixels, float length) const
{
    // pixels / (length / maximum), multiplied out so that a whole number of
    // steps is not lost to rounding (60 pixels of a 600-pixel bar over 1300 is 130)
    return length > 0.0f ? (int) ((float) ((juce::int64) pixels * maximum) / length) : 0;
}

void LscrollClass::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragArmed || maximum <= 0)
        return;
    lastAction = actionChanged;
    const float w = (float) getWidth(), h = (float) getHeight();

    if (style == flatStyle)
    {
        // Dragging down lowers the range: the offset is taken from the high end stored at the
        // press.
        moveRange (position - stepsFor (e.y - pressY, h));
    }
    else if (style == stripStyle)
    {
        if (orientation == vertical)
        {
            // Above the strip each drag event steps back by one; elsewhere the offset is added to
            // the position stored at the press.
            if (e.y < 0)
                setPositionClamped (position - 1);
            else
                setPositionClamped (rangeHigh + stepsFor (e.y - pressY, h));
        }
        else if (mode == segmentMode)
        {
            // Each segment is an equal cell: 300 pixels over maximum 2 gives cells of 100, so x
            // 250 picks segment 2; rangeHigh holds the last pick, so moving within a cell sends
            // nothing.
            const int cell = juce::jmax (1, getWidth() / (maximum + 1));
            const int v = juce::jlimit (0, maximum, e.x / cell);
            if (v != rangeHigh)
            {
                setPositionClamped (v);
                rangeHigh = v;
            }
        }
        else
        {
            if (e.x < 0)
                setPositionClamped (position - 1);
            else
                setPositionClamped (rangeHigh + stepsFor (e.x - pressX, w));
        }
    }
    else if (style == imageStyle)
    {
        const int along = orientation == vertical ? e.y : e.x;
        // The thumb is centred under the pointer: with 1.6 pixels per position, 10-pixel caps and
        // a 20-pixel thumb, a pointer at 100 gives (100 - 10 - 10) / 1.6 = 50.
        const float perStep = (float) (barLength() - thumbLength - 2 * capLength) / (float) maximum;
        if (perStep > 0.0f)
            setPosition ((int) ((float) (along - thumbLength / 2 - capLength) / perStep));
    }
}

void LscrollClass::mouseUp (const juce::MouseEvent&)
{
    if (mode == segmentMode)
        return;
    // Every press outside segment mode ends with a release notice, even one that only paged.
    lastAction = actionReleased;
    notifyChange();
}

void LscrollClass::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    lastAction = actionChanged;
    if (wheel.deltaY > 0.0f)
        scrollBy (wheelStep);
    else if (wheel.deltaY < 0.0f)
        scrollBy (-wheelStep);
}
