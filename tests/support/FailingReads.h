#pragma once

#include "object_model/FactoryBanks.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace testsupport
{
/** While it lasts, that step of every read of a data file of one of these
    names fails: an open as for a file the user may not read (which root
    always may), a read as on a failing disk. Counts the steps failed. */
struct FailingReads
{
    explicit FailingReads (juce::StringArray fileNames,
                           FactoryBanks::ReadStep failingStep = FactoryBanks::ReadStep::open)
        : names (std::move (fileNames)), step (failingStep)
    {
        FactoryBanks::setReadStepHook ([this] (FactoryBanks::ReadStep s, const juce::File& file)
                                       {
                                           if (s != step || ! names.contains (file.getFileName()))
                                               return true;

                                           ++failed;
                                           return false; });
    }

    ~FailingReads() { FactoryBanks::setReadStepHook (nullptr); }

    const juce::StringArray names;
    const FactoryBanks::ReadStep step;
    std::atomic<int> failed { 0 };

    JUCE_DECLARE_NON_COPYABLE (FailingReads)
};
} // namespace testsupport
