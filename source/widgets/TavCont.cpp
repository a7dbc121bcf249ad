/*
 * Holds one parameter control's value, range, address and style, and routes every change through
 * one clamp-and-store path: storeValue recomputes the knob frame or fader position and repaints.
 * setup and setSendAddress fill in range, format and instrument address; setBoundsAndStyle then
 * picks the style's colours, range geometry and pictures and sets the first bounds, and setScale
 * rescales later. User changes also queue an event word on events, broadcast a change and send the
 * value through the engine. A press chooses click-step, popup or drag by style and range size, and
 * paint draws the style's pictures, the value text and the label strip.
 */
#include "widgets/TavCont.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "widgets/SkinImages.h"

namespace
{
bool isListBox (int style) noexcept { return style == TavCont::listStyle || style == TavCont::knobListStyle; }
bool isLed (int style) noexcept { return style == TavCont::ledStyle || style == TavCont::ledBelowStyle; }
bool isSwitch (int style) noexcept { return style == TavCont::abSwitchStyle || style == TavCont::prePostSwitchStyle; }

// sends whose fifth byte the instrument reads from a second message
bool pairedSendSetsA4 (int a2, int a3, int a4) noexcept
{
    // Only page-3 sends (a2 == 3) whose fifth byte is 0 qualify; for these the second message in
    // sendParameter carries 1 in place of a4.
    if (a2 != 3 || a4 != 0)
        return false;
    for (int code : { 3, 4, 5, 6, 7, 8, 12, 13, 14, 15, 16 })
        if (a3 == code)
            return true;
    return false;
}
} // namespace

// engine may be null: the value text then falls back to the plain number, knob and fader caps are
// not drawn and nothing is sent.
TavCont::TavCont (MidiCntrState* engineToUse)
    : engine (engineToUse)
{
}

TavCont::~TavCont() = default;

//==============================================================================
void TavCont::setup (int number, const juce::String& labelText, int minimumValue, int maximumValue, int format)
{
    // The value starts at the minimum; no style or geometry is set here, so setBoundsAndStyle
    // follows.
    parameterNumber = number;
    label = labelText;
    minimum = minimumValue;
    maximum = maximumValue;
    formatId = format;
    value = minimumValue;
}

void TavCont::setSendAddress (int address0, int page, int channelIndex, int address1, int address2, int address3,
                              int address4)
{
    // The casts keep only the low byte of a0, channel and a1 and 16 bits of the page; a2 to a4
    // stay full ints.
    a0 = (juce::uint8) address0;
    modelPage = (juce::uint16) page;
    channel = (juce::uint8) channelIndex;
    a1 = (juce::uint8) address1;
    a2 = (juce::uint8) address2;
    a3 = (juce::uint8) address3;
    a4 = (juce::uint8) address4;
}

void TavCont::setBoundsAndStyle (float x, float y, float width, float height, int styleCode)
{
    // Positions are kept unscaled; these first bounds use x and y as given, and a later setScale
    // or setLeft multiplies them by scale.
    storedX = x;
    storedY = y;
    storedWidth = width;
    storedHeight = height;
    style = styleCode;
    scaledX = (int) x;
    scaledY = (int) y;
    // Order matters: colours first, then setRange, which for a fader recomputes geometry and for a
    // knob list re-picks the value colour by the range size, then the pictures.
    applyStyleColours (99);
    setRange (minimum, maximum);
    loadStyleImages();
    setBounds ((int) x, (int) y, (int) width, (int) height);
}

