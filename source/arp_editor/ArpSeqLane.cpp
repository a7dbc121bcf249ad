/*
 * Implements one lane of the arpeggiator step editor for each of four value kinds: note, velocity,
 * duration and beat. A per-kind table gives the lane's range, its parameter code, its collapsed
 * height and its footer font. Each step's value is clamped into that range, stored and, on edit,
 * sent to the engine. Steps are drawn one at a time into an offscreen cell image. A second array
 * records what was last painted, so only changed steps are repainted.
 */
#include "arp_editor/ArpSeqLane.h"

#include "MIDI_Engine/MidiCntrState.h"

namespace
{
struct ArpLaneDef
{
    int minimum, maximum, code, collapsedHeight;
    float footerFont;
};

constexpr ArpLaneDef arpLaneDefOf (ArpLaneKind kind) noexcept
{
    switch (kind)
    {
        case ArpLaneKind::note: return { -127, 127, 34, 20, 14.0f };
        case ArpLaneKind::velocity: return { -128, 127, 35, 20, 12.0f };
        case ArpLaneKind::duration: return { 0, 100, 36, 40, 12.0f };
        case ArpLaneKind::beat: return { 1, 64, 37, 40, 12.0f };
    }

    // Returned for a kind outside the four cases, so the functions built on this one still get a
    // range of at least one.
    return { 0, 1, 0, 20, 12.0f };
}

constexpr int arpZoneTargetKind = 13;
constexpr int arpStepModelPage = 214;

void fillAndOutline (juce::Graphics& g, juce::Rectangle<int> r, juce::uint32 fill, juce::uint32 outline)
{
    g.setColour (juce::Colour (fill));
    g.fillRect (r);
    g.setColour (juce::Colour (outline));
    g.drawRect (r, 1);
}

/** The y of a value in a graphic `span` pixels high, its maximum at the top. */
int arpValueY (int v, int minimum, int maximum, int span)
{
    // Inverts the value so the maximum sits at y 0. Note lane example: range 254, v 0 and a span
    // of 100 give (254 − 127) × 100 / 254 = 50.
    const float r = (float) (maximum - minimum);
    return (int) ((r - (float) (v - minimum)) * (float) span / r);
}
} // namespace

template <ArpLaneKind Kind>
ArpSeqLane<Kind>::ArpSeqLane (MidiCntrState* engineToUse)
    : engine (engineToUse)
{
    setOpaque (true);
}

template <ArpLaneKind Kind>
ArpSeqLane<Kind>::~ArpSeqLane() = default;

template <ArpLaneKind Kind>
int ArpSeqLane<Kind>::getMinimum() noexcept { return arpLaneDefOf (Kind).minimum; }

template <ArpLaneKind Kind>
int ArpSeqLane<Kind>::getMaximum() noexcept { return arpLaneDefOf (Kind).maximum; }

template <ArpLaneKind Kind>
int ArpSeqLane<Kind>::getLaneCode() noexcept { return arpLaneDefOf (Kind).code; }

template <ArpLaneKind Kind>
int ArpSeqLane<Kind>::getCollapsedHeight() noexcept { return arpLaneDefOf (Kind).collapsedHeight; }

template <ArpLaneKind Kind>
juce::String ArpSeqLane<Kind>::getFooterText (int value)
{
    return Kind == ArpLaneKind::beat ? "1/" + juce::String (value) : juce::String (value);
}

//==============================================================================
template <ArpLaneKind Kind>
void ArpSeqLane<Kind>::setLaneBounds (int x, int y, int w, int h)
{
    setBounds (x, y, w, h);
    // The cell is one step wide and the lane's height. A zero height leaves it invalid, and
    // drawStep then draws nothing.
    cell = h > 0 ? juce::Image (juce::Image::RGB, stepWidth, h, true) : juce::Image();
}

template <ArpLaneKind Kind>
void ArpSeqLane<Kind>::setStepCount (int n)
{
    stepCount = juce::jlimit (0, capacity, n);
    repaint();
}

template <ArpLaneKind Kind>
void ArpSeqLane<Kind>::resetSteps()
{
    setVisible (true);
    // Zero clamped into the range, so a beat lane resets to 1 and every other lane resets to 0.
    // This sets values only and does not repaint.
    values.fill (juce::jlimit (getMinimum(), getMaximum(), 0));
}

