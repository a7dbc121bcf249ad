#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace factorygen
{
/** What one zone record holds, structurally. Bytes that carry no structure
    are filled from the seed, so two zones with different seeds differ in
    nearly every byte. */
struct ZonePlan
{
    juce::uint32 seed = 1;
    std::vector<bool> controllerEmpty = std::vector<bool> (28, false); // one per continuous controller
    std::vector<bool> switchEmpty = std::vector<bool> (46, false); // one per switch
    std::array<int, 8> types { 0, 1, 2, 3, 4, 5, 0, 1 };
    bool arpModeOne = false;
    std::array<int, 4> arpLengths { 10, 0, 7, 12 }; // mode 1: the four length bytes; else entry lengths (0 = absent)
    std::vector<int> controllers { 7, 10, 64 }; // the controller list
    bool noiseFill = true; // false: bytes without structure are 0
};

/** The playing fields of a zone that factory setups set. */
struct ZoneFields
{
    int channel = 0;
    int status = 2; // Active
    int keyLow = 0;
    int keyHigh = 127;
    int program = 1;
    int volume = 100;
    int pan = 0;
    int transpose = 0;
    int tempo = 12000; // hundredths of a beat per minute
};

/** Where the parts of a built zone record lie (positions from its first byte). */
struct ZoneLayout
{
    std::vector<int> controllerEntries;
    std::vector<int> switchEntries;
    int switchBlock = 0; // B
    int typed = 0; // D
    int arpStart = 0; // P
    int riff = 0; // Q
    int list = 0; // L
    int size = 0; // the record's length

    int arpMark() const { return arpStart + 1; }
};

/** Builds zone records and whole setup images in the instrument's layout. */
struct SetupImageBuilder
{
    static juce::MemoryBlock buildZone (const ZonePlan& plan, ZoneLayout* layout = nullptr);

    /** A setup image: 462 common bytes (name, tag, common block, zone count,
        zone arrays), the zone records back to back, then tailSize bytes. */
    static juce::MemoryBlock buildSetup (const juce::String& name,
                                         const std::vector<juce::MemoryBlock>& zones,
                                         juce::uint32 seed = 7,
                                         int tailSize = 4000,
                                         int category = 3);

    /** A setup of count zones built from default plans with distinct seeds. */
    static juce::MemoryBlock buildSetup (const juce::String& name,
                                         int zoneCount,
                                         juce::uint32 seed = 7,
                                         std::vector<ZoneLayout>* layouts = nullptr);

    /** The plan of zone i of the default setups: varied empty entries, types
        and arpeggiator forms, so every path of the walk is used. */
    static ZonePlan defaultZonePlan (int zoneIndex, juce::uint32 seed);

    /** Writes the playing fields into a zone record built with that layout. */
    static void setZoneFields (juce::MemoryBlock& zone, const ZoneLayout& layout, const ZoneFields& fields);
};

/** A small deterministic byte source. */
struct ByteNoise
{
    explicit ByteNoise (juce::uint32 s) : state (s * 2654435761u + 12345u) {}

    juce::uint8 next()
    {
        state = state * 1664525u + 1013904223u;
        return (juce::uint8) (state >> 24);
    }

    juce::uint32 state;
};

} // namespace factorygen