void TavCont::loadStyleImages()
{
    // All six slots are emptied first, so pictures of an earlier style or the value field from
    // applyStyleColours (1) do not linger; knob, fader and text styles load none here.
    for (auto& image : images)
        image = {};

    if (isListBox (style))
    {
        images[0] = SkinImages::get ("list_mid");
        images[1] = SkinImages::get ("list_left");
        images[2] = SkinImages::get ("list_right");
    }
    else if (style == barStyle)
    {
        images[0] = SkinImages::get ("bar");
        images[1] = SkinImages::get ("bar_end");
        images[2] = SkinImages::get ("bar_face");
    }
    else if (isLed (style))
    {
        images[0] = SkinImages::get ("led_off");
        images[1] = SkinImages::get ("led_on");
    }
    else if (isSwitch (style))
    {
        images[0] = SkinImages::get ("switch");
        images[1] = SkinImages::get ("switch_pressed");
    }
}

void TavCont::setRange (int minimumValue, int maximumValue)
{
    minimum = minimumValue;
    maximum = maximumValue;

    // A range topping out below 15 slows dragging to one step per 15 pixels instead of the default
    // 2; nothing here sets it back for a wider range.
    if (maximum < 15)
        dragSensitivity = 15.0f;

    if (style == knobStyle)
    {
        knobFrame = 0;
        // For a knob, step holds the whole span, which updateGeometry maps onto 64 frames.
        step = (float) (maximum - minimum);
    }
    else if (style == faderStyle)
    {
        handleSize = 14;
        // A fader spreads the span over 132 pixels of travel, so step is values per pixel; e.g.
        // 0..127 gives about 0.962.
        step = (float) (maximum - minimum) / 132.0f;
        // The geometry is worked out as for the minimum and the shown value is then put back
        // without recomputing, so faderPosition stays at the minimum's place until the next stored
        // value.
        const int shown = value;
        value = minimum;
        updateGeometry();
        value = shown;
    }
    else if (style == knobListStyle)
    {
        // The knob list's value colour depends on hasSmallRange, which the new range may have
        // changed.
        applyStyleColours (99);
    }
}

void TavCont::applyBounds()
{
    // Width and height come from the stored unscaled size times scale; x and y come from scaledX
    // and scaledY, which the callers set first.
    setBounds (scaledX, scaledY, (int) (storedWidth * scale), (int) (storedHeight * scale));
}

void TavCont::setLeft (float x)
{
    storedX = x;
    // Only x is rescaled; y keeps its last scaled value.
    scaledX = (int) (x * scale);
    applyBounds();
}

void TavCont::setScale (float s)
{
    scale = s;
    scaledX = (int) (storedX * s);
    scaledY = (int) (storedY * s);
    applyBounds();
}

//==============================================================================
void TavCont::updateGeometry()
{
    // a range of one value (or none) has nowhere to turn or slide: first picture, cap at the top
    if (style == knobStyle)
    {
        // the span is the one setRange took, so a new range shows only after setRange
        const double span = step;
        // value - minimum maps onto frames 0..63: at the top, span × 290 / span / 4.6 ≈ 63.04,
        // clamped to 63. E.g. range 0..127, value 64: 64 × 290 / 127 / 4.6 ≈ 31.8, rounded to
        // frame 32.
        knobFrame = span > 0.0 ? (int) std::nearbyint (juce::jlimit (0.0, 63.0, (double) (value - minimum) * 290.0 / span / 4.6))
                               : 0;
    }
    else if (style == faderStyle)
    {
        // Pixels down the travel: the maximum gives 1 and the minimum (maximum - minimum) / step +
        // 1 = 133. E.g. range 0..132, value 100: 32 / 1 + 1 = 33.
        faderPosition = step > 0.0f ? (int) ((float) (maximum - value) / step + 1.0f) : 1;
    }
}

// Every stored change passes here, so the knob frame or fader position never lags the value.
void TavCont::storeValue (int newValue)
{
    value = newValue;
    updateGeometry();
    repaint();
}

void TavCont::setValue (int newValue)
{
    // Clamped into [minimum, maximum]; a value already shown is neither stored nor repainted, and
    // this path never posts an event or sends.
    newValue = juce::jmax (minimum, juce::jmin (maximum, newValue));
    if (newValue != value)
        storeValue (newValue);
}

