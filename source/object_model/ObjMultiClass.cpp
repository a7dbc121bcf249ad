/*
 * Holds one setup image and splits it into a common segment (the first segmentSize bytes) and up
 * to sixteen zone records that ZoneRecordWalk measures one after another. The image's zone
 * positions live in parallel start and length arrays. Those arrays are rebuilt whenever a zone's
 * position is asked for. Segment stores from the instrument first check size and index, then write
 * into the common object or a zone object under the lock and queue an update code. getParameter
 * and setParameter choose by page number among the common segment, the first zone's tempo field, a
 * zone's own record, the per-zone arrays and single setup values.
 */
#include "object_model/ObjMultiClass.h"

#include "object_model/ZoneRecordWalk.h"

namespace
{
constexpr int switchKeyEntries = 46; // walked, and stored eight key bytes each (the last pad too)
constexpr int switchKeyFirstEntry = 19;
// 46 entries of eight bytes fill 368 of the 500 bytes.
constexpr int switchKeyTableSize = 500;

bool isZoneIndex (int zone) noexcept
{
    return zone >= 0 && zone < ObjMultiClass::maxZones;
}

// The single setup values that some pages read whatever their id.
int singleValueIdForPage (int page) noexcept
{
    // 0 means the page has no single value, and the callers test for that.
    switch (page)
    {
        case 27:
            return 3167; // AUX 1 Override
        case 29:
            return 3171; // AUX 1 Output
        case 31:
            return 3169; // AUX 2 Override
        case 33:
            return 3173; // AUX 2 Output
        case 271:
            return 3174; // AUX 1 Modulation
        case 272:
            return 3162; // AUX 1 Chain
        case 311:
            return 3175; // AUX 2 Modulation
        case 312:
            return 3164; // AUX 2 Chain
        default:
            return 0;
    }
}

// Pages that read one entry of a per-zone array, the id naming the entry.
int zoneArrayBaseForPage (int page) noexcept
{
    // -1 means no per-zone array; 0 is a valid base, so the callers test base >= 0.
    switch (page)
    {
        case 13:
            return 3000; // FX allocation
        case 19:
            return 3100; // AUX 1 send position
        case 25:
            return 3200; // AUX 2 send position
        case 17:
            return 3300; // AUX 1 send
        case 23:
            return 3400; // AUX 2 send
        case 15:
        case 21:
        case 46:
            return 0; // the id itself, which no array has below 3000
        default:
            return -1;
    }
}

bool isZoneRecordPage (int page) noexcept
{
    // These pages address a field inside one zone's own record rather than the common segment.
    switch (page)
    {
        case 7:
        case 37:
        case 70:
        case 441:
        case 39:
        case 41:
        case 111:
        case 35:
        case 43:
        case 470:
            return true;
        default:
            return false;
    }
}
} // namespace

ObjMultiClass::ObjMultiClass()
    : common (std::make_unique<subObjMltCommon>())
{
    // All sixteen zone objects and array slots exist from construction, so later set (i) and
    // [zone] calls within 0 to 15 never fall outside the arrays.
    for (int i = 0; i < maxZones; ++i)
    {
        zones.add (new subObjZone());
        zoneFixedUp.add (false);
        zoneStarts.add (0);
        zoneLengths.add (0);
    }
}

ObjMultiClass::~ObjMultiClass() = default;

void ObjMultiClass::setMultiImage (const juce::MemoryBlock& block)
{
    const juce::ScopedLock sl (lock);

    // Walk the candidate first: a setup that does not hold together is
    // refused whole, so the buffer never holds half of a bad setup.
    ObjectImage candidate;
    candidate.assign (block);

    const int count = (int) candidate.readByte (subObjMltCommon::zoneCountOffset);

    if (count > maxZones)
        return;

    // A count of 0 skips the size check, so an image of any size with no zones is taken.
    if (count > 0 && candidate.getSize() < ZoneRecordWalk::minimumWalkedSize)
        return;

    juce::Array<int> starts, lengths;
    juce::Array<bool> rotated;
    // Records lie back to back: the first starts right after the common segment, and each walk's
    // end is the next start, so a first record of length L puts the second at segmentSize + L.
    int s = getFirstZoneOffset();

    for (int i = 0; i < count; ++i)
    {
        const auto w = ZoneRecordWalk::walk (candidate, s);

        if (! w.fits)
            return;

        starts.add (s);
        lengths.add (w.getLength());
        rotated.add (w.rotated);
        s = w.end;
    }

    // The buffer is replaced only after every counted record has fitted.
    image.assign (candidate.copyRange (0, candidate.getSize()));

    for (int i = 0; i < maxZones; ++i)
    {
        // Zones beyond the count get start 0 and length 0.
        zoneStarts.set (i, i < count ? starts[i] : 0);
        zoneLengths.set (i, i < count ? lengths[i] : 0);

        // The fixed-up flag is only ever set here; clearZoneFixedUp, duplicateZone and deleteZone
        // are what clear it.
        if (i < count && rotated[i])
            zoneFixedUp.set (i, true);
    }

    juce::MemoryBlock part;
    extractCommonSegment (part);
    common->setImage (part);

    // Only the counted zones get new records; zone objects beyond the count keep whatever they
    // held before.
    for (int i = 0; i < count; ++i)
    {
        part = image.copyRange (zoneStarts[i], zoneLengths[i]);
        zones[i]->setImage (part);
    }
}

