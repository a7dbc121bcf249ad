/*
 * Runs one control in one of several looks: bar, LED, knob, fader, switch, drawbar, selector or
 * step. setup must come first: it sets the look, range and position and loads the pictures. Input
 * never changes the value itself. Presses, drags and wheel turns send a proposed value to the
 * listeners as an event word built from a kind, the event address and the value, and the owner
 * then shows a value and its text through setValueWithText. Knob and fader turn the value into a
 * picture frame or cap position when it is set, and the knob picture and fader cap come from the
 * processor's DovResor.
 */
#include "widgets/DovCont.h"

#include "widgets/DovResor.h"
#include "widgets/EngineHooks.h"
#include "widgets/ListenerWalk.h"
#include "widgets/SkinImages.h"

namespace
{
constexpr int barStyle = 0, ledStyle = 1, ledBelowStyle = 101, knobStyle = 3, faderStyle = 4, switchStyle = 13,
              drawbarStyle = 77, selectorStyle = 202, stepStyle = 203;

// Between a selector box's edge and its text: its frame and rounded corners.
constexpr int selectorTextInset = 3;

// Toggle looks flip on a press; drag looks follow the pointer while it is held.
bool isToggleStyle (int style) noexcept { return style == ledStyle || style == ledBelowStyle || style == switchStyle; }
bool isDragStyle (int style) noexcept { return style == knobStyle || style == faderStyle || style == drawbarStyle; }
} // namespace

DovCont::DovCont (MivaroAudioProcessor* processorToUse)
    : processor (processorToUse)
{
}

DovCont::~DovCont() = default;

void DovCont::addListener (DovContListener* listener)
{
    const juce::ScopedLock sl (listenerLock);
    listeners.addIfNotAlreadyThere (listener);
}

//==============================================================================
void DovCont::setup (int index, const juce::String& labelText, int x, int y, int width, int height, int minimumValue,
                     int maximumValue, int styleCode)
{
    eventIndex = index;
    label = labelText;
    storedX = x;
    storedY = y;
    storedWidth = width;
    storedHeight = height;
    minimum = minimumValue;
    maximum = maximumValue;
    value = minimum - 1; // nothing shows as selected until the owner sets a value
    hasLabel = label.isNotEmpty();
    applyStyleColours (99);
    setBounds (x, y, width, height);
    style = styleCode;

    // styles without pictures of their own keep what the owner put in (the
    // drawbar's bar picture survives a second setup)
    switch (style)
    {
        // step holds the knob's whole range, and values per pixel for the fader and drawbar over
        // 133 and 109 pixels of travel: a 0..127 fader moves about 0.955 a pixel.
        case knobStyle:
            knobFrame = 0;
            step = (float) (maximum - minimum);
            break;
        case faderStyle:
            handleHeight = 13;
            step = (float) (maximum - minimum) / 133.0f;
            updateFaderPosition();
            break;
        case drawbarStyle:
            handleHeight = 41;
            step = (float) (maximum - minimum) / 109.0f;
            break;
        case barStyle:
            images[0] = SkinImages::get ("bar");
            images[1] = SkinImages::get ("bar_end");
            images[2] = SkinImages::get ("bar_face");
            break;
        case ledStyle:
        case ledBelowStyle:
            images[0] = SkinImages::get ("led_off");
            images[1] = SkinImages::get ("led_on");
            break;
        case switchStyle:
            images[0] = SkinImages::get ("btn20_unlit");
            images[1] = SkinImages::get ("btn20_lit");
            break;
        case selectorStyle:
            images[0] = SkinImages::get ("selector_box");
            break;
        case stepStyle:
            images[0] = SkinImages::get ("step_button");
            images[1] = SkinImages::get ("step_button_pressed");
            break;
        default:
            break;
    }
}

