// Opening the program edit screen on a 32-layer program, with the instrument
// answering at once: the requests built, the instrument's answers (common
// block and name, every layer, the info text) decoded into the channel's
// program, the update codes taken by the screen and its strips reloaded, then
// the first paint into an image off screen. No port is open, so what is timed
// is the program's own work; one 60 Hz frame is 16.7 ms.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "MIDI_Engine/MidiCntrState.h"
#include "object_model/ProgramLayout.h"
#include "processor/MivaroAudioProcessor.h"
#include "program_editor/ProgramEdit.h"
#include "widgets/DefaultLook.h"

namespace
{
constexpr int channel = 3;
constexpr int fullStackProgram = 3004; // 32 layers

/** The instrument's answers to the two program requests, in message-index form. */
std::vector<juce::MemoryBlock> instrumentAnswers (RZ7Class& model, const juce::MemoryBlock& image)
{
    std::vector<juce::MemoryBlock> answers;
    const auto add = [&] (int segment, int zone, const juce::MemoryBlock& data)
    {
        juce::MemoryBlock message;
        model.buildPackedMessage (0, 2, channel, segment, zone, data, 1, message);
        answers.push_back (message);
    };

    juce::MemoryBlock common (image.begin() + ProgramLayout::commonStart, (size_t) ProgramLayout::commonLength);
    common.append (image.getData(), (size_t) ProgramLayout::nameLength);
    add (0, 0, common);

    const auto layers = (int) image[ProgramLayout::layerCountByte];

    for (int k = 0; k < layers; ++k)
        add (1, k, juce::MemoryBlock (image.begin() + ProgramLayout::getLayerOffset (k), (size_t) ProgramLayout::layerSize));

    const auto segments = ProgramLayout::locateSegments (ProgramLayout::readerFor (image), (int) image.getSize());
    const juce::uint8 head[] = { 0, 0, (juce::uint8) (segments.descriptionLength >> 8), (juce::uint8) segments.descriptionLength };
    juce::MemoryBlock info (head, 4);
    info.append (image.begin() + segments.descriptionStart, (size_t) segments.descriptionLength);
    add (4, 0, info);
    return answers;
}

void BM_OpenProgramEditorOnA32LayerProgram (benchmark::State& state)
{
    benchsupport::usePrivateHome();
    static juce::ScopedJuceInitialiser_GUI juce;
    static DefaultLook look;
    juce::LookAndFeel::setDefaultLookAndFeel (&look);

    auto processor = std::make_unique<MivaroAudioProcessor> (std::make_shared<benchsupport::NoDevices>());
    auto& engine = processor->getEngine();
    engine.copyBankProgramToChannel (channel, fullStackProgram);
    auto& program = *engine.model.programEdits[channel];
    const auto answers = instrumentAnswers (engine.model, program.getProgramImage());

    auto screen = std::make_unique<ProgramEdit> (processor.get());
    juce::Image frame (juce::Image::ARGB, 1024, 684, true);

    for (auto _ : state)
    {
        screen->showScreen (channel, 0, 64, 1024, 684);

        for (const auto& answer : answers)
            engine.model.handleObjectMessage (answer);

        screen->changeListenerCallback (&program);

        {
            juce::Graphics g (frame);
            screen->paintEntireComponent (g, true);
        }
        benchmark::DoNotOptimize (frame.getPixelAt (10, 10));

        state.PauseTiming();
        screen->hideScreen();
        state.ResumeTiming();
    }

    state.counters["layers"] = program.getLayerCount();
    screen = nullptr;
    processor = nullptr;
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
} // namespace

BENCHMARK (BM_OpenProgramEditorOnA32LayerProgram)->Unit (benchmark::kMillisecond);
