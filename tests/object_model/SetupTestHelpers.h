#pragma once

#include "SetupImageBuilder.h"
#include "object_model/ObjMultiClass.h"

#include <gtest/gtest.h>

namespace setuptest
{
enum FieldKind
{
    u8,
    s8,
    s16,
    s32
};

inline int byteLength (FieldKind k) { return k == s16 ? 2 : (k == s32 ? 4 : 1); }

/** Decodes a field straight from raw bytes, as the instrument lays it out. */
inline int decode (const juce::MemoryBlock& b, int pos, FieldKind k)
{
    auto at = [&b] (int p) -> juce::uint32
    { return (p >= 0 && p < (int) b.getSize()) ? (juce::uint8) b[(size_t) p] : 0u; };

    if (pos < 0 || pos + byteLength (k) > (int) b.getSize())
        return 0;

    switch (k)
    {
        case u8:
            return (int) at (pos);
        case s8:
            return (int) (juce::int8) at (pos);
        case s16:
            return (int) (juce::int16) ((at (pos) << 8) | at (pos + 1));
        case s32:
            return (int) ((at (pos) << 24) | (at (pos + 1) << 16) | (at (pos + 2) << 8) | at (pos + 3));
    }

    return 0;
}

/** A value that shows signedness and width when written. */
inline int probeValue (FieldKind k)
{
    switch (k)
    {
        case u8:
            return 0xc9;
        case s8:
            return -3;
        case s16:
            return -1234;
        case s32:
            return -123456789;
    }

    return 0;
}

/** Every byte of the setup as the edit buffer holds it: the common segment
    and all sixteen zone records. */
struct Snapshot
{
    juce::MemoryBlock common;
    std::vector<juce::MemoryBlock> zones;

    static Snapshot of (ObjMultiClass& m)
    {
        Snapshot s;
        s.common = m.getCommon().getImage().getBlock();
        for (int z = 0; z < 16; ++z)
        {
            juce::MemoryBlock b;
            m.getZoneImage (z, b);
            s.zones.push_back (b);
        }
        return s;
    }
};

/** Positions where two blocks differ. */
inline std::vector<int> differences (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    std::vector<int> d;
    const size_t n = juce::jmax (a.getSize(), b.getSize());

    for (size_t i = 0; i < n; ++i)
        if (i >= a.getSize() || i >= b.getSize() || a[i] != b[i])
            d.push_back ((int) i);

    return d;
}

/** Asserts that only bytes pos .. pos + len - 1 of one part changed; zone -1
    is the common segment. */
inline void expectOnlyChanged (const Snapshot& before, const Snapshot& after, int zone, int pos, int len)
{
    std::vector<int> expected;
    for (int i = pos; i < pos + len; ++i)
        expected.push_back (i);

    auto commonDiff = differences (before.common, after.common);
    auto filter = [&] (std::vector<int> d)
    {
        std::vector<int> out;
        for (int x : d)
            if (std::find (expected.begin(), expected.end(), x) == expected.end())
                out.push_back (x);
        return out;
    };

    EXPECT_TRUE ((zone == -1 ? filter (commonDiff) : commonDiff).empty()) << "common changed elsewhere";

    for (int z = 0; z < 16; ++z)
    {
        auto d = differences (before.zones[(size_t) z], after.zones[(size_t) z]);
        EXPECT_TRUE ((z == zone ? filter (d) : d).empty()) << "zone " << z << " changed elsewhere";
    }
}

/** An edit buffer loaded with a built setup of count zones. */
struct LoadedSetup
{
    explicit LoadedSetup (int count, juce::uint32 seed = 7)
    {
        image = factorygen::SetupImageBuilder::buildSetup ("SETUP " + juce::String (count), count, seed, &layouts);
        multi.setMultiImage (image);
    }

    juce::MemoryBlock zone (int z)
    {
        juce::MemoryBlock b;
        multi.getZoneImage (z, b);
        return b;
    }

    juce::MemoryBlock image;
    std::vector<factorygen::ZoneLayout> layouts;
    ObjMultiClass multi;
};

} // namespace setuptest
