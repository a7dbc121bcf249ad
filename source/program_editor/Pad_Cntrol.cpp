/*
 * Builds one pad's card of sixteen controls: the first eight hold the pad's note slots and the
 * next eight their velocities, each addressed to this pad. loadProgram sets their channel and
 * values from the channel's program. changeListenerCallback writes each sent edit back into that
 * program and passes popup requests up with the slot that asked. The caption image is rendered
 * from the controls, so the captions follow which controls are visible.
 */
#include "program_editor/Pad_Cntrol.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "program_editor/ProgramPanelRows.h"

namespace
{
constexpr int padNoteFormat = 132, padVelocityFormat = 136;
constexpr int padCardPage = 122;
constexpr int firstNoteIndex = 37, firstVelocityIndex = 45;
} // namespace

Pad_Cntrol::Pad_Cntrol (int index, MidiCntrState* engineToUse)
    : engine (engineToUse), padIndex (index)
{
    buildControls();
}

Pad_Cntrol::~Pad_Cntrol()
{
    for (auto* control : controls)
        control->removeChangeListener (this);
}

void Pad_Cntrol::buildControls()
{
    for (int i = 0; i < numControls; ++i)
        addChildComponent (controls.add (new TavCont (engine)));

    for (int k = 0; k < numSlots; ++k)
    {
        // The pad travels in a3, so each card writes its own pad's slots.
        auto* note = controls[k];
        note->setup (k, "Key" + juce::String (k + 1), -1, 127, padNoteFormat);
        // The last address field counts up per slot from 37 for notes and from 45 for velocities,
        // so slot 2 sends as 39 and 47.
        note->setSendAddress (1, padCardPage, 0, 0, 7, padIndex, firstNoteIndex + k);
        // Rows sit 30 pixels apart from y 32, so slot 7 lands at 242, inside the 276-pixel card.
        note->setBoundsAndStyle (50.0f, (float) (32 + 30 * k), 50.0f, 22.0f, TavCont::listStyle);

        auto* velocity = controls[numSlots + k];
        velocity->setup (8, "Velocity", 1, 127, padVelocityFormat);
        velocity->setSendAddress (1, padCardPage, 0, 0, 7, padIndex, firstVelocityIndex + k);
        velocity->setBoundsAndStyle (160.0f, (float) (32 + 30 * k), 40.0f, 22.0f, TavCont::listStyle);
    }

    for (auto* control : controls)
        control->addChangeListener (this);

    // Velocity controls stay hidden until setVelocityRowsVisible shows them.
    for (int k = 0; k < numSlots; ++k)
        controls[k]->setVisible (true);

    // The image is rendered while the velocities are hidden, so the one given to the controls
    // carries only the note captions.
    const auto image = renderBackground();

    for (auto* control : controls)
        control->setBackgroundFromImage (image);
}

void Pad_Cntrol::loadProgram (int newChannel)
{
    channel = newChannel;

    // The channel is applied before the program lookup, so the controls send on the new channel
    // even when it has no program.
    for (auto* control : controls)
        control->channel = (juce::uint8) channel;

    const auto* program = ProgramPanels::programOf (engine, channel);

    if (program == nullptr)
        return;

    for (int k = 0; k < numSlots; ++k)
    {
        controls[k]->setValue (program->getPadParameter (padNoteFormat, k, padIndex));
        // The velocity of slot k is read at index k - 8; changeListenerCallback writes at index -
        // numSlots - 8, the same value, so the two must change together.
        controls[numSlots + k]->setValue (program->getPadParameter (padVelocityFormat, k - 8, padIndex));
    }
}

void Pad_Cntrol::setVelocityRowsVisible (int velocityMode)
{
    const bool show = velocityMode < 0;

    for (int k = 0; k < numSlots; ++k)
        controls[numSlots + k]->setVisible (show);

    repaint();
}

void Pad_Cntrol::setScreenBounds (float, int x, int y, int w, int h)
{
    contentArea = { (w - 950) / 2, 20, w, h };
    // Values are reloaded from the current channel before the card takes its new bounds.
    loadProgram (channel);
    setBounds (x, y, w, h);
}

void Pad_Cntrol::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    const int index = controls.indexOf (dynamic_cast<TavCont*> (source));

    if (index < 0)
        return;

    auto* control = controls[index];
    const auto request = ProgramPanels::drainControlEvents (control->events, [&] (EventWord)
    {
        // The program's block keeps the edit the control has sent.
        if (auto* program = ProgramPanels::programOf (engine, channel))
        {
            if (index < numSlots)
                program->setPadParameter (padNoteFormat, index, padIndex, control->getValue());
            else
                program->setPadParameter (padVelocityFormat, index - numSlots - 8, padIndex, control->getValue());
        }
    });

    if (! request.has_value())
        return;

    if (EventWords::eventKind (*request) == ProgramPanels::popupKind)
        popupSlot = index;

    events.add (*request);
    sendChangeMessage();
}

juce::Image Pad_Cntrol::renderBackground() const
{
    juce::Image image (juce::Image::ARGB, cardWidth, cardHeight, true);
    juce::Graphics g (image);
    ProgramPanels::paintStrip (g, engine, cardWidth, cardHeight, "Pad " + juce::String (padIndex + 1), 32, fontScale);

    for (int k = 0; k < numSlots; ++k)
        PadPanels::drawPadText (g, *controls[k], 40);

    // The first velocity control stands for all eight, since setVelocityRowsVisible shows or hides
    // them together.
    if (controls[numSlots]->isVisible())
        for (int k = 0; k < numSlots; ++k)
            PadPanels::drawPadText (g, *controls[numSlots + k], 50);

    return image;
}

void Pad_Cntrol::paint (juce::Graphics& g)
{
    g.drawImageAt (renderBackground(), 0, 0);
}

namespace PadPanels
{
void drawPadText (juce::Graphics& g, const TavCont& control, int horizontalOffset)
{
    const auto b = control.getBounds();
    g.setColour (juce::Colour (control.labelColour));
    g.setFont (juce::Font ("Arial", control.labelFontHeight, juce::Font::plain));
    // The caption box is 200 pixels wide, starts horizontalOffset pixels left of the control and
    // has the control's height.
    g.drawText (control.getLabel(), b.getX() - horizontalOffset, b.getY(), 200, b.getHeight(),
                juce::Justification::centredLeft, false);
}
} // namespace PadPanels
