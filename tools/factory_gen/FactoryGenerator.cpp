/*
 * Produces the factory data files. generateBank picks the generator for an object type, and
 * makeFactoryIndex derives a compact index from a finished bank image. writeFactoryBanks writes
 * each type FactoryBanks lists as its image followed by that image's index, then the librarian
 * files, all through one helper that records a line per file. The first failed write stops the run
 * and leaves its reason in error.
 */
#include "FactoryGenerator.h"

#include "object_model/FactoryBanks.h"

namespace factorygen
{
// Lays out 38 bytes: the name in bytes 0 to 19, the step count at 20, zero at 21 and the steps
// from 22. With steps {5, 7, 9}, byte 20 holds 3 and bytes 22 to 24 hold the steps. The record
// number is ignored.
juce::MemoryBlock makeStepPattern (const StepPatternPlan& pattern, int)
{
    constexpr int maxSteps = 16;
    ObjectBytes b (20 + 2 + maxSteps);
    b.name (0, pattern.name).byte (20, (int) pattern.steps.size()).byte (21, 0);

    int i = 0;
    for (auto step : pattern.steps)
        b.byte (22 + i++, step);

    return b.block();
}

GeneratedBank generateBank (int objectType)
{
    // Any type without a case yields a default GeneratedBank: type 0, an empty image and no
    // records.
    switch (objectType)
    {
        case ObjectType::program:
            return makeProgramBank();
        case ObjectType::setup:
            return makeSetupBank();
        case ObjectType::fxChain:
            return makeFxChainBank();
        case ObjectType::multiInfo:
            return makeMultiInfoBank();
        case ObjectType::keyMap:
            return makeKeyMapBank();
        case ObjectType::intonationTable:
            return makeIntonationBank();
        case ObjectType::shiftPattern:
            return makeShiftPatternBank();
        case ObjectType::velocityPattern:
            return makeVelocityPatternBank();
        case ObjectType::arpPreset:
            return makeArpBank();
        case ObjectType::song:
            return makeSongBank();
        case ObjectType::algorithm:
            return makeAlgorithmBank();
        default:
            return {};
    }
}

juce::MemoryBlock makeFactoryIndex (int objectType, const juce::MemoryBlock& image)
{
    // The index covers records 1 to the type's last number and is built from the image in memory,
    // not from the written file.
    return ObjectBank::makeCompactIndex (objectType, image.getData(), image.getSize(), 1, FactoryBanks::getLastNumber (objectType));
}

bool writeFactoryBanks (const juce::File& folder, juce::StringArray& writtenFiles, juce::String& error)
{
    // createDirectory also succeeds when the folder already exists.
    if (! folder.createDirectory())
    {
        error = "cannot create " + folder.getFullPathName();
        return false;
    }

    // Returns false with error set on failure. On success it adds a line such as "path (1234
    // bytes, 24 objects)".
    const auto write = [&] (const juce::String& name, const juce::MemoryBlock& bytes, const juce::String& note)
    {
        const auto file = folder.getChildFile (name);

        // replaceWithData writes a temporary file and moves it over the old one.
        if (! file.replaceWithData (bytes.getData(), bytes.getSize()))
        {
            error = "cannot write " + file.getFullPathName();
            return false;
        }

        writtenFiles.add (file.getFullPathName() + " (" + juce::String ((int) bytes.getSize()) + " bytes" + note + ")");
        return true;
    };

    for (auto type : FactoryBanks::getBankTypes())
    {
        const auto bank = generateBank (type);

        // The note counts numbers that hold objects, not records.
        if (! write (FactoryBanks::getResourceFileName (type), bank.image, ", " + juce::String ((int) bank.objects.size()) + " objects"))
            return false;

        if (! write (FactoryBanks::getIndexResourceFileName (type), makeFactoryIndex (type, bank.image), ", its index"))
            return false;
    }

    for (const auto& [name, bytes] : makeLibrarianFiles())
        if (! write (name, bytes, {}))
            return false;

    return true;
}
} // namespace factorygen
