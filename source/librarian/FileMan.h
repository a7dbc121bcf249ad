#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The system's file utility; created as a short-lived local wherever a file
    location is needed. */
class FileMan : public juce::Component
{
public:
    FileMan() = default;
    ~FileMan() override = default;

    /** The user's application-data directory; the data folder lies inside it.
        Creates nothing. */
    juce::File getDataDirectory() const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileMan)
};
