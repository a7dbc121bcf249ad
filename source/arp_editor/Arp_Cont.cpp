/*
 * Builds and runs the arpeggiator panel for one edit target, which is a channel's program or, in
 * setup mode, a zone. The two tables below give each parameter row its range, send address and
 * bounds, and the constructor builds every row, the preset row, the key strip, the lanes and the
 * scroller. loadArpSegment fills the rows from the instrument's segment and picks a layout from
 * Mode; in step-sequencer mode it also fills the lanes. User changes come back through
 * changeListenerCallback: popup and pick words are passed up to the owner, and the other edits
 * re-run the visibility rules. A change of Mode or of step count asks the instrument for fresh
 * data.
 */
#include "arp_editor/Arp_Cont.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "arp_editor/SeqArp_Cont.h"
#include "object_model/ArpSegmentFields.h"
#include "setup_editor/SetupEdit.h"
#include "transfer/FIFO_Class.h"
#include "widgets/LscrollClass.h"
#include "widgets/TavCont.h"
#include "widgets/ZoneKeyClass.h"

#include <utility>

namespace
{
// Describes one row for buildControls and placeRows: the row index, the label, the range and
// format id passed to TavCont::setup, the style used when placing the row, and the last
// send-address argument.
struct ArpRowDef
{
    int row;
    const char* label;
    int minimum, maximum, formatId, style, a4;
};

// In the order the rows are set up; row 22 is the hidden preset sender.
constexpr ArpRowDef arpRowDefs[] = {
    { Arp_Cont::syncType, "Sync Type", 0, 2, 519, 0, 19 },
    { Arp_Cont::syncTo, "Sync To", 0, 35, 520, 0, 20 },
    { Arp_Cont::state, "State", 0, 1, 500, 1, 2 },
    { Arp_Cont::latch, "Latch", 0, 9, 501, 0, 3 },
    { Arp_Cont::playOrder, "Play Order", 0, 8, 502, 0, 4 },
    { Arp_Cont::velocityPattern, "Velocity Pattern", 0, 8191, 2500, 0, 7 },
    { Arp_Cont::beats, "Beats", 1, 384, 504, 0, 8 },
    { Arp_Cont::mode, "Mode", -1, 1, 505, 0, 28 },
    { Arp_Cont::limitOption, "Limit Option", 0, 6, 506, 0, 16 },
    { Arp_Cont::durationMode, "Duration Mode", 0, 1, 507, 0, 26 },
    { Arp_Cont::shiftMode, "Shift Mode", 0, 1, 508, 0, 18 },
    { Arp_Cont::duration, "Duration", 1, 100, 509, 0, 9 },
    { Arp_Cont::fixedVelocity, "Fixed Velocity", 1, 127, 0, 0, 12 },
    { Arp_Cont::shiftPattern, "Shift Pattern", 0, 8191, 2400, 0, 29 },
    { Arp_Cont::velocity, "Velocity", 0, 23, 511, 0, 11 },
    { Arp_Cont::shiftLimit, "Shift Limit", 0, 60, 0, 0, 15 },
    { Arp_Cont::amount, "Amount", -88, 88, 512, 0, 14 },
    { Arp_Cont::durationPattern, "Duration Pattern", -1, 100, 513, 0, 27 },
    { Arp_Cont::keyZoneLow, "Key Zone Low", 0, 127, 518, 50, 0 },
    { Arp_Cont::keyZoneHigh, "Key Zone High", 0, 127, 518, 50, 1 },
    { Arp_Cont::numberSteps, "Number Steps", 1, 48, 0, 0, 33 },
    { Arp_Cont::tempo, "Tempo", 19, 320, 515, 0, 24 },
    { Arp_Cont::fraction, "Fraction", 0, 99, 516, 0, 25 },
    { Arp_Cont::arpPreset, "Arp Preset", 1, 8191, 2900, -1, 2 },
};

// Gives a row's bounds for program mode and for setup mode. Negative coordinates put a row outside
// the panel, and moveContent leaves such rows where they are.
struct ArpRowPlace
{
    int row;
    juce::Rectangle<int> program, setup; // an empty rectangle: not placed
};

// Some pairs share one rectangle, such as beats and numberSteps, amount and shiftPattern, or
// duration and durationPattern. The layout and rule methods show at most one row of each pair at a
// time.
const ArpRowPlace arpRowPlaces[] = {
    { Arp_Cont::state, { 74, 3, 80, 40 }, { 74, 3, 80, 40 } },
    { Arp_Cont::mode, { 360, 16, 110, 40 }, { 360, 16, 110, 40 } },
    { Arp_Cont::syncType, { -500, 16, 110, 40 }, { 540, 16, 110, 40 } },
    { Arp_Cont::syncTo, {}, { 700, 16, 110, 40 } },
    { Arp_Cont::latch, { 700, 16, 110, 40 }, { 840, 16, 110, 40 } },
    { Arp_Cont::limitOption, { 840, 16, 110, 40 }, { 840, 66, 110, 40 } },
    { Arp_Cont::tempo, { 490, 16, 110, 40 }, { 460, -984, 110, 40 } },
    { Arp_Cont::fraction, { 600, 16, 70, 40 }, { -540, 16, 110, 40 } },
    { Arp_Cont::keyZoneLow, { 40, 82, 60, 40 }, { 40, 82, 60, 40 } },
    { Arp_Cont::keyZoneHigh, { 605, 82, 60, 40 }, { 605, 82, 60, 40 } },
    { Arp_Cont::beats, { 700, 66, 110, 40 }, { 700, 66, 110, 40 } },
    { Arp_Cont::numberSteps, { 700, 66, 110, 40 }, { 700, 66, 110, 40 } },
    { Arp_Cont::shiftMode, { 40, 126, 110, 40 }, { 40, 126, 110, 40 } },
    { Arp_Cont::amount, { 162, 126, 60, 40 }, { 162, 126, 60, 40 } },
    { Arp_Cont::shiftPattern, { 162, 126, 130, 40 }, { 162, 126, 130, 40 } },
    { Arp_Cont::velocity, { 40, 176, 110, 40 }, { 40, 176, 110, 40 } },
    { Arp_Cont::fixedVelocity, { 162, 176, 110, 40 }, { 162, 176, 110, 40 } },
    { Arp_Cont::velocityPattern, { 162, 176, 130, 40 }, { 162, 176, 130, 40 } },
    { Arp_Cont::durationMode, { 40, 226, 110, 40 }, { 40, 226, 110, 40 } },
    { Arp_Cont::duration, { 162, 226, 60, 40 }, { 162, 226, 60, 40 } },
    { Arp_Cont::durationPattern, { 162, 226, 130, 40 }, { 162, 226, 130, 40 } },
    { Arp_Cont::shiftLimit, { 460, 176, 110, 40 }, { 460, 176, 110, 40 } },
    { Arp_Cont::playOrder, { 460, 226, 110, 40 }, { 460, 226, 110, 40 } },
};

// Velocity row values: 5 shows the Fixed Velocity row and 6 shows the Velocity Pattern row; any
// other value hides both.
constexpr int arpVelocityFixed = 5, arpVelocityPattern = 6;
constexpr int arpPresetParameter = 93;
constexpr int arpPresetRowA4 = 14;
// Smallest segment body, after the header is cut off, from which the step count and lane bytes are
// read.
constexpr int arpMinimumStepBody = 52;
constexpr juce::uint32 arpHintColour = 0xffffff00;

// The lanes' left edge in the content, and EXIT where it stands on a window
// of 1024 x 768: at the content's lower right corner.
constexpr int arpLanesX = 14;
constexpr int arpExitX = 944, arpExitY = 634, arpExitWidth = 60, arpExitHeight = 36;
} // namespace