template <ArpLaneKind Kind>
void ArpSeqLane<Kind>::setSteps (int n, const juce::Array<int>& newValues)
{
    const int count = juce::jlimit (0, capacity, n);

    // Writes only indexes that are within both the count and the array given. The count changes
    // after the values, and setStepCount's repaint then shows the values.
    for (int i = 0; i < count && i < newValues.size(); ++i)
        setStepValue (i, newValues.getUnchecked (i));

    setStepCount (count);
}

template <ArpLaneKind Kind>
bool ArpSeqLane<Kind>::setStepValue (int step, int value)
{
    if (! isStep (step))
        return false;

    const int v = juce::jlimit (getMinimum(), getMaximum(), value);

    // Returns true only for a real change after clamping. For example, 100 on a beat lane becomes
    // 64, and if the step already holds 64 it returns false.
    if (v == values[(size_t) step])
        return false;

    values[(size_t) step] = v;
    return true;
}

template <ArpLaneKind Kind>
void ArpSeqLane<Kind>::storeStep (int step, int value)
{
    if (setStepValue (step, value))
        repaintChangedStep (step);
}

template <ArpLaneKind Kind>
void ArpSeqLane<Kind>::setStepAndSend (int step, int value, bool store)
{
    if (! isStep (step) || engine == nullptr)
        return;

    if (store)
        storeStep (step, value);

    // The target kind and index are read from the engine when each value is sent, so a send always
    // goes to the current target.
    const int kind = engine->arpTargetKind;
    const int target = engine->arpTargetIndex;
    // The stored value is sent, which is the clamped one when store is true and the unchanged one
    // when it is false.
    const int v = values[(size_t) step];

    // The zone kind puts the target in a different field of the address and sends a fixed kind.
    if (kind == arpZoneTargetKind)
        engine->sendParameterAddress (0, 5, arpStepModelPage, 0, target, 5, step, getLaneCode(), v);
    else
        engine->sendParameterAddress (0, kind, arpStepModelPage, target, 0, 6, step, getLaneCode(), v);
}

template <ArpLaneKind Kind>
int ArpSeqLane<Kind>::stepAtX (int x) const noexcept
{
    const int s = x / stepWidth;

    // A position past the last step gives -1. A small negative x truncates to 0 and counts as step
    // 0, unless the count is 0, in which case every x gives -1.
    if (s > stepCount - 1)
        return -1;

    return juce::jmax (0, s);
}

//==============================================================================
template <ArpLaneKind Kind>
void ArpSeqLane<Kind>::repaintChangedStep (int step)
{
    if (! isStep (step))
        return;

    // The area is repainted only when the value differs from what was last drawn. The value is
    // recorded as painted either way.
    if (values[(size_t) step] != painted[(size_t) step])
        repaint (stepWidth * step, 0, stepWidth, getHeight());

    painted[(size_t) step] = values[(size_t) step];
}

template <ArpLaneKind Kind>
void ArpSeqLane<Kind>::mouseDown (const juce::MouseEvent& e)
{
    pressed = false;

    if (collapsed)
    {
        // A collapsed lane edits nothing: a press only tells the listener, for example so that the
        // lane can be expanded.
        sendChangeMessage();
        return;
    }

    pressX = e.x;
    pressY = e.y;
    const int s = stepAtX (e.x);

    if (s < 0)
        return;

    pressStep = s;
    valueAtPress = values[(size_t) s];
    repaintChangedStep (s);
    pressed = true;
}

template <ArpLaneKind Kind>
void ArpSeqLane<Kind>::mouseDrag (const juce::MouseEvent& e)
{
    if (! pressed)
        return;

    const float r = (float) (getMaximum() - getMinimum());
    // For example, a note lane 274 pixels high has (274 − 20) / 254 × 4 = 4 pixels per unit, so
    // dragging up 8 pixels adds 2.
    const float pixelsPerStep = (float) (getHeight() - 20) / r * 4.0f;
    const float dy = pixelsPerStep > 0.0f ? (float) (pressY - e.y) / pixelsPerStep : 0.0f;
    // Each 4 pixels of horizontal travel also moves the value by one: to the right raises it and
    // to the left lowers it, with integer division truncating toward zero.
    const int dx = (pressX - e.x) / 4;

    setStepAndSend (pressStep, (int) ((float) valueAtPress + dy - (float) dx), true);
}

