// Decoders of outside input whose work grows with an entry count or a text's
// length, each at two sizes four times apart (the larger being the most the
// input can hold), timed beside a plain copy of the same bytes. A ratio to
// the copy that stays put from the smaller size to the larger shows linear time.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "MIDI_Engine/MidiCntrState.h"
#include "object_model/ObjMultiInfoClass.h"
#include "object_model/ObjProgramEditClass.h"
#include "processor/MivaroAudioProcessor.h"
#include "live_screens/vptGrid.h"
#include "program_editor/W5drawers.h"
#include "widgets/DefaultLook.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#if V7310_HAS_FACTORY_GEN
#include "BankImageWriter.h"
#include "ProgramFactory.h"
#endif

namespace
{
/** Medians of the decoder and of the plain copy, timed in turn. */
struct DecoderBesideCopy
{
    std::vector<double> decoder, copy;

    template <typename Work>
    static double timeMs (Work&& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
    }

    /** Copies bytes into a block of its own, as any reader of them must at least. */
    void timeCopy (const juce::MemoryBlock& bytes)
    {
        copy.push_back (timeMs ([&bytes]
                                {
                                    juce::MemoryBlock plain (bytes.getSize());
                                    std::memcpy (plain.getData(), bytes.getData(), bytes.getSize());
                                    benchmark::DoNotOptimize (plain.getData());
                                }));
    }

    void report (benchmark::State& state, size_t numBytes) const
    {
        const auto median = [] (std::vector<double> v)
        {
            std::sort (v.begin(), v.end());
            return v.empty() ? 0.0 : v[v.size() / 2];
        };

        state.counters["bytes"] = (double) numBytes;
        state.counters["decoder_ms"] = median (decoder);
        state.counters["copy_ms"] = median (copy);
        state.counters["ratio"] = median (copy) > 0.0 ? median (decoder) / median (copy) : 0.0;
    }
};
} // namespace

#if V7310_HAS_FACTORY_GEN
namespace
{

/** A program of one layer whose segments hold descriptions and assignments
    entries. No description names an id an assignment asks for but the last,
    so a search from the front walks them all; variant changes that last text,
    so two variants decode as different programs. */
juce::MemoryBlock craftedProgram (int descriptions, int assignments, bool organ, int variant)
{
    factorygen::ProgramPlan plan;
    plan.name = "Crafted";
    plan.organ = organ;
    plan.layers.resize (1);
    plan.descriptions.reserve ((size_t) descriptions);
    plan.assignments.reserve ((size_t) assignments);

    for (int d = 0; d + 1 < descriptions; ++d)
        plan.descriptions.push_back ({ 1000 + d % 20000, 0xffff, {} });

    plan.descriptions.push_back ({ 5, 0, variant == 0 ? "Last A" : "Last B" });

    // Every controller 1 to 127 by turn: each entry is one the drawbar panel keeps.
    for (int a = 0; a < assignments; ++a)
        plan.assignments.push_back ({ 1, 1 + a % 127, a % 128, 1 + a % 127 });

    return factorygen::buildProgramImage (plan).bytes;
}

void BM_ProgramChangeAssignmentNames (benchmark::State& state)
{
    // The descriptions' count and the assignments' count alike.
    const auto entries = (int) state.range (0);
    const juce::MemoryBlock programs[] = { craftedProgram (entries, entries, false, 0), craftedProgram (entries, entries, false, 1) };
    ObjProgramEditClass edit;
    std::vector<VirtualParamTable::Assignment> rows;
    DecoderBesideCopy times;
    int turn = 0;

    // What a program change does with the program: the image taken, its
    // segments decoded and the rows copied out with their names.
    for (auto _ : state)
    {
        const auto& program = programs[turn++ & 1];
        times.timeCopy (program);
        times.decoder.push_back (DecoderBesideCopy::timeMs ([&]
                                                            {
                                                                edit.setProgramImage (program);
                                                                edit.decodeVirtualParameters();
                                                                edit.getVirtualParamTable().copyAssignments (rows);
                                                                benchmark::DoNotOptimize (rows.data());
                                                            }));
    }

    state.counters["rows"] = (double) rows.size();
    times.report (state, programs[0].getSize());
}

/** A processor with no devices whose channel 3 holds the program, under the
    program's look, for the panels that read it (made after it, so gone first). */
struct ProgramOnAChannel
{
    static constexpr int channel = 3;

    explicit ProgramOnAChannel (const juce::MemoryBlock& program)
    {
        benchsupport::usePrivateHome();
        static juce::ScopedJuceInitialiser_GUI juce;
        static DefaultLook look;
        juce::LookAndFeel::setDefaultLookAndFeel (&look);

        processor = std::make_unique<MivaroAudioProcessor> (std::make_shared<benchsupport::NoDevices>());
        edit().setProgramImage (program);
    }