// setupMode is fixed here and decides the send addresses, the placements and which rows are
// locked. buildControls must run first, because buildPresetRow places and shows the rows it
// creates.
Arp_Cont::Arp_Cont (MidiCntrState* engineToUse)
    : engine (engineToUse),
      setupMode (engineToUse != nullptr && engineToUse->arpTargetKind == zoneTargetKind)
{
    setOpaque (true);
    buildControls();
    buildPresetRow();
}

Arp_Cont::~Arp_Cont()
{
    // Stops the hint timer, so timerCallback cannot reset the hint while the panel is being
    // destroyed.
    stopTimer();
}

//==============================================================================
void Arp_Cont::buildControls()
{
    // Creates all 25 rows, including index 0, so that rows[i] matches the Row enum. Row 0 is never
    // set up or placed, and changeListenerCallback ignores it.
    for (int i = 0; i < rowCount; ++i)
    {
        auto* row = rows.add (new TavCont (engine));
        addChildComponent (row);
    }

    presetRow = std::make_unique<TavCont> (engine);
    addChildComponent (*presetRow);

    // Program mode sends with (1, page, target, 0, 6, ...) and zone mode with (5, page, 0, target,
    // 5, ...). The target index moves from the channel slot to the fourth argument.
    const int target = engine->arpTargetIndex;
    const int a0 = setupMode ? 5 : 1;
    const int channel = setupMode ? 0 : target;
    const int a1 = setupMode ? target : 0;
    const int a2 = setupMode ? 5 : 6;

    for (const auto& def : arpRowDefs)
    {
        auto* row = rows[def.row];
        row->setup (def.row, def.label, def.minimum, def.maximum, def.formatId);

        // The preset row in the table uses its own fifth and last arguments instead of a2 and
        // def.a4.
        if (def.row == arpPreset)
            row->setSendAddress (a0, modelPage, channel, a1, setupMode ? 0 : 10, 0, setupMode ? 37 : 2);
        else
            row->setSendAddress (a0, modelPage, channel, a1, a2, 0, def.a4);
    }

    rows[keyZoneLow]->dragSensitivity = 4.0f;
    rows[keyZoneHigh]->dragSensitivity = 4.0f;

    // Every row reports to this panel; labels are shown unless they are hidden just below.
    for (auto* row : rows)
    {
        row->labelHidden = false;
        row->addChangeListener (this);
    }

    // Their labels are drawn by the panel, above them.
    rows[keyZoneLow]->labelHidden = true;
    rows[keyZoneHigh]->labelHidden = true;
    // After construction only State is visible; a layout method shows the rest once Mode is known.
    rows[state]->setVisible (true);
}

