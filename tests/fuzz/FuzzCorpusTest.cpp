// Every stored fuzz input (the seeds and every input a fuzz run found) goes
// through its target again, in every build.
#include <gtest/gtest.h>

#include "fuzz/FuzzTarget.h"

namespace
{
// Lists only the files directly inside the target's corpus folder, not subfolders, and sorts them
// so every run replays them in the same order.
juce::Array<juce::File> inputsOf (const char* targetName)
{
    auto files = juce::File (V7310_FUZZ_CORPUS_DIR).getChildFile (targetName).findChildFiles (juce::File::findFiles, false);
    files.sort();
    return files;
}

std::vector<std::string> targetNames()
{
    std::vector<std::string> names;

    for (const auto& target : fuzz::allTargets())
        names.push_back (target.name);

    return names;
}

struct FuzzCorpus : public ::testing::TestWithParam<std::string>
{
};
} // namespace

TEST_P (FuzzCorpus, EveryStoredInputPasses)
{
    const auto* target = fuzz::findTarget (GetParam());
    ASSERT_NE (target, nullptr);

    const auto inputs = inputsOf (target->name);
    EXPECT_FALSE (inputs.isEmpty()) << "no seeds for " << target->name;

    juce::StringArray failures;
    juce::String current;
    // Failures are collected with the current file's name instead of aborting, so every stored
    // input runs and all failures are reported together.
    fuzz::setFailureHandler ([&] (const juce::String& what) { failures.add (current + ": " + what); });

    for (const auto& file : inputs)
    {
        juce::MemoryBlock input;
        ASSERT_TRUE (file.loadFileAsData (input)) << file.getFullPathName();
        current = file.getFileName();
        target->run (static_cast<const juce::uint8*> (input.getData()), input.getSize());
    }

    // Releases what the targets keep between inputs while the handler is still set, so a failure
    // during release is also collected.
    fuzz::releaseTargets();
    fuzz::setFailureHandler (nullptr);
    EXPECT_TRUE (failures.isEmpty()) << failures.joinIntoString ("\n");
}

// Each target's name becomes its test's name, so names must stay letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (Targets, FuzzCorpus, ::testing::ValuesIn (targetNames()),
                          [] (const ::testing::TestParamInfo<std::string>& param) { return param.param; });
