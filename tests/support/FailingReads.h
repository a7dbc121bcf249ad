#pragma once

#include "object_model/FactoryBanks.h"
#include "object_model/ObjectBank.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <limits>

namespace testsupport
{
/** While it lasts, that step of every read of a data file of one of these
    names fails: an open as for a file the user may not read (which root
    always may), a read as on a failing disk. The first stepsGoingAhead such
    steps go ahead, so that a read can fail after others gave their bytes.
    Counts the steps seen and those failed. */
struct FailingReads
{
    explicit FailingReads (juce::StringArray fileNames,
                           FactoryBanks::ReadStep failingStep = FactoryBanks::ReadStep::open,
                           int stepsGoingAhead = 0)
        : names (std::move (fileNames)), step (failingStep), goingAhead (stepsGoingAhead)
    {
        FactoryBanks::setReadStepHook ([this] (FactoryBanks::ReadStep s, const juce::File& file)
                                       {
                                           if (s != step || ! names.contains (file.getFileName()))
                                               return true;

                                           if (++seen <= goingAhead)
                                               return true;

                                           ++failed;
                                           return false; });
    }

    ~FailingReads() { FactoryBanks::setReadStepHook (nullptr); }

    const juce::StringArray names;
    const FactoryBanks::ReadStep step;
    const int goingAhead;
    std::atomic<int> seen { 0 };
    std::atomic<int> failed { 0 };

    JUCE_DECLARE_NON_COPYABLE (FailingReads)
};

/** How many reads a load of the file as a bank of the type makes when none
    fails: the last of them is the read of the bank's end tag. */
inline int readsOfABankLoad (int objectType, const juce::File& file)
{
    const FailingReads counted (juce::StringArray (file.getFileName()), FactoryBanks::ReadStep::read,
                                std::numeric_limits<int>::max());
    ObjectBank bank;
    FactoryBanks::loadBank (bank, objectType, file);
    return counted.seen;
}
} // namespace testsupport