//==============================================================================
template <ArpLaneKind Kind>
void ArpSeqLane<Kind>::drawValueGraphic (juce::Graphics& g, int h, int v) const
{
    const int minimum = getMinimum(), maximum = getMaximum();
    const bool expanded = ! collapsed;

    if constexpr (Kind == ArpLaneKind::note)
    {
        if (expanded)
        {
            const int y = arpValueY (v, minimum, maximum, h - 32);
            fillAndOutline (g, { 5, y + 1, 46, 10 }, 0xff003e5b, 0xff006a9d);
        }
    }
    else if constexpr (Kind == ArpLaneKind::velocity)
    {
        if (expanded)
        {
            const int y = arpValueY (v, minimum, maximum, h - 20);
            const int y0 = (h - 20) / 2;
            const auto bar = v < 0 ? juce::Rectangle<int> (5, y0, 44, y - y0) : juce::Rectangle<int> (5, y, 44, y0 - y);
            fillAndOutline (g, bar, 0xff003e5b, 0xff006a9d);
            g.setColour (juce::Colour (0xff006a9d));
            g.drawLine (3.0f, (float) y0, 50.0f, (float) y0);
        }
    }
    else
    {
        if (expanded)
        {
            const int span = Kind == ArpLaneKind::duration ? h - 41 : h - 40;
            const int y = arpValueY (v, minimum, maximum, span);
            fillAndOutline (g, { 4, y, 46, (h - 40) - y }, 0xff3e1f00, 0xff643200);
        }

        if constexpr (Kind == ArpLaneKind::duration)
        {
            // For example, with a maximum of 100, v 0 gives 2, v 50 gives 28 and v 100 gives 54,
            // which is then clamped to 50.
            const float w = 54.0f - (52.0f / (float) maximum) * (float) (maximum - v);
            fillAndOutline (g, { 2, h - 37, (int) juce::jlimit (2.0f, 50.0f, w), 9 }, 0xff003e5b, 0xff006a9d);
        }
        else
        {
            // For example, v 16 gives half 8 and a width of 54 / 8 = 6, centred at x 24. v 1 gives
            // the full 54.
            const int half = juce::jmax (1, v / 2);
            const int w = juce::jmax (1, 54 / half);
            fillAndOutline (g, { (54 - w) / 2, h - 35, w, 6 }, 0xff00496c, 0xff0080c0);
        }
    }
}

template <ArpLaneKind Kind>
void ArpSeqLane<Kind>::drawStep (juce::Graphics& g, int step)
{
    if (! isStep (step) || ! cell.isValid())
        return;

    const int h = cell.getHeight();
    const int v = values[(size_t) step];

    {
        juce::Graphics c (cell);
        fillAndOutline (c, { 0, 0, stepWidth, h }, 0xff000000, 0xff414141);
        drawValueGraphic (c, h, v);
        fillAndOutline (c, { 1, h - 20, 52, 20 }, 0xff404040, 0xff8c8c8c);
        c.setColour (juce::Colour (0xfff5f5f5));
        c.setFont (juce::Font ("Arial", arpLaneDefOf (Kind).footerFont, juce::Font::plain));
        c.drawText (getFooterText (v), 0, h - 20, stepWidth, 20, juce::Justification::centred, true);
    }

    g.drawImageAt (cell, stepWidth * step, 0);
    // Recorded so that repaintChangedStep skips steps whose drawing already shows their value.
    painted[(size_t) step] = v;
}

template <ArpLaneKind Kind>
void ArpSeqLane<Kind>::paint (juce::Graphics& g)
{
    if (! isVisible())
        return;

    // Only the steps the repaint touches: an edit repaints one step's area.
    const auto clip = g.getClipBounds();
    // The clip's right edge divides to the step just past it. The jmin keeps last within the steps
    // in use.
    const int first = juce::jmax (0, clip.getX() / stepWidth);
    const int last = juce::jmin (stepCount - 1, clip.getRight() / stepWidth);

    for (int i = first; i <= last; ++i)
        drawStep (g, i);
}

// The member definitions live in this file, so these four kinds are the only ones built and
// linked.
template class ArpSeqLane<ArpLaneKind::note>;
template class ArpSeqLane<ArpLaneKind::velocity>;
template class ArpSeqLane<ArpLaneKind::duration>;
template class ArpSeqLane<ArpLaneKind::beat>;
