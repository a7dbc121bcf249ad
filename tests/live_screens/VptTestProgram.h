#pragma once

#include "ProgramFactory.h"

namespace testsupport
{
/** A one-layer program with 39 controller assignments (row i: subsystem
    1 + i % 4, parameter 20 + i % 6, entry value i or none for every third row,
    source 71 + i % 20) and descriptions of parameters 20 to 25, or with none
    of either. */
inline juce::MemoryBlock virtualTableProgram (bool withTable = true)
{
    factorygen::ProgramPlan plan;
    plan.name = "Table Test Pad";
    plan.layers.push_back ({});

    if (withTable)
    {
        for (int i = 0; i < 6; ++i)
            plan.descriptions.push_back ({ 20 + i, 0xffff, "Parameter " + juce::String (i) });

        for (int i = 0; i < 39; ++i)
            plan.assignments.push_back ({ 1 + i % 4, 20 + i % 6, i % 3 == 0 ? 0xff : i, 71 + i % 20 });
    }

    return factorygen::buildProgramImage (plan).bytes;
}
} // namespace testsupport