void TavCont::userSetValue (int newValue)
{
    newValue = juce::jmax (minimum, juce::jmin (maximum, newValue));
    // An unchanged value stops here, so a drag that stays on one value sends nothing more.
    if (newValue == value)
        return;

    // Stored before posting and sending, because both read value.
    storeValue (newValue);
    postEventWord (editKind);
    sendParameter();
}

void TavCont::setValueAndNotify (int newValue, bool postEvent, bool send)
{
    // Unlike userSetValue, the event and the send happen even when the value did not change, and
    // they carry the current value.
    setValue (newValue);
    if (postEvent)
        postEventWord (editKind);
    if (send)
        sendParameter();
}

void TavCont::clickStep()
{
    // Steps up by one and wraps from the maximum back to the minimum, e.g. for 0..2: 0, 1, 2, 0.
    userSetValue (value >= maximum ? minimum : value + 1);
    // Repaints even when userSetValue changed nothing, as when minimum equals maximum.
    repaint();
}

bool TavCont::hasSmallRange() const noexcept
{
    // True for at most four values, e.g. 0..3; such controls step on a click instead of opening
    // the popup or dragging.
    return maximum - minimum < 4;
}

//==============================================================================
void TavCont::postEventWord (int kind)
{
    // The word is queued before the broadcast: change messages arrive asynchronously and may
    // coalesce, so the list keeps every word until the owner reads them.
    events.add (EventWords::build (kind, modelPage, parameterNumber, channel, value));
    sendChangeMessage();
}

void TavCont::requestValuePopup()
{
    // The owner opens the popup for the asking control itself, so the word
    // names only the parameter and the channel.
    events.add (EventWords::build (popupKind, 0, parameterNumber, channel, 0));
    sendChangeMessage();
}

juce::String TavCont::getValueText() const
{
    return engine != nullptr ? engine->model.getParameterValueText (formatId, value) : juce::String (value);
}

void TavCont::buildValueList (juce::StringArray& names, juce::Array<int>& values) const
{
    names.clear();
    values.clear();
    if (engine == nullptr)
        return;

    // Formats from 2000 up take their list texts from the next format id. Values whose text is
    // empty are left out, and names and values are added together, so index i of one matches index
    // i of the other.
    const int listFormat = formatId >= 2000 ? formatId + 1 : formatId;
    for (int v = minimum; v <= maximum; ++v)
    {
        auto text = engine->model.getParameterValueText (listFormat, v);
        if (text.isNotEmpty())
        {
            names.add (text);
            values.add (v);
        }
    }
}

void TavCont::loadValueFromSetup (int zone)
{
    // Goes through setValue, so the loaded value is clamped and neither posted nor sent; without a
    // multi edit nothing changes.
    if (engine != nullptr && engine->model.multiEdit != nullptr)
        setValue (engine->model.multiEdit->getParameter (modelPage, zone, parameterNumber));
}

void TavCont::storeValueToSetup (int zone)
{
    if (engine != nullptr && engine->model.multiEdit != nullptr)
        engine->model.multiEdit->setParameter (modelPage, zone, parameterNumber, value);
}

void TavCont::applyStyleColours (int code)
{
    // Code 1 makes a value field: its picture goes into images[0] and label settings stay as they
    // were; loadStyleImages clears the picture, so this must come after setBoundsAndStyle.
    if (code == 1)
    {
        images[0] = SkinImages::get ("value_field");
        valueColour = 0xffffffff;
        valueJustification = juce::Justification::centred;
        valueFontStyle = juce::Font::bold;
        return;
    }

    // Any other code resets label and value styling to the defaults, then adjusts them by style.
    labelColour = 0xddffffff;
    valueColour = 0xffffffff;
    labelJustification = juce::Justification::centred;
    valueJustification = juce::Justification::centred;

    switch (style)
    {
        case listStyle:
        case barStyle:
            valueColour = 0xfffcfcfc;
            break;
        case knobListStyle:
            valueColour = hasSmallRange() ? 0xffeeeeee : 0xffdadada;
            break;
        case textStyle:
            valueColour = 0xffdddddd;
            valueFontHeight = 12.0f;
            valueJustification = juce::Justification::centredLeft;
            break;
        case ledStyle:
            labelJustification = juce::Justification::left;
            break;
        default:
            break;
    }
}

