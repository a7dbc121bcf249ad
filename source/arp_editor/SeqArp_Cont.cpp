/*
 * Lays out and scrolls the arpeggiator's four step lanes under a row of step numbers, keeping one
 * lane expanded. expandLane fills laneHeights and the 13-entry layout list, which holds each
 * lane's top at the index equal to its area code and its bottom at the next index. placeLanes,
 * laneAtY and paint all read that list, so it must be built before lanes are placed. Scrolling
 * moves every lane left by whole step widths, and stepAtX maps a press back to a step through
 * firstVisibleStep. A press on a collapsed lane, or a change report from one, expands it.
 */
#include "arp_editor/SeqArp_Cont.h"

namespace
{
constexpr juce::uint32 seqBackground = 0xff141618;
constexpr int seqNumberRowHeight = 34;
constexpr int seqLabelGap = 20;
constexpr int seqStripHeight = 18;
} // namespace

SeqArp_Cont::SeqArp_Cont (MidiCntrState* engineToUse)
    : engine (engineToUse)
{
    setOpaque (true);

    note = std::make_unique<ArpSeq_Note> (engine);
    beat = std::make_unique<ArpSeq_Beat> (engine);
    velocity = std::make_unique<ArpSeq_Vel> (engine);
    duration = std::make_unique<ArpSeq_Dur> (engine);

    for (juce::Component* lane : { (juce::Component*) note.get(), (juce::Component*) beat.get(),
                                   (juce::Component*) velocity.get(), (juce::Component*) duration.get() })
        addChildComponent (lane);

    note->addChangeListener (this);
    note->resetSteps();
    beat->addChangeListener (this);
    beat->resetSteps();
    velocity->addChangeListener (this);
    velocity->resetSteps();
    duration->addChangeListener (this);
    duration->resetSteps();

    // The Note lane starts expanded; this builds the layout list that the placement in
    // setStepCount then reads.
    expandLane (noteArea);
    setSize (getWidth(), naturalHeight);
    setVisible (true);
    firstVisibleStep = 0;
    setStepCount (48);
}

SeqArp_Cont::~SeqArp_Cont()
{
    note->removeChangeListener (this);
    beat->removeChangeListener (this);
    velocity->removeChangeListener (this);
    duration->removeChangeListener (this);
}

// The order Note, Velocity, Duration, Beat follows the rows from top to bottom.
template <typename Fn>
void SeqArp_Cont::forEachLane (Fn&& fn)
{
    fn (*note, (int) noteArea);
    fn (*velocity, (int) velocityArea);
    fn (*duration, (int) durationArea);
    fn (*beat, (int) beatArea);
}

void SeqArp_Cont::setLaneArea (int x, int y, int w, int h)
{
    setBounds (x, y, w, h);
}

void SeqArp_Cont::placeLanes (int x)
{
    // A lane's index in the height list is (its area code - 4) / 2.
    forEachLane ([this, x] (auto& lane, int area)
                 { lane.setLaneBounds (x, layout[(size_t) area], stepCount * stepWidth, laneHeights[(size_t) (area - 4) / 2]); });
}

void SeqArp_Cont::setStepCount (int n)
{
    // Lanes keep 64 steps: a larger count from the instrument goes no further.
    stepCount = juce::jlimit (0, ArpSeq_Note::capacity, n);
    // A new count starts again at step 0, since the old first step may lie past the new end.
    firstVisibleStep = 0;
    placeLanes (0);
    forEachLane ([this] (auto& lane, int) { lane.setStepCount (stepCount); });
    scrollToStep (0);
    repaint();
}

void SeqArp_Cont::scrollToStep (int firstStep)
{
    firstVisibleStep = firstStep;
    // For example, scrolling to step 3 moves every lane to x = -162.
    placeLanes (-stepWidth * firstStep);
    repaint();
}

void SeqArp_Cont::expandLane (int areaCode)
{
    layout[0] = layout[1] = layout[2] = 0;
    layout[3] = seqNumberRowHeight;

    forEachLane ([this, areaCode] (auto& lane, int area)
                 {
        const bool expand = area == areaCode;
        lane.collapsed = ! expand;
        laneHeights[(size_t) (area - 4) / 2] = expand ? lane.getExpandedHeight() : lane.getCollapsedHeight(); });

    // With the row height of 34, Note's top is at 36; each bottom is its top plus the lane's
    // height, and the next top is 20 lower. For example, an expanded Note of height 200 puts
    // layout[5] at 236 and Velocity's top at 256.
    layout[4] = layout[3] + 2;
    layout[5] = layout[4] + laneHeights[0];
    layout[6] = layout[5] + seqLabelGap;
    layout[7] = layout[6] + laneHeights[1];
    layout[8] = layout[7] + seqLabelGap;
    layout[9] = layout[8] + laneHeights[2];
    layout[10] = layout[9] + seqLabelGap;
    layout[11] = layout[10] + laneHeights[3];
    layout[12] = layout[11] + seqLabelGap;

    // The lanes are re-placed at the current scroll, so expanding does not move the steps
    // sideways.
    placeLanes (-stepWidth * firstVisibleStep);
    repaint();
}