void Arp_Cont::buildPresetRow()
{
    const int target = engine->arpTargetIndex;
    // This preset row is separate from rows[arpPreset]. It is set up and addressed here and is not
    // in the tables.
    presetRow->setup (arpPresetParameter, "Arp Preset", 1, 8191, 2900);
    presetRow->setBoundsAndStyle (160, 33, 170, 38, TavCont::barStyle);
    presetRow->applyStyleColours (1);
    presetRow->setSendAddress (setupMode ? 5 : 1, modelPage, setupMode ? 0 : target, setupMode ? target : 0, 0, 0,
                               arpPresetRowA4);

    // placeRows runs here, after buildControls has set up every row it places.
    placeRows();
    // Sync To has no program-mode rectangle, so it is shown only in setup mode.
    rows[syncTo]->setVisible (setupMode);
    rows[mode]->setVisible (true);

    keyStrip = std::make_unique<ZoneKeyClass> (505, 2);
    addChildComponent (*keyStrip);
    keyStrip->setScaledBounds (1.0f, 100, 82, 505, 35);
    keyStrip->addChangeListener (this);

    // These bounds hold only until the first resized, which clamps the button into the panel.
    exitButton = std::make_unique<DovBut> ("EXIT", exitId, 7, true, 12.0f, 20);
    exitButton->hasLed = false;
    addAndMakeVisible (*exitButton);
    exitButton->setButtonBounds (906, 603, 60, 36);

    lanes = std::make_unique<SeqArp_Cont> (engine);
    addChildComponent (*lanes);
    lanes->setLaneArea (10, 100, 600, 100);
    lanes->addChangeListener (this);
    lanes->setVisible (false);

    presetRow->setVisible (true);

    // The scroller starts vertical with a maximum of 1300. updateStepScroller gives it horizontal
    // bounds and a maximum of count minus visibleSteps before it ever shows it.
    stepScroller = std::make_unique<LscrollClass>();
    addChildComponent (*stepScroller);
    stepScroller->setBoundsAndStyle (10, 60, 600, 20, LscrollClass::stripStyle, LscrollClass::vertical);
    stepScroller->maximum = 1300;
    stepScroller->addChangeListener (this);

    // Marked clickOnly, these rows get their popup requests dropped in handleRowReport; Mode is
    // also hidden from view.
    if (setupMode)
    {
        // A zone's arpeggiator mode and step count come with its preset.
        rows[mode]->clickOnly = true;
        rows[numberSteps]->clickOnly = true;
        rows[mode]->setVisible (false);
    }
}

