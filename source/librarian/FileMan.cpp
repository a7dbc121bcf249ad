#include "librarian/FileMan.h"

juce::File FileMan::getDataDirectory() const
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}
