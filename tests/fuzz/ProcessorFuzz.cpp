// What a plug-in host hands the processor: parameter values and state chunks.
#include "fuzz/FuzzTarget.h"
#include "fuzz/FuzzTargets.h"

#include "MIDI_Engine/ChannelParamMap.h"
#include "librarian/FileMan.h"
#include "object_model/ObjectImage.h"
#include "processor/MivaroAudioProcessor.h"

#include <cmath>
#include <vector>

namespace fuzz
{
namespace
{
// The values the processor started with; every input starts from them again.
const std::vector<int>& startValues()
{
    static const std::vector<int> values = []
    {
        const auto& map = sharedEngine().getParamMap();
        std::vector<int> v;

        for (int row = 0; row < map.getNumRows(); ++row)
            v.push_back (map.getValue (row));

        return v;
    }();

    return values;
}

void restoreStartValues (const std::vector<int>& rows)
{
    auto& map = sharedEngine().getParamMap();
    const auto& values = startValues();

    for (auto row : rows)
        if (row >= 0 && row < (int) values.size())
            map.setValue (row, values[(size_t) row]);
}

void readEveryProgramSlot (MivaroAudioProcessor& processor)
{
    for (int slot = -1; slot <= processor.getNumPrograms(); ++slot)
        processor.getProgramName (slot);
}
} // namespace

//==============================================================================
// Records of an operation byte, a row (16 bits, a few rows either side of
// the map included) and a value (32 bits): a host's change of the row, a value
// stored as a state chunk may store it, or the host's reading of the row.
void fuzzHostParameters (const juce::uint8* data, size_t size)
{
    auto& processor = sharedProcessor();
    auto& engine = sharedEngine();
    auto& map = engine.getParamMap();
    startValues();

    // A host's change and a stored value write their own row only, so the
    // rows they name are all that is restored afterwards.
    static std::vector<int> touched;
    touched.clear();

    InputReader in (data, size);
    const int rows = processor.getNumParameters();

    while (! in.isEmpty())
    {
        const auto operation = in.byte() % 4;
        const auto row = in.word() % (rows + 16) - 8;
        const auto value = in.int32();

        if (operation < 2)
            touched.push_back (row);

        switch (operation)
        {
            case 0: processor.applyHostParameterChange (row, value); break;
            case 1: map.setValue (row, value); break;
            case 2: processor.notifyHostOfParameter (row, value); break;
            default: break;
        }

        processor.getParameterText (row);
        processor.getParameterName (row);
        check (std::isfinite (processor.getParameter (row)), "a host parameter reads as no number");
    }

    restoreStartValues (touched);
    settleEngine (engine);
}

//==============================================================================
// An operation byte, then the chunk or file: the bank chunk, the single
// program chunk, or either read from a file; then every slot is read and one
// program made current.
void fuzzProcessorState (const juce::uint8* data, size_t size)
{
    auto& processor = sharedProcessor();
    auto& engine = sharedEngine();

    // Every input ends with the start values restored, and the processor is
    // only shared with other targets' inputs in the corpus test, which
    // releases it after each target: restoring here as well was a second
    // pass over every row for nothing.
    startValues();

    InputReader in (data, size);
    const auto operation = in.byte();
    const auto program = in.byte() % (processor.getNumPrograms() + 2) - 1;
    const auto chunk = in.rest();

    switch (operation % 4)
    {
        case 0:
        {
            processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

            // What the processor gives back, it takes back unchanged.
            juce::MemoryBlock first, second;
            processor.getStateInformation (first);
            processor.setStateInformation (first.getData(), (int) first.getSize());
            processor.getStateInformation (second);
            check (sameBlock (first, second), "a bank chunk does not survive a save and a restore");
            break;
        }

        case 1:
            processor.setCurrentProgramStateInformation (chunk.getData(), (int) chunk.getSize());
            break;

        default:
        {
            emptyDataFolder();
            const auto file = FileMan().getDataFile ("state.fxb");
            writeInputFile (file, chunk.getData(), chunk.getSize());

            if (operation % 4 == 2)
                processor.loadBankFromFile (file);
            else
                processor.loadCurrentProgramFromFile (file);

            break;
        }
    }

    readEveryProgramSlot (processor);
    processor.setCurrentProgram (program);

    // The rows a loaded program fills, as a host shows them: it asks for the
    // number of rows once, then reads each. A row at its start value (and
    // after a row at its start value, since a program number's text reads
    // the bank row before it) reads as at the first input, the same code on
    // the same values: from then on only the rows this input changed are
    // read, and only they are restored.
    auto& map = engine.getParamMap();
    const int rows = processor.getNumParameters();
    const auto& values = startValues();
    static bool everyRowRead = false;
    static std::vector<int> changed;
    changed.clear();
    bool previousChanged = false;

    for (int row = 0; row < rows; ++row)
    {
        const bool rowChanged = row >= (int) values.size() || map.getValue (row) != values[(size_t) row];

        if (rowChanged)
            changed.push_back (row);

        if (everyRowRead && ! rowChanged && ! previousChanged)
            continue;

        previousChanged = rowChanged;
        processor.getParameter (row);

        if (map.getGroup (row) == ChannelParamMap::stripGroup)
            processor.getParameterText (row);
    }

    everyRowRead = true;
    restoreStartValues (changed);
    settleEngine (engine);
}
} // namespace fuzz
