/*
 * Decodes a program's description segments into four groups (program, insert, Aux 1 and Aux 2
 * chains) and its assignment segment into four parallel row lists, then answers the viewer's
 * per-row queries from them. Each decode compares what it writes with what was there, and only
 * when something differs does it take a new stamp from a process-wide counter, so a caller can
 * tell from the stamp whether to read again. After every decode a group's descriptions are indexed
 * by parameter id, and an assignment row gets its name by looking its id up in the groups in
 * order. All state is read and written under one lock; only the stamp is also read outside it.
 */
#include "object_model/VirtualParamTable.h"

#include "object_model/ObjectImage.h"

#include <atomic>
#include <string>

namespace
{
// The bytes of a segment where they lie (in a block or in a program image);
// reads outside give 0.
struct Span
{
    const juce::uint8* data;
    int size;

    int byteAt (int index) const noexcept { return index >= 0 && index < size ? data[index] : 0; }
    int signedByteAt (int index) const noexcept { return (int) (juce::int8) byteAt (index); }
    // Big-endian: the bytes 0x01 0x2C give 300, and a byte outside the span counts as 0.
    int be16At (int index) const noexcept { return (byteAt (index) << 8) | byteAt (index + 1); }
};

Span spanOf (const juce::MemoryBlock& block) noexcept
{
    return { static_cast<const juce::uint8*> (block.getData()), (int) block.getSize() };
}

// Returns whether the target changed.
bool decodeTextSpan (juce::String& target, Span bytes, int start, int length)
{
    // A leading control or high byte is a prefix, not text: the text begins one
    // byte later, and the field keeps its length, so the byte behind it is read.
    if (bytes.signedByteAt (start) < 15)
        ++start;

    // Every program load decodes all the texts.
    const auto first = juce::jmax (0, start);
    // Signed bytes below 15 are 0 to 14 and every byte from 0x80 up. With start 10, length 5 and a
    // 0x03 at byte 10, the text is bytes 11 to 15. The end is formed in 64 bits so that start plus
    // length cannot overflow, and it is cut at the span's size.
    const auto end = juce::jmin ((juce::int64) start + length, (juce::int64) bytes.size);

    if (end <= first)
    {
        // An empty field clears the target and reports a change only if the target held text.
        const auto changed = target.isNotEmpty();
        target = {};
        return changed;
    }

    // first to end lies inside the bytes.
    return assignAsciiBytes (target, bytes.data + first, (int) (end - first));
}

// One counter for the whole process, so no two calls return the same stamp; the first one given is
// 1.
juce::uint64 freshStamp() noexcept
{
    static std::atomic<juce::uint64> last { 0 };
    return ++last;
}
} // namespace

// Each table starts with its own stamp, so a stamp read from another table never matches it.
VirtualParamTable::VirtualParamTable() : stamp (freshStamp()) {}

void VirtualParamTable::restamp() noexcept
{
    // The release store pairs with the acquire load in getStamp.
    stamp.store (freshStamp(), std::memory_order_release);
}

juce::uint64 VirtualParamTable::getStamp() const
{
    // Read without the lock: a decode running now is as one that comes after.
    return stamp.load (std::memory_order_acquire);
}

// Every group's count and the assignment count are left as they were; only the list contents
// become 39 zeros or empty texts. indexIds then covers at most the smaller of count and 39. The
// table is restamped every time.
void VirtualParamTable::initTables()
{
    const juce::ScopedLock sl (lock);

    for (auto& g : groups)
    {
        g.ids.clear();
        g.values.clear();
        g.texts.clear();

        for (int i = 0; i < viewerRows; ++i)
        {
            g.ids.add (0);
            g.values.add (0);
            g.texts.add ({});
        }

        indexIds (g);
    }

    for (auto* list : { &subsystems, &parameterIds, &entryValues, &sources })
    {
        list->clear();
        list->insertMultiple (0, 0, viewerRows);
    }

    restamp();
}