int SeqArp_Cont::stepAtX (int x) const noexcept
{
    // Division truncates and a negative x counts as step 0. For example, x = 120 with two steps
    // scrolled gives 2 + 2 = 4; with 48 steps, step 48 or more gives -1.
    const int s = juce::jmax (0, x / stepWidth) + firstVisibleStep;
    return s > stepCount - 1 ? -1 : s;
}

int SeqArp_Cont::laneAtY (int y) const noexcept
{
    // The ranges share their ends and the first match wins, so y = layout[5] is Note. The number
    // row belongs to Note and each label gap to the lane below it; the gap above the strip gives
    // noArea.
    if (y >= 0 && y <= layout[5])
        return noteArea;
    if (y >= layout[5] && y <= layout[7])
        return velocityArea;
    if (y >= layout[7] && y <= layout[9])
        return durationArea;
    if (y >= layout[9] && y <= layout[11])
        return beatArea;
    if (y >= layout[12] && y <= layout[12] + seqStripHeight)
        return stripArea;
    return noArea;
}

void SeqArp_Cont::mouseDown (const juce::MouseEvent& e)
{
    pressAccepted = false;
    pressX = e.x;

    // Presses past the last step or on no area are refused; the strip passes this test but expands
    // no lane.
    if (stepAtX (e.x) < 0 || laneAtY (e.y) < 1)
        return;

    pressArea = laneAtY (e.y);

    forEachLane ([this] (auto& lane, int area)
                 {
        if (area == pressArea && lane.collapsed)
            expandLane (area); });

    pressAccepted = true;
}

void SeqArp_Cont::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto expandIfCollapsed = [this, source] (auto& lane, int area)
    {
        // Only the lane that sent the report is expanded, and only while collapsed; a report from
        // an expanded lane changes nothing.
        if (source == &lane && lane.collapsed)
            expandLane (area);
    };

    expandIfCollapsed (*note, noteArea);
    expandIfCollapsed (*beat, beatArea);
    expandIfCollapsed (*velocity, velocityArea);
    expandIfCollapsed (*duration, durationArea);
}

//==============================================================================
void SeqArp_Cont::drawStepNumber (juce::Graphics& g, int step)
{
    // x is relative to the scroll: step 5 with two steps scrolled is drawn at 3 * 54 = 162.
    const int x = (step - firstVisibleStep) * stepWidth;
    g.setColour (juce::Colour (seqBackground));
    g.fillRect (x + 2, 0, 52, seqNumberRowHeight);
    g.setColour (juce::Colour (0xfff5f5f5));
    g.setFont (juce::Font ("Arial", 14.0f, juce::Font::bold));
    g.drawText (juce::String (step + 1), x, 0, stepWidth, 22, juce::Justification::centred, true);
}

void SeqArp_Cont::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (seqBackground));

    if (! isVisible())
        return;

    // Only the numbers inside the container's width are drawn.
    const int lastShown = juce::jmin (stepCount - 1, firstVisibleStep + getWidth() / stepWidth);

    // With a width of 540 and no scroll, lastShown is min (47, 10) = 10, so the numbers 1 to 11
    // are drawn.
    for (int i = juce::jmax (0, firstVisibleStep); i <= lastShown; ++i)
        drawStepNumber (g, i);

    // The strip is black only when the steps are wider than the container; 48 steps need 2592
    // pixels.
    const bool allFit = stepCount * stepWidth <= getWidth();
    g.setColour (juce::Colour (allFit ? seqBackground : 0xff000000));
    g.fillRect (0, layout[12], getWidth(), seqStripHeight);

    g.setColour (juce::Colour (0xffd7d7d7));
    g.setFont (juce::Font ("Arial", 14.0f, juce::Font::plain));
    const char* labels[] = { "Note:", "Velocity:", "Duration:", "Beat:" };

    // Label k sits 16 pixels above the top of lane k, inside the 20-pixel gap; Note's label sits
    // in the number row at 36 - 16 = 20.
    for (int k = 0; k < 4; ++k)
        g.drawText (labels[k], 4, layout[(size_t) (4 + 2 * k)] - 16, 50, 14, juce::Justification::centredLeft, true);
}
