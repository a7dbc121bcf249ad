/*
 * Edits one zone's riff with controls built from a table and three key strips placed beside the
 * trigger, release and root controls. reloadControls points every control at the zone and loads
 * its values, then sets which controls and strips are visible. Active shows or hides everything
 * below it except Song, and Tempo Source decides whether Tempo shows. Strips and controls mirror
 * each other: dragging a strip sets the paired controls, and editing a control puts its pair back
 * in order and redraws the strips.
 */
#include "setup_editor/Setp_Riff.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "object_model/ObjMultiClass.h"
#include "setup_editor/RangePair.h"
#include "widgets/TavCont.h"
#include "widgets/ZoneKeyClass.h"

namespace
{
// Label, TavCont setup values, address word a4, bounds and style of one control; pageDrawsLabel
// moves the label from the control to the page.
struct RiffControlDef
{
    const char* label;
    int parameter, minimum, maximum, format, a4;
    int x, y, w, h, style;
    bool pageDrawsLabel;
};

// Tick Offset stops where the two 7-bit halves of a value stop. Velocity is a
// signed byte of the zone: above 127 it would read back negative.
// clang-format off
constexpr RiffControlDef riffControlTable[Setp_Riff::numControls] = {
    { "Active",         257,     0,    1,  778,  0,  40,  30,  70, 34, TavCont::ledStyle,      false },
    { "Song",           260,     1, 8191, 2300,  1, 230,  20, 180, 38, TavCont::barStyle,      false },
    { "Loop",           262,     1,    2,  321,  2, 216, 302, 100, 24, TavCont::listStyle,     true  },
    { "Rec Channel",    263,     0,    1,  778,  3,  70, 310,  90, 22, TavCont::ledStyle,      false },
    { "Transpose",      264,     0,    1,  778,  4,  70, 280,  90, 22, TavCont::ledStyle,      false },
    { "Root Note",      265,     0,  127,  777,  5,  50, 188,  50, 24, TavCont::knobListStyle, true  },
    { "Trigger Low",    266,     0,  127,  777,  6,  50,  92,  50, 24, TavCont::knobListStyle, true  },
    { "Trigger High",   267,     0,  127,  777,  7, 626,  92,  50, 24, TavCont::knobListStyle, true  },
    { "Release Low",    268,     0,  127,  777,  8,  50, 140,  50, 24, TavCont::knobListStyle, true  },
    { "Release High",   269,     0,  127,  777,  9, 626, 140,  50, 24, TavCont::knobListStyle, true  },
    { "Cond Rel",       270,     0,    1,  778, 10,  70, 340,  90, 22, TavCont::ledStyle,      false },
    { "Local",          271,     0,    1,  778, 11,  70, 370,  90, 22, TavCont::ledStyle,      false },
    { "Sync Zone",      272,     0,   35,  355, 12, 702,  76, 100, 40, TavCont::listStyle,     false },
    { "Sync Type",      273,     0,   10,  357, 13, 700, 124, 100, 40, TavCont::listStyle,     false },
    { "Rel Sync Zone",  274,     0,   35,  355, 24, 700, 172, 100, 40, TavCont::listStyle,     false },
    { "Rel Sync Type",  275,     0,   10,  357, 25, 700, 220, 100, 40, TavCont::listStyle,     false },
    { "Tempo Source",   276,    -2,    1,  380, 14, 382, 286, 100, 40, TavCont::listStyle,     false },
    { "Src Track",      278,    -1,  127,  358, 16, 548, 302,  60, 24, TavCont::listStyle,     true  },
    { "Velocity",       288,     0,  127,  782, 21, 674, 286,  80, 40, TavCont::listStyle,     false },
    { "Duration",       290,     1, 1000,  782, 22, 674, 340,  80, 40, TavCont::listStyle,     false },
    { "Tick Offset",    291, -8192, 8191,   99, 23, 216, 340, 100, 40, TavCont::listStyle,     false },
    { "Tempo",          292,    20,  400,  359, 14, 397, 340,  70, 80, TavCont::knobStyle,     false },
};
// clang-format on

constexpr int riffStripOffset = 60;
// Strips are 505 by 35 and start 60 to the right of the control they sit beside.
constexpr int riffStripWidth = 505, riffStripHeight = 35;
} // namespace

Setp_Riff::Setp_Riff (MidiCntrState* engineToUse)
    : SetupPage (engineToUse)
{
    buildControls();

    // The trigger and release strips take kind 2 and receive ranges in showStrips; the root strip
    // takes kind 1 and receives a single key.
    triggerStrip = makeStrip (2, triggerLowControl);
    releaseStrip = makeStrip (2, releaseLowControl);
    rootStrip = makeStrip (1, rootNoteControl);

    // Only Active shows until a zone loads, because addChildComponent left the others hidden.
    controls[activeControl]->setVisible (true);
}

Setp_Riff::~Setp_Riff()
{
    // Listeners come off before the controls are deleted.
    for (auto* c : controls)
        c->removeChangeListener (this);

    controls.clear();
    triggerStrip = nullptr;
    releaseStrip = nullptr;
    rootStrip = nullptr;
}

void Setp_Riff::buildControls()
{
    for (const auto& def : riffControlTable)
    {
        auto& c = *controls.add (new TavCont (engine));
        addChildComponent (c);
        c.setup (def.parameter, def.label, def.minimum, def.maximum, def.format);
        // Every control sends to page 35 with 6 as the fifth word and its table a4 last; its zone
        // goes into a1 at each reload.
        c.setSendAddress (5, modelPage, 0, 0, 6, 0, def.a4);
        c.labelHidden = def.pageDrawsLabel;
        c.setBoundsAndStyle ((float) def.x, (float) def.y, (float) def.w, (float) def.h, def.style);
        c.addChangeListener (this);
    }

    // Song takes colour set 1.
    controls[songControl]->applyStyleColours (1);
}