// A group segment is a 16-bit header and a 16-bit entry count, followed by entries of an 8-byte
// head (id at +2, value at +4, text length at +6, all big-endian) and that many text bytes. A
// segment under 20 bytes decodes as empty.
bool VirtualParamTable::decodeGroup (DescriptionGroup& group, const juce::uint8* data, int size)
{
    const auto oldCount = group.count;
    group.count = 0;

    if (size < 20)
    {
        indexIds (group);
        return oldCount != 0;
    }

    // Every field read below lies inside the segment (the header as size is
    // at least 20, each entry as checked before it is read).
    const auto be16At = [data] (int index) { return (data[index] << 8) | data[index + 1]; };

    const auto header = be16At (0);
    const auto claimed = be16At (2);
    auto differs = header ^ group.header;
    group.header = header;
    int position = 4;
    int decoded = 0;

    // A count or length that claims more than the segment holds ends the decode
    // at the last entry that lies wholly inside it.
    for (; decoded < claimed; ++decoded)
    {
        // Example: with size 30 and a first text of 10 bytes, the second entry starts at 22; its
        // head just fits, and it is taken only if its text length is 0.
        if (position + 8 > size)
            break;

        const auto length = be16At (position + 6);

        if (position + 8 + length > size)
            break;

        const auto id = be16At (position + 2);
        const auto value = be16At (position + 4);
        // Values above 127 are kept as -1, which getDescriptionValue reports as no value.
        const auto shown = value > 127 ? -1 : value;

        // Existing slots are reused, so the lists only grow; slots past the new count keep old
        // contents, which indexIds and the getters never reach.
        if (decoded < group.ids.size())
        {
            differs |= (group.ids.getUnchecked (decoded) ^ id) | (group.values.getUnchecked (decoded) ^ shown);
            group.ids.set (decoded, id);
            group.values.set (decoded, shown);
        }
        else
        {
            group.ids.add (id);
            group.values.add (shown);
            group.texts.add ({});
        }

        // The text decoded where it is kept: loads often bring texts it holds.
        if (decodeTextSpan (group.texts.getReference (decoded), { data, size }, position + 8, length))
            differs = 1;

        position += 8 + length;
    }

    group.count = decoded;
    indexIds (group);
    // A change in the header or in the number of entries also counts as a change.
    return differs != 0 || decoded != oldCount;
}

void VirtualParamTable::indexIds (DescriptionGroup& group)
{
    group.firstEntryOfId.fill (-1);

    // The lists keep their storage, so they may be longer than the count; after
    // initTables, which leaves the count, they may be shorter.
    const auto counted = juce::jmin (group.count, group.ids.size(), group.texts.size());
    const auto* ids = group.ids.begin();

    // Walking backwards lets a lower index overwrite a higher one, so each id ends up with its
    // first entry; ids outside 0 to 127 are not indexed.
    for (int i = counted; --i >= 0;)
        if (juce::isPositiveAndBelow (ids[i], nameableIds))
            group.firstEntryOfId[(size_t) ids[i]] = i;
}

void VirtualParamTable::decodeGroupLocked (int group, const juce::MemoryBlock& segment)
{
    const juce::ScopedLock sl (lock);

    if (decodeGroup (groups[group], static_cast<const juce::uint8*> (segment.getData()), (int) segment.getSize()))
        restamp();
}

void VirtualParamTable::decodeDescriptions (const juce::uint8* data, int size)
{
    const juce::ScopedLock sl (lock);

    // The same as the MemoryBlock form for the program group, but it reads the bytes where they
    // lie.
    if (decodeGroup (groups[programGroup], data, size))
        restamp();
}

void VirtualParamTable::decodeDescriptions (const juce::MemoryBlock& segment) { decodeGroupLocked (programGroup, segment); }
void VirtualParamTable::decodeInsertChainDescriptions (const juce::MemoryBlock& segment) { decodeGroupLocked (insertGroup, segment); }
void VirtualParamTable::decodeAux1ChainDescriptions (const juce::MemoryBlock& segment) { decodeGroupLocked (aux1Group, segment); }
void VirtualParamTable::decodeAux2ChainDescriptions (const juce::MemoryBlock& segment) { decodeGroupLocked (aux2Group, segment); }

void VirtualParamTable::decodeAssignments (const juce::MemoryBlock& segment)
{
    decodeAssignments (static_cast<const juce::uint8*> (segment.getData()), (int) segment.getSize());
}