void Arp_Cont::placeRows()
{
    for (const auto& place : arpRowPlaces)
    {
        const auto& r = setupMode ? place.setup : place.program;

        if (r.isEmpty())
            continue;

        // Scans the whole table, so the last entry for a row gives its style; a row without an
        // entry gets style 0.
        int style = 0;
        for (const auto& def : arpRowDefs)
            if (def.row == place.row)
                style = def.style;

        rows[place.row]->setBoundsAndStyle ((float) r.getX(), (float) r.getY(), (float) r.getWidth(), (float) r.getHeight(), style);
    }
}

//==============================================================================
void Arp_Cont::requestArpData()
{
    const int target = engine->arpTargetIndex;
    // A zone target asks for the zone and a program target asks for that channel's program
    // arpeggiator; both use the same target index.
    engine->sendObjectMessage (setupMode ? FIFO_Class::buildZoneRequest (0, target)
                                         : FIFO_Class::buildProgramArpRequest (0, target),
                               false);
}

int Arp_Cont::valueOf (int index) const
{
    return rows[index]->getValue();
}

void Arp_Cont::showRow (int index, bool shouldShow)
{
    rows[index]->setVisible (shouldShow);
}

void Arp_Cont::loadArpSegment (const juce::MemoryBlock& block)
{
    using namespace ArpSegmentFields;

    juce::MemoryBlock body;
    // A block of headerSize bytes or fewer leaves the body empty, and the rows are then read from
    // an empty image.
    if (block.getSize() > (size_t) headerSize)
        body.append (static_cast<const char*> (block.getData()) + headerSize, block.getSize() - (size_t) headerSize);

    const ObjectImage image (body);

    // Mode is loaded here with the other fields, so the switch below goes by the newly loaded
    // value.
    for (const auto& field : fields)
        rows[field.id]->setValue (field.read (image, 0));

    const int tempoWord = image.readBe16 (tempoOffset);
    rows[tempo]->setValue (tempoWholePart (tempoWord));
    // Tempo and Fraction share one big-endian word, and its last two decimal digits go to
    // Fraction: a word of 12050 gives Fraction 50.
    rows[fraction]->setValue (tempoWord % 100);
    // Sync Type is not read from the segment; every load sets it to 0.
    rows[syncType]->setValue (0);

    // Any Mode value other than layoutOff or layoutClassic takes the step-sequencer path.
    switch (valueOf (mode))
    {
        case layoutOff:
            layoutModeOff();
            break;

        case layoutClassic:
            layoutModeClassic();
            break;

        default:
            // A body too short for step data keeps the current layout, even though the rows have
            // already changed.
            if (image.getSize() < arpMinimumStepBody)
                break;

            rows[numberSteps]->setValue (image.readByte (stepCountOffset));
            layoutModeStepSequencer();
            loadSteps (body);
            break;
    }
}

void Arp_Cont::loadSteps (const juce::MemoryBlock& body)
{
    using namespace ArpSegmentFields;

    const ObjectImage image (body);
    // n is the raw count byte; the lane offsets below are worked out from it even when it is
    // larger than the lane capacity.
    const int n = image.readByte (stepCountOffset);

    // The lanes keep 64 steps each: that many are read at most, while the
    // lanes' places in the segment follow the segment's own count.
    const int count = juce::jmin (n, ArpSeq_Note::capacity);
    juce::Array<int> lists[4];

    for (int lane = 0; lane < 4; ++lane)
    {
        const int start = laneStart (lane, n);

        for (int i = 0; i < count; ++i)
            lists[lane].add (laneIsSigned (lane) ? image.readSignedByte (start + i) : (int) image.readByte (start + i));
    }

    lanes->getNoteLane().setSteps (count, lists[0]);
    lanes->getVelocityLane().setSteps (count, lists[1]);
    lanes->getDurationLane().setSteps (count, lists[2]);
    lanes->getBeatLane().setSteps (count, lists[3]);
    // The lanes get their values before their count; setStepCount then decides how many steps they
    // show.
    lanes->setStepCount (count);
    lanes->setLaneArea (contentLeft + arpLanesX, 130, visibleSteps * SeqArp_Cont::stepWidth, 490);
    lanes->setVisible (true);
    // This must come after setVisible(true), because updateStepScroller shows the scroller only
    // while the lanes are visible.
    updateStepScroller();
}

