#include "fuzz/FuzzTarget.h"

#include "fuzz/FuzzTargets.h"
#include "librarian/FileMan.h"
#include "object_model/FactoryBanks.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fuzz
{
namespace
{
std::function<void (const juce::String&)>& failureHandler()
{
    static std::function<void (const juce::String&)> handler;
    return handler;
}
} // namespace

const std::vector<Target>& allTargets()
{
    // A file format the program comes to read gets its target here: one
    // function, one corpus folder of the same name.
    static const std::vector<Target> targets {
        { "midi_input", fuzzMidiInput },
        { "host_midi", fuzzHostMidi },
        { "host_parameters", fuzzHostParameters },
        { "processor_state", fuzzProcessorState },
        { "object_replies", fuzzObjectReplies },
        { "bank_file", fuzzBankFile },
        { "settings_file", fuzzSettingsFile },
        { "favourites_file", fuzzFavouritesFile },
        { "port_names", fuzzPortNames },
        { "library_file", fuzzLibraryFile },
        { "preset_bank_file", fuzzPresetBankFile },
    };

    return targets;
}

const Target* findTarget (const juce::String& name)
{
    for (const auto& target : allTargets())
        if (name == target.name)
            return &target;

    return nullptr;
}

void releaseTargets()
{
    releaseBankFileHolders();
    releaseSharedPreview();
    releaseSharedProcessor();
}

void fail (const juce::String& what)
{
    if (auto& handler = failureHandler())
    {
        handler (what);
        return;
    }

    std::fprintf (stderr, "fuzz check failed: %s\n", what.toRawUTF8());
    std::abort();
}

void setFailureHandler (std::function<void (const juce::String&)> handler)
{
    failureHandler() = std::move (handler);
}

int bankTypeOf (int byte)
{
    static const auto types = FactoryBanks::getBankTypes();
    return types[byte % types.size()];
}

void clearDataFolder()
{
    // JUCE's recursive delete reads every entry as a link first, with a buffer
    // of its own each time: a good part of a small input's time.
    std::error_code ignored;
    std::filesystem::remove_all (FileMan().getDataFolder().getFullPathName().toStdString(), ignored);
}
} // namespace fuzz