void DovCont::setValueWithText (int newValue, const juce::String& text)
{
    // A maximum below the minimum collapses the range to the minimum. Example: 200 in 0..127
    // becomes 127.
    value = juce::jlimit (minimum, juce::jmax (minimum, maximum), newValue);

    // Knob frame and fader position follow the value only here.
    if (style == knobStyle)
        updateKnobFrame();
    else if (style == faderStyle)
        updateFaderPosition();

    valueText = text;
    repaint();
}

void DovCont::updateKnobFrame()
{
    const float range = step;

    // a range of one value has nowhere to turn: keep the first picture
    if (range <= 0.0f)
    {
        knobFrame = 0;
        return;
    }

    // Grows linearly from 0 at the minimum to 290 / 4.6, about 63, at the maximum, then is clamped
    // and rounded. Example: range 127 and value 64 give (290 - 63 * 290 / 127) / 4.6 ≈ 31.8, so
    // frame 32.
    const float frame = (290.0f - (range - (float) (value - minimum)) * 290.0f / range) / 4.6f;
    knobFrame = juce::roundToInt (juce::jlimit (0.0f, 63.0f, frame));
}

void DovCont::updateFaderPosition()
{
    // Rows from the top: 1 at the maximum, one more for each step of value. A 0..127 fader at 0
    // gives 127 / 0.955 + 1 = 134; a zero step stays at 1.
    faderPosition = step > 0.0f ? (int) ((float) (maximum - value) / step + 1.0f) : 1;
}

// These three numbers go into every event word the control sends.
void DovCont::setEventAddress (int index, int a, int b)
{
    eventIndex = index;
    eventA = a;
    eventB = b;
}

void DovCont::setBackgroundFromImage (const juce::Image& source)
{
    // Copies the part of source under this control, read at its position in the parent, into a
    // picture of its own size so it can paint opaque. A control with no size yet is left as it
    // was.
    const int w = getWidth(), h = getHeight();

    if (w <= 0 || h <= 0)
        return;

    backgroundImage = juce::Image (juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g (backgroundImage);
        g.drawImage (source, 0, 0, w, h, getX(), getY(), w, h);
    }
    hasBackground = true;
    setOpaque (true);
}

void DovCont::moveByScaled (int dx, int dy)
{
    // Offsets from the position setup stored, not the current one, so calls do not add up.
    setBounds (storedX + dx, storedY + dy, storedWidth, storedHeight);
}

void DovCont::applyStyleColours (int code)
{
    // Code 80 only dims the label and keeps the value colour. Other codes reset both, then choose
    // by the current style.
    if (code == 80)
    {
        textColour = 0xaacacaca;
        return;
    }

    textColour = 0xddffffff;
    valueColour = 0xffffffff;

    switch (style)
    {
        case barStyle:
            valueColour = 0xfffcfcfc;
            break;
        case 8:
            valueColour = 0xffdadada;
            break;
        case selectorStyle:
            valueColour = 0xffffffff;
            break;
        case stepStyle:
            textColour = 0xff555555;
            valueColour = 0xff6e6e6e;
            break;
        default:
            break;
    }
}

void DovCont::setLabelColour (juce::uint32 colour)
{
    textColour = colour;
    repaint();
}

//==============================================================================
void DovCont::notifyListeners (int kind, int eventValue)
{
    // Last added listener first. One may delete the control, so callers check a SafePointer before
    // touching members afterwards.
    const auto word = (juce::int64) EventWords::build (kind, eventA, eventIndex, eventB, eventValue);
    callListenersLastFirst (this, listeners, [this, word] (DovContListener& l)
                            { l.dovContChanged (this, word); });
}

void DovCont::propose (int newValue)
{
    // Sent only when it differs from the value shown, so small drags and wheel turns at an end
    // send nothing.
    const int clamped = juce::jlimit (minimum, juce::jmax (minimum, maximum), newValue);

    if (clamped != value)
        notifyListeners (proposedKind, clamped);
}