//==============================================================================
void Arp_Cont::repaintKeyZoneLabels()
{
    for (int index : { keyZoneLow, keyZoneHigh })
    {
        const auto b = rows[index]->getBounds();
        // Repaints a 100x20 strip starting 20 pixels to the left of and above each key-zone row,
        // where paint draws its label. This clears a label whose row was just hidden or shown.
        repaint (b.getX() - 20, b.getY() - 20, 100, 20);
    }
}

void Arp_Cont::applyShiftModeRule (bool alsoPlayOrder)
{
    // A Shift Mode of 1 means pattern: Shift Pattern is shown in place of Amount.
    const bool byPattern = valueOf (shiftMode) == 1;
    showRow (amount, ! byPattern);
    showRow (shiftPattern, byPattern);

    // Play Order follows Shift Mode only when a layout is applied; a user change of Shift Mode
    // passes false and leaves Play Order as it is.
    if (alsoPlayOrder)
        showRow (playOrder, ! byPattern);
}

void Arp_Cont::applyVelocityRule()
{
    showRow (fixedVelocity, valueOf (velocity) == arpVelocityFixed);
    showRow (velocityPattern, valueOf (velocity) == arpVelocityPattern);
}

void Arp_Cont::applyDurationModeRule()
{
    // Duration Mode 0 shows Duration and 1 shows Duration Pattern; these are the only values in
    // its range.
    showRow (duration, valueOf (durationMode) == 0);
    showRow (durationPattern, valueOf (durationMode) == 1);
}

void Arp_Cont::applyFractionRule()
{
    // "System" tempo has no fraction; a zone's tempo rows are not on the panel.
    if (! setupMode)
        showRow (fraction, valueOf (tempo) >= 20);
}

void Arp_Cont::layoutModeOff()
{
    layout = layoutOff;
    keyStrip->setVisible (false);
    lanes->setVisible (false);

    // Hides rows 1 to 23 except Mode and the preset row. State is hidden as well; Sync To (24) and
    // row 0 keep their visibility.
    for (int i = beats; i <= syncType; ++i)
        if (i != mode && i != arpPreset)
            showRow (i, false);

    stepScroller->setVisible (false);
    repaintKeyZoneLabels();
}

void Arp_Cont::layoutModeClassic()
{
    layout = layoutClassic;
    lanes->setVisible (false);
    showRow (keyZoneLow, true);
    showRow (keyZoneHigh, true);
    keyStrip->setKeyRange (valueOf (keyZoneLow), valueOf (keyZoneHigh));
    keyStrip->setVisible (true);
    showRow (state, true);
    showRow (numberSteps, false);

    // Shows the rows every classic layout needs; the rule calls after this settle the paired rows.
    for (int index : { latch, tempo, fraction, limitOption, beats, shiftLimit, shiftMode, velocity, durationMode, syncType })
        showRow (index, true);

    applyShiftModeRule (true);
    applyVelocityRule();
    applyDurationModeRule();
    applyFractionRule();
    stepScroller->setVisible (false);
    repaintKeyZoneLabels();
}

void Arp_Cont::layoutModeStepSequencer()
{
    layout = layoutStepSequencer;
    // Placed here too, so a switch by the user shows the lanes before the data arrive.
    lanes->setLaneArea (contentLeft + arpLanesX, 130, visibleSteps * SeqArp_Cont::stepWidth, 490);
    lanes->setVisible (true);
    keyStrip->setKeyRange (valueOf (keyZoneLow), valueOf (keyZoneHigh));
    keyStrip->setVisible (true);

    for (int index : { keyZoneLow, keyZoneHigh, state, latch, numberSteps, tempo, fraction, limitOption, syncType })
        showRow (index, true);

    // The step data lives in the lanes, so the classic shift, velocity and duration rows are
    // hidden.
    for (int index : { beats, duration, durationMode, durationPattern, playOrder, amount, shiftLimit, shiftMode,
                       shiftPattern, velocity, velocityPattern, fixedVelocity })
        showRow (index, false);

    applyFractionRule();
    repaintKeyZoneLabels();
}