int ObjMultiClass::indexZones()
{
    const juce::ScopedLock sl (lock);

    const int size = image.getSize();

    // For an image under minimumWalkedSize, the image size is returned and the previous starts and
    // lengths stay as they were.
    if (size < ZoneRecordWalk::minimumWalkedSize)
        return size;

    // The image was checked when it was taken, so the count is at most 16
    // and every counted record fits; the guard stays for safety.
    const int count = juce::jmin ((int) image.readByte (subObjMltCommon::zoneCountOffset), maxZones);
    int s = getFirstZoneOffset();
    int indexed = 0;

    // The walk stops at the first record that does not fit, and the slots from there on are
    // zeroed; the full count is still returned.
    for (; indexed < count; ++indexed)
    {
        const auto w = ZoneRecordWalk::walk (image, s);

        if (! w.fits)
            break;

        zoneStarts.set (indexed, s);
        zoneLengths.set (indexed, w.getLength());

        if (w.rotated)
            zoneFixedUp.set (indexed, true);

        s = w.end;
    }

    for (int i = indexed; i < maxZones; ++i)
    {
        zoneStarts.set (i, 0);
        zoneLengths.set (i, 0);
    }

    return count;
}

int ObjMultiClass::getZoneStart (int zone)
{
    // Zone 0 always starts at the first zone offset, so it needs neither the lock nor a walk.
    if (zone == 0)
        return getFirstZoneOffset();

    if (! isZoneIndex (zone))
        return 0;

    const juce::ScopedLock sl (lock);
    // Every call walks the image again, so each lookup costs a full walk.
    indexZones();
    return zoneStarts[zone];
}

int ObjMultiClass::getZoneLength (int zone)
{
    if (! isZoneIndex (zone))
        return 0;

    const juce::ScopedLock sl (lock);
    indexZones();
    return zoneLengths[zone];
}

void ObjMultiClass::extractCommonSegment (juce::MemoryBlock& out)
{
    const juce::ScopedLock sl (lock);
    out = image.copyRange (0, juce::jmin (image.getSize(), (int) subObjMltCommon::segmentSize));
}

void ObjMultiClass::extractZoneImage (int zone, juce::MemoryBlock& out)
{
    const juce::ScopedLock sl (lock);
    out.reset();

    // getZoneStart and getZoneLength each lock again and re-walk; juce::CriticalSection is
    // re-entrant on the same thread, so nesting them under this lock does not deadlock.
    const int start = getZoneStart (zone);
    const int end = juce::jmin (start + getZoneLength (zone), image.getSize());

    // An index outside 0 to 15 gives start 0 and length 0, so out stays empty.
    if (start >= 0 && end > start)
        out = image.copyRange (start, end - start);
}

void ObjMultiClass::getZoneImage (int zone, juce::MemoryBlock& out)
{
    const juce::ScopedLock sl (lock);
    out.reset();

    // This is the zone object's record, which edits may have changed since the image was taken.
    if (isZoneIndex (zone))
        zones[zone]->getImage (out);
}

void ObjMultiClass::queueUpdate (juce::uint16 code)
{
    // Callers already hold the lock. Change messages may merge into one callback, so the listener
    // drains every queued code with takeUpdateCodes rather than expecting one per message.
    updateCodes.add (code);
    sendChangeMessage();
}

void ObjMultiClass::setZoneImage (const juce::MemoryBlock& block, int zone, bool notify)
{
    // The zone index comes from a SysEx byte and the record from the wire.
    if (! isZoneIndex (zone) || ! subObjZone::isWellFormedRecord (block))
        return;

    const juce::ScopedLock sl (lock);

    // Only zones up to one past the count are taken; with count 4, zones 0 to 5 are accepted.
    if (zone > common->getZoneCount() + 1)
        return;

    zones[zone]->setImage (block);

    // A zone's update code is its index 0 to 15, which lies below codeCommon.
    if (notify)
        queueUpdate ((juce::uint16) zone);
}