void VirtualParamTable::decodeAssignments (const juce::uint8* data, int size)
{
    const juce::ScopedLock sl (lock);
    // An assignment segment is a 16-bit header and a 16-bit row count, then four signed bytes per
    // row: subsystem, parameter id, entry value and source, stored in that order into the four
    // lists.
    const auto oldCount = assignmentCount;
    assignmentCount = 0;

    // A segment under 6 bytes leaves no rows, and it restamps only if rows were there before.
    if (size < 6)
    {
        if (oldCount != 0)
            restamp();

        return;
    }

    const auto header = (data[0] << 8) | data[1];
    auto differs = header ^ assignmentHeader;
    assignmentHeader = header;

    // Only entries that lie wholly inside the segment are taken.
    const auto count = juce::jmin ((data[2] << 8) | data[3], (size - 4) / 4);

    // The four lists always have one length.
    if (subsystems.size() < count)
        for (auto* list : { &subsystems, &parameterIds, &entryValues, &sources })
            list->resize (count);

    // The row count is cut to the entries that fit: a 14-byte segment claiming 5 rows takes (14 -
    // 4) / 4 = 2. The raw pointers stay valid because the lists were just made at least that long.
    int* const fields[] = { subsystems.getRawDataPointer(), parameterIds.getRawDataPointer(),
                            entryValues.getRawDataPointer(), sources.getRawDataPointer() };
    const auto* entry = data + 4;

    for (int k = 0; k < count; ++k, entry += 4)
    {
        for (int f = 0; f < 4; ++f)
        {
            // Each byte is taken as signed, so 0xFF reads as -1.
            const auto field = (int) (juce::int8) entry[f];
            differs |= fields[f][k] ^ field;
            fields[f][k] = field;
        }
    }

    assignmentCount = count;

    if (differs != 0 || count != oldCount)
        restamp();
}

int VirtualParamTable::getAssignmentCount() const
{
    const juce::ScopedLock sl (lock);
    return assignmentCount;
}

int VirtualParamTable::getSubsystem (int row) const
{
    const juce::ScopedLock sl (lock);
    // A row outside 0 to count - 1 gives 0 here; getControllerSource and getEntryValue give -1
    // instead.
    return row >= 0 && row < assignmentCount ? subsystems[row] : 0;
}

int VirtualParamTable::getParameterId (int row) const
{
    const juce::ScopedLock sl (lock);
    return row >= 0 && row < assignmentCount ? parameterIds[row] : 0;
}

int VirtualParamTable::getControllerSource (int row) const
{
    const juce::ScopedLock sl (lock);
    return row >= 0 && row < assignmentCount ? sources[row] : -1;
}

int VirtualParamTable::getDescriptionCount (int group) const
{
    const juce::ScopedLock sl (lock);
    // A group outside 0 to 3 gives 0.
    return group >= 0 && group < 4 ? groups[group].count : 0;
}

int VirtualParamTable::getDescriptionValue (int group, int index) const
{
    const juce::ScopedLock sl (lock);
    // Gives -1 when the group or index is out of range, the same as an entry whose value was above
    // 127.
    return group >= 0 && group < 4 && index >= 0 && index < groups[group].count ? groups[group].values[index] : -1;
}

juce::String VirtualParamTable::getDescriptionText (int group, int index) const
{
    const juce::ScopedLock sl (lock);
    return group >= 0 && group < 4 && index >= 0 && index < groups[group].count ? groups[group].texts[index] : juce::String();
}

juce::uint64 VirtualParamTable::copyAssignments (std::vector<Assignment>& out) const
{
    const juce::ScopedLock sl (lock);
    // out keeps its storage across calls. Stamps change only under this lock, so the stamp
    // returned belongs to exactly these rows, and a relaxed load is enough.
    out.resize ((size_t) assignmentCount);

    for (int row = 0; row < assignmentCount; ++row)
    {
        auto& a = out[(size_t) row];
        a.subsystem = subsystems.getUnchecked (row);
        a.source = sources.getUnchecked (row);
        a.value = entryValues.getUnchecked (row);
        a.name = parameterNameOf (row);
    }

    return stamp.load (std::memory_order_relaxed);
}

juce::String VirtualParamTable::getParameterName (int row) const
{
    const juce::ScopedLock sl (lock);
    return parameterNameOf (row);
}

juce::String VirtualParamTable::parameterNameOf (int row) const
{
    // Callers must already hold the lock.
    if (assignmentCount == 0 || row < 0 || row >= assignmentCount)
        return {};

    const auto id = parameterIds.getUnchecked (row);

    // A negative id, which comes from a byte of 0x80 or above, names nothing.
    if (! juce::isPositiveAndBelow (id, nameableIds))
        return {};

    // The program's descriptions first, then the insert, Aux 1 and Aux 2 chains'.
    for (const auto& g : groups)
        if (const auto entry = g.firstEntryOfId[(size_t) id]; entry >= 0)
            return g.texts.getReference (entry);

    return {};
}