void DovCont::mouseEnter (const juce::MouseEvent&)
{
    if (hoverEvents)
        notifyListeners (enterKind, 0);
}

void DovCont::mouseExit (const juce::MouseEvent&)
{
    if (hoverEvents)
        notifyListeners (exitKind, 0);
}

void DovCont::mouseDown (const juce::MouseEvent& e)
{
    pressX = e.x;
    pressY = e.y;

    if (style == barStyle)
    {
        // A bar press counts only below its label rows; mouseUp fires if the release is low too.
        armed = e.y > 10;
    }
    else if (isToggleStyle (style))
    {
        // A switch flips between minimum and maximum, an LED between 0 and 1, judged from the
        // current value.
        const int toggled = style == switchStyle ? (value == minimum ? maximum : minimum) : (value == 0 ? 1 : 0);
        const juce::Component::SafePointer<DovCont> self (this);
        notifyListeners (toggleKind, toggled);
        if (self == nullptr)
            return;
        armed = true;
    }
    else if (style == stepStyle)
    {
        armed = true;
        repaint();
    }
    else if (isDragStyle (style))
    {
        // The drag works from the value at the press. The knob's picture does not change on press,
        // so only the others repaint.
        dragging = true;
        dragStartValue = value;
        if (style != knobStyle)
            repaint();
    }
}

void DovCont::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    int proposed = value;

    if (style == knobStyle)
    {
        const int dx = e.x - pressX, dy = e.y - pressY;

        // Small knobs move one step per 15 pixels, others one per 2; moving up or right raises the
        // value. Division truncates towards zero: 14 pixels up on a small knob change nothing, 30
        // up add 2.
        if (maximum < 15)
            proposed = dragStartValue - (dy / 15 - dx / 15);
        else
            proposed = dragStartValue - ((int) ((double) dy / 2.0) + (int) ((double) -dx / 2.0));
    }
    else if (style == faderStyle)
    {
        // Absolute: row 6 gives the maximum and each row lower takes off step, so a 0..127 fader
        // reaches 0 at row 139. A labelled fader adds 14.
        proposed = maximum - (int) ((float) (e.y - 6) * step);
        if (hasLabel)
            proposed += 14;
    }
    else if (style == drawbarStyle)
    {
        proposed = maximum - (int) ((float) (e.y - 20) * step);
    }

    propose (proposed);
}

void DovCont::mouseUp (const juce::MouseEvent& e)
{
    const juce::Component::SafePointer<DovCont> self (this);

    if (style == barStyle)
    {
        // Fires only when armed and released below row 13, sending the current value.
        if (armed && e.y > 13)
            notifyListeners (barKind, value);
    }
    else if (isToggleStyle (style))
    {
        armed = false;
        repaint();
    }
    else if (style == stepStyle && armed)
    {
        armed = false;
        // Advances to the next value, wrapping from the maximum to the minimum.
        notifyListeners (stepKind, value + 1 > maximum ? minimum : value + 1);
        if (self != nullptr)
            repaint();
    }

    if (self == nullptr)
        return;

    if (dragging)
        repaint();

    dragging = false;
    armed = false;
}

void DovCont::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // One step per wheel event, by direction only.
    if (wheel.deltaY > 0.0f)
        propose (value + 1);
    else if (wheel.deltaY < 0.0f)
        propose (value - 1);
}

//==============================================================================
void DovCont::drawLabel (juce::Graphics& g, const juce::String& text, float height, juce::uint32 colour, int x, int y, int w, int h,
                         juce::Justification justification)
{
    g.setColour (juce::Colour (colour));
    g.setFont (juce::Font ("Arial", height, juce::Font::plain));
    g.drawText (text, x, y, w, h, justification, false);
}