std::unique_ptr<ZoneKeyClass> Setp_Riff::makeStrip (int kind, int besideControl)
{
    const auto& def = riffControlTable[besideControl];
    auto strip = std::make_unique<ZoneKeyClass> (riffStripWidth, kind);
    addChildComponent (*strip);
    // The trigger strip, beside Trigger Low at (50, 92), lands at (110, 92).
    strip->setScaledBounds (1.0f, def.x + riffStripOffset, def.y, riffStripWidth, riffStripHeight);
    strip->addChangeListener (this);
    return strip;
}

bool Setp_Riff::isActive() const
{
    // Any nonzero Active value counts as on.
    return controls[activeControl]->getValue() != 0;
}

//==============================================================================
void Setp_Riff::setZone (int zone)
{
    // The buffer holds sixteen zones; any other index shows nothing new.
    if (juce::isPositiveAndBelow (zone, ObjMultiClass::maxZones))
        reloadControls (zone);
}

void Setp_Riff::reloadControls (int zone)
{
    // Stored before loading so the page keeps the zone it shows.
    zoneShown = zone;
    engine->model.multiEdit->indexZones();

    for (auto* c : controls)
    {
        // a1 carries the zone for the control's sends.
        c->a1 = (juce::uint8) zone;
        c->loadValueFromSetup (zone);
    }

    showTempoBySource();
    showStrips();
    applyActive();
}

void Setp_Riff::showTempoBySource()
{
    // Tempo shows only for Tempo Source 1 within its range of -2..1.
    controls[tempoControl]->setVisible (controls[tempoSourceControl]->getValue() == 1);
}

void Setp_Riff::showStrips()
{
    // Strips are redrawn from the values now held by the controls.
    triggerStrip->setKeyRange (controls[triggerLowControl]->getValue(), controls[triggerHighControl]->getValue());
    releaseStrip->setKeyRange (controls[releaseLowControl]->getValue(), controls[releaseHighControl]->getValue());
    rootStrip->setSingleKey (controls[rootNoteControl]->getValue());
}

void Setp_Riff::applyActive()
{
    const bool on = isActive();

    // Every control after Active follows it; Song is then shown again, so it stays visible while
    // the riff is off.
    for (int i = activeControl + 1; i < numControls; ++i)
        controls[i]->setVisible (on);

    controls[songControl]->setVisible (true);

    for (auto* strip : { triggerStrip.get(), releaseStrip.get(), rootStrip.get() })
        strip->setVisible (on);

    // Repaints because paint draws the frame and labels only while active.
    repaint();
}

//==============================================================================
void Setp_Riff::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (int i = 0; i < numControls; ++i)
    {
        if (source != controls[i])
            continue;

        // When relayControlEvents returns true and the last queued event is a popup, the page
        // records which control asked for it.
        if (relayControlEvents (*controls[i], [this, i] { handleControlEvent (i); })
            && EventWords::eventKind (events.getLast()) == TavCont::popupKind)
            popupIndex = i;

        // A matching control ends the search; the strips are not checked.
        return;
    }

    // A dragged strip: its keys go out like user edits of the controls, low first.
    auto takeRange = [] (ZoneKeyClass& strip, TavCont& low, TavCont& high)
    {
        low.setValueAndNotify (strip.lowKey, true, true);
        high.setValueAndNotify (strip.highKey, true, true);
    };

    if (source == triggerStrip.get())
        takeRange (*triggerStrip, *controls[triggerLowControl], *controls[triggerHighControl]);
    else if (source == releaseStrip.get())
        takeRange (*releaseStrip, *controls[releaseLowControl], *controls[releaseHighControl]);
    else if (source == rootStrip.get())
        controls[rootNoteControl]->setValueAndNotify (rootStrip->lowKey, true, true);
}

void Setp_Riff::handleControlEvent (int index)
{
    switch (index)
    {
        case activeControl:
            applyActive();
            break;
        case triggerLowControl:
        case triggerHighControl:
            // The last argument tells which of the pair the user moved.
            keepRangePairOrdered (*controls[triggerLowControl], *controls[triggerHighControl], index == triggerLowControl);
            showStrips();
            break;
        case releaseLowControl:
        case releaseHighControl:
            keepRangePairOrdered (*controls[releaseLowControl], *controls[releaseHighControl], index == releaseLowControl);
            showStrips();
            break;
        case rootNoteControl:
            showStrips();
            break;
        case tempoSourceControl:
            showTempoBySource();
            break;
        default:
            break;
    }
}

//==============================================================================
void Setp_Riff::paint (juce::Graphics& g)
{
    paintPageBackground (g);

    g.setColour (juce::Colour (0xffdddddd));
    g.setFont (juce::Font ("Arial", 14.0f, juce::Font::bold));
    g.drawText ("Riff", 44, 16, 90, 14, juce::Justification::centredLeft);

    // An inactive riff gets only the title.
    if (! isActive())
        return;

    g.setColour (juce::Colour (0x33aaaaaa));
    // Frame around the lower block, from y 276 to 426.
    g.drawRoundedRectangle (50.0f, 276.0f, 750.0f, 150.0f, 10.0f, 2.0f);

    g.setColour (juce::Colour (controls[activeControl]->labelColour));
    g.setFont (juce::Font ("Arial", 12.0f, juce::Font::plain));

    // Labels are drawn for every entry flagged pageDrawsLabel.
    for (const auto& def : riffControlTable)
        if (def.pageDrawsLabel)
            g.drawText (def.label, def.x + def.w / 2 - 100, def.y - 16, 200, 12, juce::Justification::centred);
}
