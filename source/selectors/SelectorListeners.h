#pragma once

#include <juce_core/juce_core.h>

/** Told by the program list of each event word it reports (picked, EXIT, EDIT,
    INFO, favourites, PARAMETERS); called on the message thread. */
class iPrgSelListener
{
public:
    virtual ~iPrgSelListener() = default;
    virtual void prgSelEvent (juce::uint64 word) = 0;
};

/** The same for the program-preview screen. */
class PrgSelListener
{
public:
    virtual ~PrgSelListener() = default;
    virtual void prgSelEvent (juce::uint64 word) = 0;
};

/** Told by the setup selector of each event word it reports. */
class StpSelListener
{
public:
    virtual ~StpSelListener() = default;
    virtual void stpSelEvent (juce::uint64 word) = 0;
};