void Arp_Cont::updateStepScroller()
{
    const int count = lanes->getStepCount();

    if (count > visibleSteps && lanes->isVisible())
    {
        // The strip sits 10 pixels below the lanes and is as wide as them.
        stepScroller->setBoundsAndStyle (contentLeft + arpLanesX, lanes->getBottom() + 10, visibleSteps * SeqArp_Cont::stepWidth, 30,
                                         LscrollClass::stripStyle, LscrollClass::horizontal);
        // With 40 steps and 16 visible, the first visible step can go from 0 to 24.
        stepScroller->maximum = count - visibleSteps;
        // The lanes start again at step 1 whenever their count changes.
        stepScroller->position = juce::jmin (lanes->getFirstVisibleStep(), stepScroller->maximum);
        stepScroller->setVisible (true);
        stepScroller->repaint();
    }
    else
    {
        stepScroller->setVisible (false);
    }
}

void Arp_Cont::scrollLanes (int firstStep)
{
    lanes->scrollToStep (firstStep);
}

//==============================================================================
void Arp_Cont::showModeLockedHint()
{
    // Asked again while shown: the one hint stays for another two seconds.
    if (hint == nullptr)
    {
        // The label is created only once; a repeated request reaches the timer restart below.
        hint = std::make_unique<juce::Label> ("new label", "The Arp Mode cannot be changed here. Select Arp Presets instead.");
        hint->setFont (juce::Font (15.0f, juce::Font::plain));
        hint->setJustificationType (juce::Justification::centred);
        hint->setEditable (false, false, false);
        hint->setColour (juce::Label::textColourId, juce::Colour (arpHintColour));
        hint->setColour (juce::TextEditor::textColourId, juce::Colour (0xff000000));
        hint->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
        const auto low = rows[keyZoneLow]->getBounds();
        // Placed just above and to the right of Key Zone Low, the place of the Mode row in program
        // layouts.
        hint->setBounds (low.getX() + 70, low.getY() - 25, 447, 24);
        addAndMakeVisible (*hint);
    }

    // startTimer restarts the countdown, so each request shows the hint for a full two seconds.
    startTimer (2000);
}

void Arp_Cont::timerCallback()
{
    // Destroying the label removes it from the panel; stopping the timer makes this a one-shot.
    hint = nullptr;
    stopTimer();
}

//==============================================================================
void Arp_Cont::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // indexOf gives -1 for a non-row, and the null cast gives -1 too, so index > 0 passes only
    // rows 1 to 24. Lane messages match none of the branches and are ignored.
    if (const int index = rows.indexOf (dynamic_cast<TavCont*> (source)); index > 0)
    {
        handleRowReport (index);
        return;
    }

    if (source == keyStrip.get())
    {
        // A drag on the strip sets both key-zone rows and has them send to the instrument.
        rows[keyZoneLow]->setValueAndNotify (keyStrip->lowKey, true, true);
        rows[keyZoneHigh]->setValueAndNotify (keyStrip->highKey, true, true);
        return;
    }

    if (source == stepScroller.get())
        scrollLanes (stepScroller->position);
}

void Arp_Cont::handleRowReport (int index)
{
    auto* row = rows[index];

    // A zone's Mode is locked: its pending words are discarded without being handled.
    if (setupMode && index == mode)
    {
        row->events.clear();
        showModeLockedHint();
        return;
    }

    // The words are copied because the popup and pick cases clear row->events before returning.
    const auto words = row->events;

    for (auto word : words)
    {
        switch (EventWords::eventKind (word))
        {
            case TavCont::popupKind:
                row->events.clear();

                // A clickOnly row drops the popup request, and neither the owner nor applyRowRule
                // hears of it.
                if (row->clickOnly)
                    return;

                events.add (word);
                // The word is moved into this panel's events; popupRow lets the owner find the row
                // through getPopupControl.
                popupRow = index;
                sendChangeMessage();
                return;

            case 18:
                row->events.clear();
                events.add (word);
                sendChangeMessage();
                return;

            // Several edit words may arrive in one report; the row's rule runs once, after the
            // loop.
            case TavCont::editKind:
                handleValueChange (index);
                break;

            default:
                break;
        }
    }

    row->events.clear();
    applyRowRule (index);
}