void TavCont::setBackgroundFromImage (const juce::Image& image)
{
    // The control's size must already be set; an empty control gets no background.
    const int w = getWidth(), h = getHeight();
    if (w <= 0 || h <= 0)
        return;

    hasBackground = true;
    setOpaque (true);
    backgroundImage = juce::Image (juce::Image::RGB, w, h, true);
    juce::Graphics g (backgroundImage);
    // Copies, at 1:1, the part of the given image under the control's position in its parent, so
    // the opaque control repaints its own backdrop; the copy is not redone when the control moves
    // or resizes.
    g.drawImage (image, 0, 0, w, h, getX(), getY(), w, h);
}

//==============================================================================
void TavCont::sendParameter()
{
    // An a0 of 0 means no address was set; without an engine nothing is sent either.
    if (a0 == 0 || engine == nullptr)
        return;

    if (allChannels)
    {
        // One send for each a1 from 0 to 15, all with a4; no paired message in this mode.
        for (int i = 0; i < 16; ++i)
            sendOnce (i, a4);
        return;
    }

    sendOnce (a1, a4);
    if (pairedSend)
        sendOnce (a1, pairedSendSetsA4 (a2, a3, a4) ? 1 : a4);
}

void TavCont::sendOnce (int sendA1, int sendA4)
{
    // Only the low byte of the 16-bit model page is sent.
    engine->sendParameterAddress (targetCode, a0, modelPage & 0xff, channel, sendA1, a2, a3, sendA4, value);
}

//==============================================================================
TavCont::Press TavCont::pressActionFor (int styleCode) const noexcept
{
    // List, text and bar controls with at most four values step on a click and larger ones ask for
    // the popup; a knob list drags instead; knob and fader always drag; LEDs, switches and other
    // styles step.
    switch (styleCode)
    {
        case listStyle:
        case textStyle:
        case barStyle:
            return hasSmallRange() ? Press::clickStep : Press::popup;
        case knobListStyle:
            return hasSmallRange() ? Press::clickStep : Press::drag;
        case knobStyle:
        case faderStyle:
            return Press::drag;
        default:
            return Press::clickStep;
    }
}

void TavCont::mouseDown (const juce::MouseEvent& e)
{
    // A click-only control broadcasts a change without queuing an event word or changing its
    // value.
    if (clickOnly)
    {
        sendChangeMessage();
        return;
    }

    pressX = e.x;
    pressY = e.y;

    switch (pressActionFor (style))
    {
        case Press::clickStep:
            clickStep();
            break;
        case Press::popup:
            requestValuePopup();
            break;
        case Press::drag:
            dragging = true;
            // Non-fader drags move relative to the value held at the press.
            dragStartValue = value;
            if (style == faderStyle || style == knobListStyle)
                repaint();
            break;
    }
}

void TavCont::mouseDrag (const juce::MouseEvent& e)
{
    if (clickOnly || ! dragging)
        return;

    if (style == faderStyle)
    {
        // The fader follows the pointer directly: travel starts 20 scaled pixels down plus 7, and
        // each pixel is step values. E.g. scale 1, range 0..132: y 27 gives the maximum and y 159
        // gives 0; userSetValue clamps beyond the ends.
        const int y = (int) ((float) e.y - 20.0f * scale);
        userSetValue (maximum - (int) ((float) (y - 7) * step));
        return;
    }

    // Up or right raises the value by one per dragSensitivity pixels, each axis truncated on its
    // own. E.g. sensitivity 2, start 40, 10 pixels up: 40 + 5 = 45.
    userSetValue (dragStartValue - (int) ((float) (e.y - pressY) / dragSensitivity)
                  + (int) ((float) (e.x - pressX) / dragSensitivity));
}

