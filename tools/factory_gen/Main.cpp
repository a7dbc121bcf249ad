// Writes the factory bank images that the program embeds.
// Usage: factory_gen <output folder>   (normally resources/factory)
#include "FactoryGenerator.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: factory_gen <output folder>\n";
        return 2;
    }

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    juce::StringArray written;
    juce::String error;

    if (! factorygen::writeFactoryBanks (folder, written, error))
    {
        std::cerr << "factory_gen: " << error << "\n";
        return 1;
    }

    for (auto& line : written)
        std::cout << line << "\n";

    return 0;
}