    ~ProgramOnAChannel()
    {
        processor = nullptr;
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    ObjProgramEditClass& edit() { return *processor->getEngine().model.programEdits[channel]; }

    std::unique_ptr<MivaroAudioProcessor> processor;
};

void BM_OrganDrawbarsReadAssignments (benchmark::State& state)
{
    // The assignments' count; the descriptions in front of them are twice as many
    // (at most 65,535), the count above 32,767 reading as none.
    const auto assignments = (int) state.range (0);
    const auto descriptions = juce::jmin (65535, 2 * assignments + 1);
    const auto program = craftedProgram (descriptions, assignments, true, 0);
    ProgramOnAChannel held (program);
    W5drawers panel (held.processor.get());
    panel.loadProgram (ProgramOnAChannel::channel);
    DecoderBesideCopy times;

    for (auto _ : state)
    {
        times.timeCopy (program);
        times.decoder.push_back (DecoderBesideCopy::timeMs ([&]
                                                            {
                                                                panel.readOrganValues();
                                                                benchmark::DoNotOptimize (panel.drawbarValue (8));
                                                            }));
    }

    state.counters["descriptions"] = descriptions;
    state.counters["drawbar_8"] = panel.drawbarValue (8);
    times.report (state, program.getSize());
}

// A paint of the virtual parameter viewer's table, whose rows' count walks
// the descriptions in front of the assignments: counted once a paint.
void BM_ParameterViewerPaint (benchmark::State& state)
{
    const auto descriptions = (int) state.range (0);
    const auto program = craftedProgram (descriptions, 39, false, 0);
    ProgramOnAChannel held (program);
    held.edit().decodeVirtualParameters();
    vptGrid grid (&held.processor->getEngine());
    grid.setChannel (ProgramOnAChannel::channel);
    grid.setBounds (0, 0, 800, vptGrid::rowSlots * vptGrid::rowHeight);
    juce::Image canvas (juce::Image::ARGB, grid.getWidth(), grid.getHeight(), true);
    DecoderBesideCopy times;

    for (auto _ : state)
    {
        times.timeCopy (program);
        times.decoder.push_back (DecoderBesideCopy::timeMs ([&]
                                                            {
                                                                juce::Graphics g (canvas);
                                                                grid.paintEntireComponent (g, true);
                                                            }));
    }

    state.counters["descriptions"] = descriptions;
    times.report (state, program.getSize());
}
} // namespace

BENCHMARK (BM_ParameterViewerPaint)->Arg (16384)->Arg (65535)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ProgramChangeAssignmentNames)->Arg (16384)->Arg (65535)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_OrganDrawbarsReadAssignments)->Arg (8192)->Arg (32767)->Unit (benchmark::kMillisecond);

namespace
{
/** A text of numBytes bytes as a long multi info message leaves it: lines of
    words with at signs between them, and a few bytes that are no text. */
juce::MemoryBlock multiInfoTextOf (int numBytes)
{
    juce::MemoryBlock text ((size_t) numBytes);
    auto* bytes = static_cast<juce::uint8*> (text.getData());

    for (int i = 0; i < numBytes; ++i)
        bytes[i] = (juce::uint8) (i % 61 == 60 ? '@' : i % 997 == 0 ? 0x80 + i % 128 : 'a' + i % 26);

    return text;
}

void BM_MultiInfoText (benchmark::State& state)
{
    const auto text = multiInfoTextOf ((int) state.range (0));
    const auto singleLine = state.range (1) != 0;
    constexpr int setup = 100;

    // A bank of 200 numbers, the text at one of them.
    factorygen::BankImageWriter writer (ObjectType::multiInfo);

    for (int n = 1; n <= 200; ++n)
    {
        if (n == setup)
            writer.addObject (n, text);
        else
            writer.addEmptyRecord (n);
    }

    ObjMultiInfoClass infos;
    infos.bank.loadBank (ObjectType::multiInfo, writer.getImage(), 1, 199);
    DecoderBesideCopy times;
    int shownLength = 0;

    for (auto _ : state)
    {
        times.timeCopy (text);
        times.decoder.push_back (DecoderBesideCopy::timeMs ([&]
                                                            {
                                                                const auto shown = infos.getInfoText (setup, singleLine);
                                                                shownLength = shown.length();
                                                                benchmark::DoNotOptimize (shownLength);
                                                            }));
    }

    state.counters["characters"] = shownLength;
    times.report (state, text.getSize());
}
} // namespace

// 880,000 bytes: the text one message of a megabyte leaves.
BENCHMARK (BM_MultiInfoText)->Args ({ 220000, 0 })->Args ({ 880000, 0 })->Args ({ 220000, 1 })->Args ({ 880000, 1 })->Unit (benchmark::kMillisecond);
#endif