void TavCont::mouseUp (const juce::MouseEvent&)
{
    if (clickOnly)
        return;
    if (dragging)
    {
        // Repainted so the fader cap drops its pressed look.
        dragging = false;
        repaint();
    }
}

void TavCont::mouseDoubleClick (const juce::MouseEvent&)
{
    // a locked control offers no popup to change it through
    if (! clickOnly)
        requestValuePopup();
}

void TavCont::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // a locked control keeps its value
    if (clickOnly)
        return;

    // One step per wheel event, whatever the size of the delta.
    if (wheel.deltaY > 0.0f)
        userSetValue (value + 1);
    else if (wheel.deltaY < 0.0f)
        userSetValue (value - 1);
}

//==============================================================================
void TavCont::drawText (juce::Graphics& g, const juce::String& text, float fontHeight, int fontStyle,
                        juce::uint32 colour, juce::Justification justification, int x, int y) const
{
    if (text.isEmpty())
        return;
    g.setColour (juce::Colour (colour));
    g.setFont (juce::Font ("Arial", fontHeight * scale, fontStyle));
    // The text box spans the control's full scaled width and 14 scaled units from x, y; the font
    // height scales too.
    g.drawText (text, x, y, (int) (storedWidth * scale), (int) (14.0f * scale), justification, false);
}

void TavCont::paintListBox (juce::Graphics& g, int y0) const
{
    const float s = scale;
    const int h = (int) (24.0f * s), cap = (int) (10.0f * s);
    // The middle picture is stretched over the whole width, then 10-unit end caps are drawn over
    // its ends.
    g.drawImage (images[0], 0, y0, (int) (storedWidth * s), h, 0, 0, images[0].getWidth(), images[0].getHeight());
    g.drawImage (images[1], 0, y0, cap, h, 0, 0, images[1].getWidth(), images[1].getHeight());
    g.drawImage (images[2], (int) ((storedWidth - 10.0f) * s), y0, cap, h, 0, 0, images[2].getWidth(),
                 images[2].getHeight());
}

void TavCont::paintLed (juce::Graphics& g, int x, int y) const
{
    const bool on = value != 0;
    const auto& led = images[on ? 1 : 0];
    // Off is drawn at 40% opacity and on at 90%; opacity is then restored so later drawing is not
    // dimmed.
    g.setOpacity (on ? 0.9f : 0.4f);
    g.drawImage (led, x, y, (int) (24.0f * scale), (int) (16.0f * scale), 0, 0, led.getWidth(), led.getHeight());
    g.setOpacity (1.0f);
}

void TavCont::paintFader (juce::Graphics& g) const
{
    const float s = scale;
    // x0 centres a 36-unit-wide fader column, truncated to whole pixels.
    const float x0 = (float) (int) ((storedWidth - 36.0f) / 2.0f * s);

    // The slot is 4 units wide and runs from 20 to 160 units down.
    const juce::Rectangle<float> slot (x0 + 16.0f * s, 20.0f * s, 4.0f * s, 140.0f * s);
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (slot, 3.0f * s);
    g.setColour (juce::Colour (0xff434242));
    g.drawRoundedRectangle (slot, 3.0f * s, s);

    g.setColour (juce::Colour (0xff999999));
    for (int major : { 24, 90, 156 })
        g.fillRect (x0 + 36.0f, (float) major, 10.0f, 2.0f);
    for (int minor : { 40, 56, 72, 106, 122, 138 })
        g.fillRect (x0 + 36.0f, (float) minor, 6.5f, 1.0f);

    if (engine != nullptr)
        engine->skinImages.drawFaderCap (g, (int) x0, (int) ((float) (faderPosition + 18) * s), dragging, s, 0);
}

