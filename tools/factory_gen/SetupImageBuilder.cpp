/*
 * Builds zone records and setup images and reports, through ZoneLayout, where each part of a zone
 * landed. buildZone first computes every offset (controller entries, switch block and entries,
 * typed entries, arpeggiator, riff, controller list, size), then fills the record with noise or
 * zeros and writes the structural values over it. setZoneFields relies on the layout returned by
 * the same buildZone call to place the playing fields. buildSetup prepends 462 common bytes and
 * appends a noise tail; its count overload builds each zone from defaultZonePlan.
 */
#include "SetupImageBuilder.h"

#include "object_model/ZoneRecordWalk.h"

namespace factorygen
{
namespace
{
    // Writes the value high byte first, keeping only its low 16 bits; 300 becomes 0x01, 0x2c.
    void putBe16 (std::vector<juce::uint8>& b, int pos, int v)
    {
        b[(size_t) pos] = (juce::uint8) (v >> 8);
        b[(size_t) pos + 1] = (juce::uint8) v;
    }

    void putBe32 (std::vector<juce::uint8>& b, int pos, juce::uint32 v)
    {
        for (int i = 0; i < 4; ++i)
            b[(size_t) pos + (size_t) i] = (juce::uint8) (v >> (24 - 8 * i));
    }
} // namespace

juce::MemoryBlock SetupImageBuilder::buildZone (const ZonePlan& plan, ZoneLayout* layoutOut)
{
    ZoneLayout l;

    // Controller entries start at byte 43; an empty entry takes 3 bytes and a filled one 53. With
    // 28 filled entries the switch block starts at 43 + 1484 = 1527.
    int e = 43;
    for (bool empty : plan.controllerEmpty)
    {
        l.controllerEntries.push_back (e);
        e += empty ? 3 : 53;
    }

    l.switchBlock = e;
    // The switch block has an 8-byte head, followed by switch entries of 4 bytes (empty) or 157
    // bytes.
    e += 8;
    for (bool empty : plan.switchEmpty)
    {
        l.switchEntries.push_back (e);
        e += empty ? 4 : 157;
    }

    l.typed = e;
    std::vector<int> typedStarts;
    int t = e;
    for (int type : plan.types)
    {
        typedStarts.push_back (t);
        // Typed entry lengths come from ZoneRecordWalk, so the builder and the walk agree on where
        // the arpeggiator begins.
        t += ZoneRecordWalk::typedEntryLength (type);
    }

    l.arpStart = t + 4;
    const int p = l.arpStart;
    std::array<int, 4> reads {};

    if (plan.arpModeOne)
    {
        // In mode one the length bytes follow at fixed gaps. With lengths {16, 0, 8, 16} they sit
        // at p+52, p+74, p+80 and p+98, the walk ends at p+118, and riff is p+110.
        int u = p + 52;
        reads[0] = u;
        u += plan.arpLengths[0] + 6;
        reads[1] = u;
        u += plan.arpLengths[1] + 6;
        reads[2] = u;
        u += plan.arpLengths[2] + 4;
        u += 6;
        reads[3] = u;
        u += plan.arpLengths[3] + 4;
        l.riff = u - 8;
    }
    else
    {
        // Otherwise entries start at p+49, and each of the first three is followed by 6 bytes. For
        // {10, 0, 7, 12} the starts are p+49, p+65, p+71 and p+84, and riff is p+84+3+12 = p+99.
        int h = p + 49;
        for (int k = 0; k < 4; ++k)
        {
            reads[(size_t) k] = h;
            if (k < 3)
                h += 6 + plan.arpLengths[(size_t) k];
            else
                l.riff = h + 3 + plan.arpLengths[(size_t) k];
        }
    }

    l.list = l.riff + 52;
    const int c = (int) plan.controllers.size();
    // The list holds a 2-byte count and 4 bytes per controller, and the extra bytes leave room for
    // the last flag at list + 4c + 1.
    l.size = l.list + 4 + 4 * c;

    std::vector<juce::uint8> b ((size_t) l.size);
    // The noise source is created even without noiseFill, because the non-mode-one arpeggiator
    // path still draws from it.
    ByteNoise noise (plan.seed);
    if (plan.noiseFill)
    {
        for (auto& x : b)
            x = noise.next();
    }

    // Keep random bytes from looking like markers.
    for (size_t i = 0; i < plan.controllerEmpty.size(); ++i)
        if (! plan.controllerEmpty[i] && b[(size_t) l.controllerEntries[i] + 3] == 0xff)
            b[(size_t) l.controllerEntries[i] + 3] = 0x10;

    for (size_t i = 0; i < plan.switchEmpty.size(); ++i)
        if (! plan.switchEmpty[i] && b[(size_t) l.switchEntries[i] + 4] == 0xff)
            b[(size_t) l.switchEntries[i] + 4] = 0x10;

    for (size_t i = 0; i < typedStarts.size(); ++i)
        putBe32 (b, typedStarts[i] + 3, (juce::uint32) plan.types[i]);

    if (plan.arpModeOne)
    {
        b[(size_t) p + 42] = 1;
        for (size_t k = 0; k < 4; ++k)
            b[(size_t) reads[k]] = (juce::uint8) plan.arpLengths[k];
    }
    else
    {
        // A noise byte of 1 here would read as mode one, so it is changed to 2.
        if (b[(size_t) p + 42] == 1)
            b[(size_t) p + 42] = 2;

        for (size_t k = 0; k < 4; ++k)
        {
            const int n = plan.arpLengths[k];
            // A present entry's first byte is 1..64 with its length at +2; an absent entry's first
            // byte has its top bit set.
            b[(size_t) reads[k]] = n > 0 ? (juce::uint8) (1 + (noise.next() & 0x3f)) : (juce::uint8) (noise.next() | 0x80);
            if (n > 0)
                putBe16 (b, reads[k] + 2, n);
        }
    }

    putBe16 (b, l.list, c);
    for (int i = 0; i < c; ++i)
    {
        putBe16 (b, l.list + 2 + 4 * i, plan.controllers[(size_t) i]);
        b[(size_t) (l.list + 5 + 4 * i)] = (i % 2 == 0) ? 0xff : 0;
    }

    // Markers of empty entries sit in the byte behind them.
    for (size_t i = 0; i < plan.controllerEmpty.size(); ++i)
        if (plan.controllerEmpty[i])
            b[(size_t) l.controllerEntries[i] + 3] = 0xff;

    for (size_t i = 0; i < plan.switchEmpty.size(); ++i)
        if (plan.switchEmpty[i])
            b[(size_t) l.switchEntries[i] + 4] = 0xff;

    // The entry counts are written after everything else.
    putBe32 (b, 40, (juce::uint32) plan.controllerEmpty.size());
    putBe32 (b, l.switchBlock + 5, (juce::uint32) plan.switchEmpty.size());

    if (layoutOut != nullptr)
        *layoutOut = l;

    return juce::MemoryBlock (b.data(), b.size());
}

ZonePlan SetupImageBuilder::defaultZonePlan (int zoneIndex, juce::uint32 seed)
{
    ZonePlan s;
    // Mixing the zone index into the seed gives each zone of a setup different noise.
    s.seed = seed * 131u + (juce::uint32) zoneIndex * 977u + 3u;

    // Empty entries at positions that move with the zone.
    for (size_t i = 0; i < s.controllerEmpty.size(); ++i)
        s.controllerEmpty[i] = ((int) i + zoneIndex) % 5 == 2;

    for (size_t i = 0; i < s.switchEmpty.size(); ++i)
        s.switchEmpty[i] = ((int) i + zoneIndex) % 4 == 1;

    for (size_t i = 0; i < s.types.size(); ++i)
        s.types[i] = ((int) i + zoneIndex) % 7;

    // Odd zones use mode one and even zones the other arpeggiator form.
    s.arpModeOne = zoneIndex % 2 == 1;
    s.arpLengths = s.arpModeOne ? std::array<int, 4> { 3 + zoneIndex, 9, 1, 8 + zoneIndex }
                                : std::array<int, 4> { 10 + zoneIndex, 0, 7, 12 };
    s.controllers = { 7, 10, 64 + zoneIndex % 3, 11 };
    return s;
}

void SetupImageBuilder::setZoneFields (juce::MemoryBlock& zone, const ZoneLayout& l, const ZoneFields& f)
{
    auto put = [&zone] (int pos, int v)
    {
        // Positions outside the record are skipped, and only the low byte of each value is stored.
        if (pos >= 0 && pos < (int) zone.getSize())
            zone[(size_t) pos] = (char) v;
    };

    put (2, f.status);
    put (3, f.channel);
    put (4, f.channel); // input channel
    put (6, 2); // pitch bend up
    put (18, f.keyLow);
    put (19, f.keyHigh);
    // Transpose is stored big-endian, so -12 becomes 0xff, 0xf4.
    put (21, f.transpose >> 8);
    put (22, f.transpose);
    put (28, 100); // velocity scale 100 %
    put (31, 1);
    put (32, 127);
    // The default tempo of 12000 is stored as 0x2e, 0xe0.
    put (l.arpMark() + 16, f.tempo >> 8);
    put (l.arpMark() + 17, f.tempo);
    put (l.riff + 19, 0); // riff tempo source: the zone's own
    put (l.riff + 20, 0);
    put (l.riff + 45, f.program >> 8);
    put (l.riff + 46, f.program);
    put (l.riff + 47, 2); // pitch bend down
    put (l.riff + 56, f.volume);
    put (l.riff + 60, f.pan);
}

juce::MemoryBlock SetupImageBuilder::buildSetup (const juce::String& name,
                                                 const std::vector<juce::MemoryBlock>& zones,
                                                 juce::uint32 seed,
                                                 int tailSize,
                                                 int category)
{
    juce::MemoryBlock m;
    ByteNoise noise (seed);

    // The common bytes start as noise; the name is then padded with spaces to 20 bytes and the
    // fixed fields are written over it.
    std::vector<juce::uint8> common (462);
    for (auto& x : common)
        x = noise.next();

    for (int i = 0; i < 20; ++i)
        common[(size_t) i] = (juce::uint8) (i < name.length() ? (char) name[i] : ' ');

    common[20] = 'V';
    common[21] = '7';
    common[22] = '3';
    common[23] = 3;
    common[24] = 14;
    common[53] = (juce::uint8) category;
    // The zone count is a single byte.
    common[67] = (juce::uint8) zones.size();
    m.append (common.data(), common.size());

    for (auto& z : zones)
        m.append (z.getData(), z.getSize());

    // The tail continues the same noise stream that filled the common bytes.
    for (int i = 0; i < tailSize; ++i)
    {
        const auto x = noise.next();
        m.append (&x, 1);
    }

    return m;
}

juce::MemoryBlock SetupImageBuilder::buildSetup (const juce::String& name,
                                                 int zoneCount,
                                                 juce::uint32 seed,
                                                 std::vector<ZoneLayout>* layouts)
{
    std::vector<juce::MemoryBlock> zones;
    for (int i = 0; i < zoneCount; ++i)
    {
        ZoneLayout l;
        zones.push_back (buildZone (defaultZonePlan (i, seed), &l));
        if (layouts != nullptr)
            layouts->push_back (l);
    }

    // This passes the default tail size of 4000 and category 3.
    return buildSetup (name, zones, seed);
}

} // namespace factorygen
