/*
 * Builds rows of TavCont controls from a table of row descriptions and keeps them in step with one
 * channel's program. build adds one control per row in table order, so controls[i] belongs to
 * rows[i]; load and handleChange rely on that pairing, and build must run before either of them.
 * load reads values through the rows' getter member pointers. handleChange writes edits back
 * through the setters and hands on pick or popup requests. The ProgramPanels functions create a
 * single control, drain or scan event lists, find a channel's program and paint a strip's
 * backdrop.
 */
#include "program_editor/ProgramPanelRows.h"

#include "MIDI_Engine/MidiCntrState.h"

// Only the pointer to the row table is stored, so the table must outlive this object.
ProgramRowControls::ProgramRowControls (MidiCntrState* engineToUse, const ProgramPanelRow* rowTable, int rowCount)
    : engine (engineToUse), rows (rowTable), numRows (rowCount)
{
}

void ProgramRowControls::build (juce::Component& panel, juce::ChangeListener* listener)
{
    for (int i = 0; i < numRows; ++i)
        ProgramPanels::addRowControl (panel, controls, engine, rows[i], listener);
}

void ProgramRowControls::removeListener (juce::ChangeListener* listener)
{
    for (auto* c : controls)
        c->removeChangeListener (listener);
}

void ProgramRowControls::setChannel (int newChannel)
{
    channel = newChannel;

    // Each control keeps the channel as an 8-bit value.
    for (auto* c : controls)
        c->channel = (juce::uint8) channel;
}

ObjProgramEditClass* ProgramRowControls::getProgram() const
{
    return ProgramPanels::programOf (engine, channel);
}

// With no program for the channel nothing changes. A row for which skip returns true keeps its
// value, and an empty skip loads every row.
void ProgramRowControls::load (const std::function<bool (int)>& skip)
{
    if (auto* program = getProgram())
        for (int i = 0; i < numRows; ++i)
            if (! (skip && skip (i)))
                controls[i]->setValue ((program->*rows[i].get)());
}

bool ProgramRowControls::handleChange (juce::ChangeBroadcaster* source, EventList& events, int& popupIndex,
                                       const std::function<void (int)>& afterEdit)
{
    const int index = controls.indexOf (dynamic_cast<TavCont*> (source));

    // A source that is not one of these controls returns false, so the caller can try its other
    // panels.
    if (index < 0)
        return false;

    auto* control = controls[index];
    const auto request = ProgramPanels::drainControlEvents (control->events, [&] (EventWord)
    {
        // The control has sent the edit; the program keeps it so that the next
        // load (a layer arriving, the screen shown again) shows it too.
        if (auto* program = getProgram(); program != nullptr && rows[index].set != nullptr)
            (program->*rows[index].set) (control->getValue());

        if (afterEdit)
            afterEdit (index);
    });

    // Edits alone return false, so no request is added and nothing needs to be broadcast.
    if (! request.has_value())
        return false;

    // Only a popup request records which row asked; a pick request leaves popupIndex as it was.
    if (EventWords::eventKind (*request) == ProgramPanels::popupKind)
        popupIndex = index;

    events.add (*request);
    return true;
}

namespace ProgramPanels
{
TavCont* addRowControl (juce::Component& panel, juce::OwnedArray<TavCont>& controls, MidiCntrState* engine,
                        const ProgramPanelRow& row, juce::ChangeListener* listener)
{
    auto* control = controls.add (new TavCont (engine));
    panel.addAndMakeVisible (control);

    control->setup (row.parameter, row.label, row.minimum, row.maximum, row.formatId);

    // Rows with a nonzero a0 get a full send address; the others keep only the model page.
    if (row.a0 != 0)
        control->setSendAddress (row.a0, row.page, 0, row.a1, row.a2, row.a3, row.a4);
    else
        control->modelPage = (juce::uint16) row.page;

    control->targetCode = row.target;
    control->setBoundsAndStyle ((float) row.x, (float) row.y, (float) row.w, (float) row.h, row.style);

    // A row with no address only shows the program (an edit would be kept
    // here and never reach the instrument), and is drawn dimmer than the
    // rows that take edits.
    if (row.a0 == 0)
    {
        control->setInterceptsMouseClicks (false, false);
        control->valueColour = 0xff8c8c8c;
    }

    control->labelHidden = false;
    control->addChangeListener (listener);
    return control;
}

std::optional<EventWord> drainControlEvents (EventList& events, const std::function<void (EventWord)>& onEdit)
{
    // A copy: onEdit may post again into the same control.
    const auto words = events;
    events.clear();

    // The first pick or popup request ends the scan, and anything after it is lost because the
    // list is already cleared. For [edit, popup, edit], the first edit is applied, the popup is
    // returned and the last edit is dropped.
    for (auto word : words)
    {
        const auto kind = EventWords::eventKind (word);

        if (kind == pickKind || kind == popupKind)
            return word;

        if (kind == editKind && onEdit)
            onEdit (word);
    }

    return std::nullopt;
}

// Unlike drainControlEvents, this applies no edits. It returns the first pick or popup request and
// empties the whole list either way.
std::optional<EventWord> takeFirstRequest (EventList& events)
{
    std::optional<EventWord> found;

    for (auto word : events)
    {
        const auto kind = EventWords::eventKind (word);

        if (kind == pickKind || kind == popupKind)
        {
            found = word;
            break;
        }
    }

    events.clear();
    return found;
}

ObjProgramEditClass* programOf (MidiCntrState* engine, int channel)
{
    // Valid channels run from 0 to 15. Channel 16, a negative channel or a null engine gives null.
    if (engine == nullptr || ! juce::isPositiveAndBelow (channel, 16))
        return nullptr;

    return engine->model.programEdits[channel];
}

void paintStrip (juce::Graphics& g, MidiCntrState* engine, int width, int height, const juce::String& title, int titleX,
                 float fontScale)
{
    // With an engine the strip gets the tiled texture; without one it is plain black. The title is
    // then drawn 12 pixels down at titleX.
    if (engine != nullptr)
        engine->feelAndLook.drawTiledTexture (g, 0, 0, width, height, 0xff000000);
    else
        g.fillAll (juce::Colours::black);

    g.setFont (juce::Font ("Arial", 14.0f * fontScale, juce::Font::bold));
    g.setColour (juce::Colour (0xffdddddd));
    g.drawText (title, titleX, 12, 100, 12, juce::Justification::centredLeft, false);
}
} // namespace ProgramPanels
