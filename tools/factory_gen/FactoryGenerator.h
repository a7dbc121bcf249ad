#pragma once

#include "BankImageWriter.h"

/* Our own synthetic factory data: one tagged bank image per object type, each
   with the type's record range and a modest set of objects. Every generator is
   a pure function of nothing, so the output is the same on every run. */
namespace factorygen
{
GeneratedBank makeProgramBank();
GeneratedBank makeSetupBank();
GeneratedBank makeFxChainBank();
GeneratedBank makeMultiInfoBank();
GeneratedBank makeKeyMapBank();
GeneratedBank makeIntonationBank();
GeneratedBank makeShiftPatternBank();
GeneratedBank makeVelocityPatternBank();
GeneratedBank makeArpBank();
GeneratedBank makeSongBank();
GeneratedBank makeAlgorithmBank();

/** The built-in arrangement library ("builtin_library.v73xx_arrlib"). */
juce::MemoryBlock makeBuiltInLibrary();
const char* const builtInLibraryFileName = "builtin_library.v73xx_arrlib";

/** The templates of the preset bank's bank and program files. */
juce::MemoryBlock makeBankTemplate();
juce::MemoryBlock makeProgramTemplate();

/** The librarian's files (resource name and bytes): the built-in library and
    the two templates. */
std::vector<std::pair<juce::String, juce::MemoryBlock>> makeLibrarianFiles();

/** The bank of one of the factory types; an empty bank for any other type. */
GeneratedBank generateBank (int objectType);

/** The compact index of a factory image, written beside it, so that the
    program need not search the image at start-up. */
juce::MemoryBlock makeFactoryIndex (int objectType, const juce::MemoryBlock& image);

/** Writes every factory image and its index into the folder under their
    resource file names.
    Returns false (with the reason) when a file could not be written. */
bool writeFactoryBanks (const juce::File& folder, juce::StringArray& writtenFiles, juce::String& error);

/** Adds the objects made from the plans as records numbered from firstNumber
    on, with empty records in front of them; makeObject (plan, number) gives an
    object's bytes. Returns the number after the last one added. */
template <typename Plan, size_t numPlans, typename MakeObject>
int addObjects (BankImageWriter& writer, int firstNumber, const Plan (&plans)[numPlans], MakeObject&& makeObject)
{
    writer.addEmptyRecords (1, firstNumber - 1);
    int number = firstNumber;

    for (auto& plan : plans)
    {
        writer.addObject (number, makeObject (plan, number));
        ++number;
    }

    return number;
}

/** Shift and velocity patterns share one layout: a name, the step count and
    sixteen step bytes. */
struct StepPatternPlan
{
    const char* name;
    std::initializer_list<int> steps;
};

juce::MemoryBlock makeStepPattern (const StepPatternPlan& pattern, int number);

/** The last record number every full-range table holds. */
constexpr int lastRecordNumber = 8192;
/** The first number of the user objects. */
constexpr int firstUserNumber = 4096;
} // namespace factorygen