void ObjMultiClass::setCommonSegment (const juce::MemoryBlock& name, const juce::MemoryBlock& commonBlock, bool notify)
{
    // The block ends with the zone count; a setup without zones, or with
    // more than the buffer holds, means the message is damaged, so none of
    // it is taken.
    if (commonBlock.getSize() == (size_t) subObjMltCommon::commonBlockSize)
    {
        // The count is the block's last byte. A block of any other size skips this check and goes
        // to setNameAndCommon as it is.
        const int count = static_cast<const juce::uint8*> (commonBlock.getData())[subObjMltCommon::commonBlockSize - 1];

        if (count < 1 || count > maxZones)
            return;
    }

    const juce::ScopedLock sl (lock);
    common->setNameAndCommon (name, commonBlock);

    if (notify)
        queueUpdate (codeCommon);
}

void ObjMultiClass::setZoneArrays (const juce::MemoryBlock& block, bool notify)
{
    // Only a block of exactly zoneArraysSize is taken.
    if (block.getSize() != (size_t) subObjMltCommon::zoneArraysSize)
        return;

    const juce::ScopedLock sl (lock);
    common->setZoneArrays (block);

    if (notify)
        queueUpdate (codeZoneArrays);
}

void ObjMultiClass::setSwitchKeyTable (const juce::MemoryBlock& block, int zone, bool notify)
{
    if (! isZoneIndex (zone))
        return;

    // The last byte of the segment is not part of the entries.
    const int size = juce::jmax (0, (int) block.getSize() - 1);
    auto* b = static_cast<const juce::uint8*> (block.getData());
    auto byteAt = [b, size] (int pos)
    { return (pos >= 0 && pos < size) ? (int) b[pos] : 0; };

    int entryStart[switchKeyEntries] {};
    int entryLength[switchKeyEntries] {};
    // Entries are chained: each entry's first byte is its length and the next entry begins that
    // many bytes later, so an entry at 19 with length 14 puts the next one at 33. A length byte of
    // 0 leaves every later entry at the same position.
    int p = switchKeyFirstEntry;

    for (int k = 0; k < switchKeyEntries; ++k)
    {
        entryStart[k] = p;
        entryLength[k] = byteAt (p);
        p += entryLength[k];
    }

    const juce::ScopedLock sl (lock);

    if (zoneTailBytes.getSize() < (size_t) maxZones)
        zoneTailBytes.ensureSize ((size_t) maxZones, true);

    // The zone's tail byte lies eight bytes past the end of the 46th entry.
    zoneTailBytes[zone] = (char) byteAt (p + 8);

    if (switchKeyTable.getSize() < 400)
        switchKeyTable.ensureSize ((size_t) switchKeyTableSize, true);

    // The table is shared by all zones: each call rewrites slots 8k to 8k + 7 for every entry,
    // taking bytes 5 to 12 of entries longer than 12 and zeros for the rest.
    for (int k = 0; k < switchKeyEntries; ++k)
        for (int i = 0; i < 8; ++i)
            switchKeyTable[(size_t) (8 * k + i)] = (char) (entryLength[k] <= 12 ? 0 : byteAt (entryStart[k] + 5 + i));

    // Switch-key updates use codes 100 to 115, one per zone.
    if (notify)
        queueUpdate ((juce::uint16) (codeSwitchKeysBase + zone));
}

void ObjMultiClass::setDescription (const juce::MemoryBlock& block, bool notify)
{
    const juce::ScopedLock sl (lock);
    description = block;

    if (notify)
        queueUpdate (codeDescription);
}

juce::Array<juce::uint16> ObjMultiClass::takeUpdateCodes()
{
    const juce::ScopedLock sl (lock);
    // Copy and clear happen under one lock, so a code queued on the MIDI thread lands either in
    // this result or in the next one, never in neither.
    auto codes = updateCodes;
    updateCodes.clearQuick();
    return codes;
}

int ObjMultiClass::getCategory() const
{
    const juce::ScopedLock sl (lock);
    return common->getCategory();
}

int ObjMultiClass::getZoneCount() const
{
    const juce::ScopedLock sl (lock);
    return common->getZoneCount();
}