float DovCont::drawbarOffset() const
{
    // Fixed offsets for the nine values of a 0..8 drawbar.
    static const int eightSteps[] = { -3, -14, -25, -36, -46, -55, -67, -78, -91 };

    if (maximum == 8)
        return (float) eightSteps[juce::jlimit (0, 8, value)];
    // Linear: 0 sits at -3, 127 at -94.44.
    if (maximum == 127)
        return -(3.0f + 0.72f * (float) value);

    // other ranges travel the same distance as the 127 one
    const int range = maximum - minimum;
    // Example: 0..63 at 32 gives -(3 + 91.44 * 32 / 63) ≈ -49.4; an empty range stays at -3.
    return range > 0 ? -(3.0f + 91.44f * (float) (value - minimum) / (float) range) : -3.0f;
}

void DovCont::paintLed (juce::Graphics& g, int x, int y, int w)
{
    // Any nonzero value shows lit. Unlit is faded to 0.4, and the opacity is put back after.
    const bool on = value != 0;
    g.setOpacity (on ? 0.9f : 0.4f);
    const auto& led = images[on ? 1 : 0];
    g.drawImage (led, x, y, w, 12, 0, 0, led.getWidth(), led.getHeight());
    g.setOpacity (1.0f);
}

void DovCont::paintFader (juce::Graphics& g, int w, int h)
{
    // A label takes the top 14 rows, so ticks, track and cap all move down by it.
    const int b = hasLabel ? 14 : 0;

    g.setColour (juce::Colour (0xffbbbbbb));
    for (int major : { 8, 74, 140 })
        g.fillRect (36.0f, (float) (b + major), 10.0f, 2.0f);
    for (int minor : { 24, 40, 56, 90, 106, 122 })
        g.fillRect (36.0f, (float) (b + minor), 6.5f, 1.0f);

    const auto track = juce::Rectangle<float> (15.0f, (float) (hasLabel ? 18 : 4), 4.0f, 140.0f);
    g.setColour (juce::Colour (0xff000000));
    g.fillRoundedRectangle (track, 3.0f);
    g.setColour (juce::Colour (0xff434242));
    g.drawRoundedRectangle (track, 3.0f, 1.0f);

    // Without a DovResor no cap is drawn.
    if (auto* resor = EngineHooks::dovResorOf (processor))
        resor->drawFaderCap (g, 0, faderPosition + b, dragging, 1.0f, capDesign);

    if (hasLabel)
        drawLabel (g, label, 12.0f, textColour, 0, 0, w, 12);
    drawLabel (g, valueText, 11.0f, valueColour, 0, h - 14, w - 6, 12);
}

void DovCont::paintDrawbar (juce::Graphics& g, int w)
{
    const int x = (w - 32) / 2;
    // The bar and its shadow slide by the offset, so higher values draw it further up.
    const float y = drawbarOffset();

    g.setColour (juce::Colour (0x44000000));
    g.fillRect ((float) (x + 5), y + 101.0f, 32.0f, 54.0f);
    g.fillRect ((float) (x + 26), y, 8.0f, 100.0f);

    g.setColour (juce::Colour (0xff000000));
    g.drawImage (images[0], x, (int) y, 32, 151, 0, 0, 32, 151);

    g.setColour (juce::Colour (0x44000000));
    g.fillRect (x, 0, 32, 7);
    g.setColour (juce::Colour (0x33000000));
    g.fillRect (x, 7, 32, 2);
    g.setColour (juce::Colour (0x22000000));
    g.fillRect (x, 9, 32, 1);

    drawLabel (g, valueText, 11.0f, valueColour, 0, 150, w, 12);
}