void Arp_Cont::handleValueChange (int index)
{
    // A new Mode needs the target's data again, for example the step lanes when switching to the
    // step sequencer.
    if (index == mode)
        requestArpData();
}

void Arp_Cont::applyRowRule (int index)
{
    switch (index)
    {
        case shiftMode: applyShiftModeRule (false); break;
        case velocity: applyVelocityRule(); break;
        case durationMode: applyDurationModeRule(); break;
        case tempo: applyFractionRule(); break;

        case mode:
            if (valueOf (mode) == layoutOff)
                layoutModeOff();
            else if (valueOf (mode) == layoutClassic)
                layoutModeClassic();
            else
                layoutModeStepSequencer();
            break;

        // Resizes the lanes, then asks the instrument for the steps that fill them.
        case numberSteps:
            lanes->setStepCount (valueOf (numberSteps));
            updateStepScroller();
            requestArpData();
            break;

        case keyZoneLow:
        case keyZoneHigh:
            keyStrip->setKeyRange (valueOf (keyZoneLow), valueOf (keyZoneHigh));
            break;

        default:
            break;
    }
}

//==============================================================================
void Arp_Cont::mouseDown (const juce::MouseEvent& e)
{
    // Only a press whose event component is the panel itself asks again; presses on children do
    // not.
    if (e.eventComponent == this)
        requestArpData();
}

void Arp_Cont::resized()
{
    // Moved, not laid out again: the rows keep their looks and the lanes
    // where they are scrolled to.
    const int left = SetupEdit::contentLeftFor (getWidth());
    // exchange stores the new left and returns the old one: going from 0 to 37 moves everything 37
    // pixels to the right.
    moveContent (left - std::exchange (contentLeft, left));

    // Within the panel however small.
    exitButton->setButtonBounds (juce::jmin (getWidth() - 80, contentLeft + arpExitX), juce::jmin (getHeight() - 46, arpExitY),
                                 arpExitWidth, arpExitHeight);
}

void Arp_Cont::moveContent (int dx)
{
    if (dx == 0)
        return;

    for (auto* row : rows)
        if (row->getX() >= 0 && row->getY() >= 0)
            row->setLeft ((float) (row->getX() + dx));

    // The preset row is always moved; it is never parked off the panel.
    presetRow->setLeft ((float) (presetRow->getX() + dx));

    // The hint is null when not shown. The exit button is left out because resized places it
    // itself.
    for (juce::Component* c : { (juce::Component*) keyStrip.get(), (juce::Component*) lanes.get(),
                                (juce::Component*) stepScroller.get(), (juce::Component*) hint.get() })
        if (c != nullptr)
            c->setTopLeftPosition (c->getX() + dx, c->getY());
}

void Arp_Cont::paint (juce::Graphics& g)
{
    engine->feelAndLook.drawTiledTexture (g, 0, 0, getWidth(), getHeight(), 0x44000000);

    g.setColour (juce::Colour (0xffdddddd));
    g.setFont (juce::Font ("Arial", 14.0f * scale, juce::Font::bold));
    // The title is anchored to contentLeft, so it moves with the content.
    g.drawText ("Arp", contentLeft + 44, 16, 90, 14, juce::Justification::centredLeft, false);

    // Draws a label in a 200-wide box centred on the row, 16 pixels above the row's top.
    auto drawLabelAbove = [&g, this] (const TavCont& row, juce::uint32 colour)
    {
        const auto b = row.getBounds();
        g.setColour (juce::Colour (colour));
        g.setFont (juce::Font ("Arial", row.labelFontHeight * scale, juce::Font::plain));
        g.drawText (row.getLabel(), b.getX() + b.getWidth() / 2 - 100, b.getY() - 16, 200, 12, juce::Justification::centred, false);
    };

    // The key-zone labels are hidden on the rows themselves, so the panel draws them, but only
    // while the rows are visible.
    for (int index : { keyZoneLow, keyZoneHigh })
        if (rows[index]->isVisible())
            drawLabelAbove (*rows[index], 0xffffffff);

    drawLabelAbove (*presetRow, presetRow->labelColour);
}