juce::String VirtualParamTable::getSubsystemName (int row) const
{
    const juce::ScopedLock sl (lock);
    return row >= 0 && row < assignmentCount ? getSubsystemNameByNumber (subsystems[row]) : juce::String();
}

juce::String VirtualParamTable::getSourceName (int row) const
{
    const juce::ScopedLock sl (lock);

    if (row < 0 || row >= assignmentCount)
        return {};

    const auto source = sources[row];
    // Source 127 means the parameter id itself names the controller: source 127 with id 7 gives
    // CONTROLLER #7.
    return getControlSourceName (source == 127 ? parameterIds[row] : source);
}

int VirtualParamTable::getEntryValue (int row) const
{
    const juce::ScopedLock sl (lock);
    return row >= 0 && row < assignmentCount ? entryValues[row] : -1;
}

juce::String VirtualParamTable::getEntryValueText (int row) const
{
    const auto value = getEntryValue (row);
    // Any negative value, from a row out of range or an entry byte of 0x80 or above, shows as ---.
    return value < 0 ? juce::String ("---") : juce::String (value);
}

juce::String VirtualParamTable::getSubsystemNameByNumber (int subsystem)
{
    static const char* const names[] = { "Global", "Synth", "Aux 1", "Aux 2", "Prg Insert", "Layer Insert 1", "Layer Insert 2", "Layer Insert 3", "Layer Insert 4", "Layer Insert 5", "Layer Insert 6", "Layer Insert 7", "Layer Insert 8" };

    // Only the numbers 0 to 12 have names; any other number gives an empty string.
    return subsystem >= 0 && subsystem < (int) juce::numElementsInArray (names) ? juce::String (names[subsystem]) : juce::String();
}

juce::String VirtualParamTable::getControlSourceName (int controller)
{
    switch (controller)
    {
        case 1:
            return "MOD WHEEL";
        case 2:
            return "BREATH";
        case 3:
            return "KNOB 8";
        case 4:
            return "CC PEDAL 2";
        case 9:
            return "KNOB 9";
        case 11:
            return "CC PEDAL 1";
        case 12:
            return "SLIDER 1";
        case 13:
            return "SLIDER 2";
        case 14:
            return "KNOB 5";
        case 17:
            return "KNOB 6";
        case 18:
            return "KNOB 7";
        case 22:
            return "SLIDER 3";
        case 23:
            return "SLIDER 4";
        case 24:
            return "SLIDER 5";
        case 25:
            return "SLIDER 6";
        case 26:
            return "SLIDER 7";
        case 27:
            return "SLIDER 8";
        case 28:
            return "SLIDER 9";
        case 29:
            return "VARIATION";
        case 64:
            return "SW.PEDAL 1a";
        case 66:
            return "SW.PEDAL 2a";
        case 67:
            return "SW.PEDAL 2b";
        case 69:
            return "SWITCH 4";
        case 71:
            return "KNOB 1";
        case 72:
            return "KNOB 3";
        case 73:
            return "KNOB 2";
        case 79:
            return "KNOB 4";
        case 80:
            return "SWITCH 1";
        case 81:
            return "SWITCH 2";
        case 82:
            return "SWITCH 3";
        case 83:
            return "SWITCH 4";
        case 85:
            return "SWITCH 5";
        case 86:
            return "SWITCH 6";
        case 87:
            return "SWITCH 7";
        case 89:
            return "SWITCH 8";
        case 90:
            return "SWITCH 9";
        case 128:
            return "Description";
        default:
            break;
    }

    // Unlisted numbers fall through to here: a negative number gives NONE, 0 to 127 a numbered
    // controller, and anything above 127 other than 128 gives CC# with the number, so 200 gives
    // CC# 200.
    if (controller < 0)
        return "NONE";

    if (controller <= 127)
        return "CONTROLLER #" + juce::String (controller);

    return "CC# " + juce::String (controller);
}

juce::String VirtualParamTable::decodeText (const juce::MemoryBlock& bytes, int start, int length)
{
    juce::String text;
    // It starts from an empty string, so the change flag is not needed.
    decodeTextInto (text, bytes, start, length);
    return text;
}

void VirtualParamTable::decodeTextInto (juce::String& target, const juce::MemoryBlock& bytes, int start, int length)
{
    // The change flag from decodeTextSpan is dropped.
    decodeTextSpan (target, spanOf (bytes), start, length);
}