void DovCont::paintSwitch (juce::Graphics& g, int w, int h)
{
    // At most 50 wide, centred in the bottom 28 rows, drawn in two pieces from a double-size
    // picture; any value above 0 shows it lit.
    const int s = juce::jmin (w, 50);
    const int x = (w - s) / 2, y = h - 28;
    const auto& body = images[value > 0 ? 1 : 0];

    g.setColour (juce::Colour (0xff000000));
    g.drawImage (body, x, y, s - 4, 25, 0, 0, 2 * s - 8, 50);
    g.drawImage (body, x + s - 8, y, 8, 25, 184, 0, 16, 50);

    if (hasLabel)
        drawLabel (g, label, 12.0f, textColour, 0, 0, w, 14);
    if (switchCaption.isNotEmpty())
        drawLabel (g, switchCaption, 12.0f, 0xffffffff, 0, h - 28, w, 30);
}

void DovCont::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();

    // The copied background goes down first so the look draws over it.
    if (hasBackground)
        g.drawImageAt (backgroundImage, 0, 0);

    g.setColour (juce::Colour (0xff000000));

    switch (style)
    {
        case barStyle:
            g.drawImage (images[0], 0, 16, 200, 16, 0, 0, 200, 18);
            g.drawImage (images[1], w - 14, 16, 14, 16, 0, 0, 14, 18);
            g.drawImage (images[2], 0, 16, w, 18, 0, 0, 100, 18);
            drawLabel (g, label, 12.0f, textColour, 0, 0, w, 12);
            drawLabel (g, valueText, 12.0f, valueColour, 0, 16, w, 16);
            break;

        case ledStyle:
            paintLed (g, (w - 19) / 2, (h - 12) / 2, 19);
            if (hasLabel)
                drawLabel (g, label, 12.0f, textColour, 36, 0, w, h, juce::Justification::centredLeft);
            break;

        case ledBelowStyle:
            paintLed (g, (w - 19) / 2, 0, w < 19 ? w : 19);
            if (hasLabel)
                drawLabel (g, label, 12.0f, textColour, 0, 10, w, 16);
            break;

        case knobStyle:
            if (auto* resor = EngineHooks::dovResorOf (processor))
                resor->drawKnob (g, w / 2 - 27, hasLabel ? 30 : 14, knobFrame, false, 1.0f);
            if (hasLabel)
            {
                drawLabel (g, label, 12.0f, textColour, 0, 0, w, 14);
                drawLabel (g, valueText, 11.0f, valueColour, 0, 60, w, 14);
            }
            else
            {
                drawLabel (g, valueText, 11.0f, valueColour, 0, 42, w, 14);
            }
            break;

        case faderStyle:
            paintFader (g, w, h);
            break;

        case switchStyle:
            paintSwitch (g, w, h);
            break;

        case drawbarStyle:
            paintDrawbar (g, w);
            break;

        case selectorStyle:
        {
            // The 54 by 13 box is centred along the bottom; the text area leaves 3 pixels each
            // side, 48 wide.
            const int boxX = (w - 54) / 2, boxY = h - 13;
            g.drawImageAt (images[0], boxX, boxY);
            drawLabel (g, label, 12.0f, textColour, 0, 0, w, 12);

            // A chain's number and name seldom fit the box: a long one is
            // narrowed a little, then ends in "...", clear of the frame.
            g.setColour (juce::Colour (valueColour));
            g.setFont (juce::Font ("Arial", 9.0f, juce::Font::plain));
            g.drawFittedText (valueText, boxX + selectorTextInset, boxY, 54 - 2 * selectorTextInset, 13, juce::Justification::centred, 1, 0.85f);
            break;
        }

        case stepStyle:
        {
            g.drawImage (images[armed ? 1 : 0], 0, 0, 34, 11, 0, 0, 34, 11);
            // The name is the value's entry in valueNames, empty when the value is outside it, as
            // with the minimum - 1 that setup leaves.
            const auto name = juce::isPositiveAndBelow (value, valueNames.size()) ? valueNames[value] : juce::String();
            if (armed)
                drawLabel (g, name, 10.0f, textColour, 0, 0, 34, 11);
            else
                drawLabel (g, name, 9.0f, valueColour, 0, 1, 34, 11);
            break;
        }

        default:
            break;
    }
}