void TavCont::paintSwitch (juce::Graphics& g) const
{
    const float s = scale;
    const juce::Rectangle<int> area (0, 0, (int) (34.0f * s), (int) (11.0f * s));
    g.drawImage (images[0], area.toFloat());

    // Value 0 shows the first caption, any other value the second.
    const bool first = value == 0;
    const char* caption = style == abSwitchStyle ? (first ? "A" : "B") : (first ? "PRE" : "POST");
    g.setColour (juce::Colour (0xffebebeb));
    g.setFont (juce::Font ("Arial", 10.0f * s, juce::Font::plain));
    g.drawText (caption, area, juce::Justification::centred, false);
}

void TavCont::paintBar (juce::Graphics& g, int y0) const
{
    const auto& bar = images[0];
    const int shown = juce::jmin (180, bar.getWidth()), h = bar.getHeight();
    const int w = getWidth();

    // Wide enough for the shown part (the left 180 columns, or the whole picture if narrower):
    // drawn 1:1, nothing stretched.
    if (w >= shown)
    {
        g.drawImage (bar, 0, y0, shown, h, 0, 0, shown, h);
        return;
    }

    // A control narrower than the picture: the picture's own right end closes
    // it at the control's edge, rather than the bar running out cut off.
    const int end = juce::jmin (barEndWidth, w / 2);
    // end is at most half the width. E.g. a 200-wide picture in a 100-wide control: end is 10,
    // columns 0..89 fill 0..89 and picture columns 190..199 fill 90..99.
    g.drawImage (bar, 0, y0, w - end, h, 0, 0, w - end, h);
    g.drawImage (bar, w - end, y0, end, h, bar.getWidth() - end, 0, end, h);
}

void TavCont::paint (juce::Graphics& g)
{
    const float s = scale;
    // Content starts below the 16-unit label strip, or at the top when the label is hidden.
    const int y0 = labelHidden ? 0 : (int) (16.0f * s);
    bool drawLabel = true;

    // The background goes first so everything else draws over it.
    if (hasBackground)
        g.drawImageAt (backgroundImage, 0, 0);

    const auto valueAt = [&] (int x, int y)
    { drawText (g, getValueText(), valueFontHeight, valueFontStyle, valueColour, valueJustification, x, y); };

    switch (style)
    {
        case listStyle:
        case knobListStyle:
            paintListBox (g, y0);
            valueAt (0, y0 + (int) (4.0f * s));
            break;
        case barStyle:
            paintBar (g, y0);
            valueAt (0, y0 + (int) (5.0f * s));
            break;
        case textStyle:
            valueAt (0, (int) (8.0f * s));
            drawLabel = false;
            break;
        case ledStyle:
            // The LED is centred vertically on the left with its label 30 units in beside it, so
            // the shared top label is suppressed.
            paintLed (g, 0, (int) ((storedHeight - 16.0f) / 2.0f * s));
            if (! labelHidden)
                drawText (g, label, labelFontHeight, juce::Font::plain, labelColour, labelJustification,
                          (int) (30.0f * s), (int) ((storedHeight - 14.0f) / 2.0f * s));
            drawLabel = false;
            break;
        case ledBelowStyle:
            paintLed (g, (int) ((storedWidth - 24.0f) / 2.0f * s),
                      labelHidden ? (int) ((storedHeight - 4.0f) * s) : (int) (16.0f * s));
            break;
        case knobStyle:
            if (engine != nullptr)
                engine->skinImages.drawKnob (g, (int) ((storedWidth - 54.0f) / 2.0f), 30, knobFrame, false, s);
            valueAt (0, (int) (65.0f * s));
            break;
        case faderStyle:
            paintFader (g);
            valueAt (0, (int) (170.0f * s));
            break;
        case abSwitchStyle:
        case prePostSwitchStyle:
            paintSwitch (g);
            drawLabel = false;
            break;
        default:
            break;
    }

    // The shared label strip at the top, for styles that did not draw or suppress their own.
    if (drawLabel && ! labelHidden)
        drawText (g, label, labelFontHeight, juce::Font::plain, labelColour, labelJustification, 0, 0);
}
