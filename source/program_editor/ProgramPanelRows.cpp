#include "program_editor/ProgramPanelRows.h"

#include "MIDI_Engine/MidiCntrState.h"

namespace ProgramPanels
{
TavCont* addRowControl (juce::Component& panel, juce::OwnedArray<TavCont>& controls, MidiCntrState* engine,
                        const ProgramPanelRow& row, juce::ChangeListener* listener)
{
    auto* control = controls.add (new TavCont (engine));
    panel.addAndMakeVisible (control);

    control->setup (row.parameter, row.label, row.minimum, row.maximum, row.formatId);

    if (row.a0 != 0)
        control->setSendAddress (row.a0, row.page, 0, row.a1, row.a2, row.a3, row.a4);
    else
        control->modelPage = (juce::uint16) row.page;

    control->targetCode = row.target;
    control->setBoundsAndStyle ((float) row.x, (float) row.y, (float) row.w, (float) row.h, row.style);
    control->labelHidden = false;
    control->addChangeListener (listener);
    return control;
}

std::optional<EventWord> drainControlEvents (EventList& events, const std::function<void (EventWord)>& onEdit)
{
    // A copy: onEdit may post again into the same control.
    const auto words = events;
    events.clear();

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
    if (engine == nullptr || ! juce::isPositiveAndBelow (channel, 16))
        return nullptr;

    return engine->model.programEdits[channel];
}

void paintStrip (juce::Graphics& g, MidiCntrState* engine, int width, int height, const juce::String& title, int titleX,
                 float fontScale)
{
    if (engine != nullptr)
        engine->feelAndLook.drawTiledTexture (g, 0, 0, width, height, 0xff000000);
    else
        g.fillAll (juce::Colours::black);

    g.setFont (juce::Font ("Arial", 14.0f * fontScale, juce::Font::bold));
    g.setColour (juce::Colour (0xffdddddd));
    g.drawText (title, titleX, 12, 100, 12, juce::Justification::centredLeft, false);
}
} // namespace ProgramPanels