void ObjMultiClass::duplicateZone (int zone)
{
    const juce::ScopedLock sl (lock);
    const int n = common->getZoneCount();

    // A zone beyond the count holds a stale record, not one of this setup.
    if (n >= maxZones || zone < 0 || zone >= n)
        return;

    // The copy goes to slot n, right after the last counted zone, and gets channel n. Its flag is
    // cleared, so it is not reported as normalised.
    common->setZoneCount (n + 1);

    juce::MemoryBlock record;
    zones[zone]->getImage (record);
    zones[n]->setImage (record);
    zones[n]->setChannel (n);
    zoneFixedUp.set (n, false);
}

void ObjMultiClass::deleteZone (int zone)
{
    const juce::ScopedLock sl (lock);
    const int n = common->getZoneCount();

    // Deleting is refused when fewer than five zones are counted, so a setup never drops below
    // four.
    if (n < 5 || zone < 0 || zone >= n)
        return;

    common->setZoneCount (n - 1);

    juce::MemoryBlock record;

    // Records shift down one place with their channels and flags renumbered; the object at n - 1
    // keeps its old record, now outside the count.
    for (int i = zone; i < n - 1; ++i)
    {
        zones[i + 1]->getImage (record);
        zones[i]->setImage (record);
        zones[i]->setChannel (i);
        zoneFixedUp.set (i, zoneFixedUp[i + 1]);
    }

    // The per-zone arrays of the common segment follow their zones.
    common->moveZoneArraysDown (zone, n - 1);
}

int ObjMultiClass::getParameter (int page, int zone, int id)
{
    const juce::ScopedLock sl (lock);

    if (page == 3)
        return common->getCommonParameter (id);

    // Page 4 always reads from zone 0, whatever zone is passed.
    if (page == 4)
        return zones[0]->getTempoField (id);

    if (isZoneRecordPage (page))
        return isZoneIndex (zone) ? zones[zone]->getParameter (page, id) : 0;

    // Page 50 picks the value by zone, at 4600 + zone, and ignores id.
    if (page == 50)
        return isZoneIndex (zone) ? common->getZoneArrayParameter (4600 + zone) : 0;

    // Page 17 with id 5 reads value 3405; pages 15, 21 and 46 use the id as it stands.
    if (const int base = zoneArrayBaseForPage (page); base >= 0)
        return common->getZoneArrayParameter (base + id);

    if (const int single = singleValueIdForPage (page); single != 0)
        return common->getZoneArrayParameter (single);

    return 0;
}

void ObjMultiClass::setParameter (int page, int zone, int id, int value)
{
    const juce::ScopedLock sl (lock);

    if (page == 3)
    {
        common->setCommonParameter (id, value);
        return;
    }

    // The setup tempo lives in the first zone's arpeggiator tempo word.
    if (page == 4)
    {
        zones[0]->setTempoField (id, value);
        return;
    }

    if (page == 50)
    {
        if (isZoneIndex (zone))
            common->setZoneArrayParameter (4600 + zone, value);

        return;
    }

    if (const int base = zoneArrayBaseForPage (page); base >= 0)
    {
        common->setZoneArrayParameter (base + id, value);
        return;
    }

    if (const int single = singleValueIdForPage (page); single != 0)
    {
        common->setZoneArrayParameter (single, value);
        return;
    }

    // Zone-record pages are checked only after all the common-segment routes, so a zone index
    // outside 0 to 15 only blocks writes to zone records.
    if (! isZoneIndex (zone))
        return;

    auto& z = *zones[zone];

    switch (page)
    {
        case 43:
            z.setZoneParameter (id, value);
            break;
        case 7:
        case 37:
        case 70:
        case 441:
            z.setContinuousControlField (id, value);
            break;
        case 39:
        case 41:
        case 111:
            z.setSwitchControlField (id, value);
            break;
        case 35:
            z.setRiffParameter (id, value);
            break;
        default: // 470: the arpeggiator panel writes its segment itself
            break;
    }
}

juce::MemoryBlock ObjMultiClass::getSwitchKeyTable() const
{
    const juce::ScopedLock sl (lock);
    return switchKeyTable;
}

juce::MemoryBlock ObjMultiClass::getZoneTailBytes() const
{
    const juce::ScopedLock sl (lock);
    return zoneTailBytes;
}

juce::MemoryBlock ObjMultiClass::getDescription() const
{
    const juce::ScopedLock sl (lock);
    return description;
}

bool ObjMultiClass::isZoneFixedUp (int zone) const
{
    const juce::ScopedLock sl (lock);
    // An index outside 0 to 15 gives false.
    return isZoneIndex (zone) && zoneFixedUp[zone];
}

void ObjMultiClass::clearZoneFixedUp (int zone)
{
    const juce::ScopedLock sl (lock);

    if (isZoneIndex (zone))
        zoneFixedUp.set (zone, false);
}
