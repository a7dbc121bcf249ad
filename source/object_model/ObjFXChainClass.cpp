/*
 * Reads FX chain objects from the bank: findChainBase finds a chain's base offset, walkChain walks
 * its effect entries into the shared parse, and the getters return copies of that last parse, so a
 * chain is walked (parseChain, readFxIds or copyDescriptionSegment) before its results are read.
 * copyDescriptionSegment keeps each chain's parse and segment, and categorizeChains keeps its
 * category lists, until the bank's change count moves. Where both locks are taken, this class's
 * lock comes before the bank's.
 */
#include "object_model/ObjFXChainClass.h"

namespace
{
// The search bounds are offsets into the chain; the count and entry offsets count from the base,
// which is the offset of a 0x14 byte behind two zero bytes.
constexpr int baseByte = 0x14;
constexpr int firstBaseSearch = 20;
constexpr int lastBaseSearch = 59;
constexpr int effectCountOffset = 349;
constexpr int firstEntryOffset = 350;
// An entry is this header plus twice the 16-bit word at its offset 6.
constexpr int chainEntryHeaderSize = 8;
constexpr int maxCategorisedEffects = 16;
} // namespace

ObjFXChainClass::ObjFXChainClass() = default;
ObjFXChainClass::~ObjFXChainClass() = default;

//==============================================================================
int ObjFXChainClass::findChainBase (int n) const
{
    // Gives the first matching offset from 20 to 59, or -1: zeros at 30 and 31 and 0x14 at 32 give
    // 32, so the count is read at 381 and the entries start at 382.
    const juce::ScopedLock sl (bank.getLock());

    if (! bank.isValid (n))
        return -1;

    // The searched bytes and the two in front of them, read in one go.
    constexpr int first = firstBaseSearch - 2;
    juce::uint8 bytes[lastBaseSearch - first + 1];
    bank.readBytes (n, first, bytes, (int) sizeof (bytes));

    for (int i = firstBaseSearch; i <= lastBaseSearch; ++i)
        if (bytes[i - first] == baseByte && bytes[i - first - 1] == 0 && bytes[i - first - 2] == 0)
            return i;

    return -1;
}

// A description start of 0 is what copyParsedDescriptionSegment takes as no chain body.
void ObjFXChainClass::clearParse()
{
    parse.effectCount = 0;
    parse.entryPositions.clearQuick();
    parse.effectIds.clearQuick();
    parse.entrySizes.clearQuick();
    parse.descriptionStart = 0;
}

// clearQuick keeps the target arrays' storage for the copied elements.
void ObjFXChainClass::Parse::copyTo (Parse& target) const
{
    target.effectCount = effectCount;
    target.entryPositions.clearQuick();
    target.entryPositions.addArray (entryPositions);
    target.effectIds.clearQuick();
    target.effectIds.addArray (effectIds);
    target.entrySizes.clearQuick();
    target.entrySizes.addArray (entrySizes);
    target.descriptionStart = descriptionStart;
}

// Without a base the parse stays empty. An entry whose word at offset 6 is 5 is 18 bytes long, so
// the next entry starts 18 bytes on, and the description starts after the last entry. Without
// keepPositions only the ids are kept, which is all categorizing needs.
void ObjFXChainClass::walkChain (int n, bool keepPositions)
{
    const juce::ScopedLock sl (lock);
    const juce::ScopedLock bankLock (bank.getLock());
    clearParse();

    const auto base = findChainBase (n);

    if (base < 0)
        return;

    // The count and every entry come from the chain's bytes: an entry that runs
    // past the chain makes the whole chain one without effects.
    const auto chainSize = bank.getObjectSize (n);
    const auto count = (int) (juce::int8) bank.readByte (n, base + effectCountOffset);
    auto p = base + firstEntryOffset;

    for (int i = 0; i < count; ++i)
    {
        const auto size = chainEntryHeaderSize + 2 * bank.readWord (n, p + 6);

        if (p + size > chainSize)
        {
            clearParse();
            return;
        }

        if (keepPositions)
        {
            parse.entryPositions.add (p);
            parse.entrySizes.add (size);
        }

        parse.effectIds.add (bank.readWord (n, p));
        p += size;
    }

    // A negative count byte gives no entries, so the count callers see is 0.
    parse.effectCount = parse.effectIds.size();
    parse.descriptionStart = p;
}

void ObjFXChainClass::parseChain (int n)
{
    walkChain (n, true);
}

void ObjFXChainClass::readFxIds (int n)
{
    walkChain (n, false);
}

// Measures from the last parse's description start, so n must be the chain parsed last. Byte 3 is
// the record count, and each record adds 8 plus the byte 8 past the running offset: a count of 2
// with 5 at d+11 and 2 at d+24 gives 3 + 13 + 10 + 1 = 27.
int ObjFXChainClass::getDescriptionSegmentLength (int n) const
{
    const juce::ScopedLock sl (lock);
    const auto d = parse.descriptionStart;
    const auto count = bank.readByte (n, d + 3);

    if (count == 0)
        return 4;

    // Only the low bytes of the count and of each text length count, as the
    // instrument's own measure does.
    int a = 3;

    for (int i = 0; i < count; ++i)
        a += 8 + bank.readByte (n, d + a + 8);

    return a + 1;
}

int ObjFXChainClass::getDescriptionSegmentLength (int n, int midiChannel) const
{
    juce::ignoreUnused (midiChannel);
    return getDescriptionSegmentLength (n);
}

// A measured length that runs past the chain gives an empty block rather than a copy.
juce::MemoryBlock ObjFXChainClass::copyParsedDescriptionSegment (int n) const
{
    // The parse leaves no description start for a chain without a body.
    if (parse.descriptionStart <= 0)
        return {};

    const auto length = getDescriptionSegmentLength (n);

    if (parse.descriptionStart + length > bank.getObjectSize (n))
        return {};

    return bank.copyObjectBytes (n, parse.descriptionStart, length);
}

// Results are kept per chain number and all dropped when the bank's change count moves, so a hit
// restores the parse for the getters without reading the chain again; invalid numbers are never
// stored.
juce::MemoryBlock ObjFXChainClass::copyDescriptionSegment (int n)
{
    const juce::ScopedLock sl (lock);
    const juce::ScopedLock bankLock (bank.getLock());

    // Only valid chains are kept: the numbers a program names are outside
    // input, and any other number parses to nothing (as walkChain finds).
    if (! bank.isValidHeld (n))
    {
        clearParse();
        return {};
    }

    if (const auto change = (juce::int64) bank.getChangeCountHeld(); change != parsedAtChange)
    {
        parsedChains.clear();
        parsedAtChange = change;
    }

    if (const auto found = parsedChains.find (n); found != parsedChains.end())
    {
        const auto& parsed = found->second;
        parsed.parse.copyTo (parse);
        return parsed.segment;
    }

    parseChain (n);

    ParsedChain parsed;
    parse.copyTo (parsed.parse);
    parsed.segment = copyParsedDescriptionSegment (n);

    return parsedChains.emplace (n, std::move (parsed)).first->second.segment;
}

int ObjFXChainClass::getEffectCount() const
{
    const juce::ScopedLock sl (lock);
    return parse.effectCount;
}

juce::Array<int> ObjFXChainClass::getEntryPositions() const
{
    const juce::ScopedLock sl (lock);
    return parse.entryPositions;
}

juce::Array<int> ObjFXChainClass::getEffectIds() const
{
    const juce::ScopedLock sl (lock);
    return parse.effectIds;
}

juce::Array<int> ObjFXChainClass::getEntrySizes() const
{
    const juce::ScopedLock sl (lock);
    return parse.entrySizes;
}

int ObjFXChainClass::getDescriptionStart() const
{
    const juce::ScopedLock sl (lock);
    return parse.descriptionStart;
}

//==============================================================================
void ObjFXChainClass::categorizeChains()
{
    // A chain joins a list once per effect in that category, so two "Rvrb" effects put it twice in
    // list 1; chains without a base, or emptied by their walk, add nothing. The last walk stays in
    // the parse.
    const juce::ScopedLock sl (lock);

    // Sorted again once the bank has changed, so chains received after the
    // first listing are found under their categories too.
    const auto change = (juce::int64) bank.getChangeCount();

    if (categorisedAtChange == change)
        return;

    categorisedAtChange = change;

    for (auto& list : categoryLists)
        list.clearQuick();

    for (int n = 0; n < categorisedChainLimit; ++n)
    {
        const auto base = findChainBase (n);

        if (base < 0)
            continue;

        // Read again because readFxIds keeps only the ids; a chain with 16 or more entries is
        // walked but not filed.
        const auto k = (int) (juce::int8) bank.readByte (n, base + effectCountOffset);
        readFxIds (n);

        if (k >= maxCategorisedEffects)
            continue;

        // Categories start at 1 and lists at 0, so category 8 (Delay) fills categoryLists[7].
        for (auto id : parse.effectIds)
            for (auto category : getCategoriesOfCode (getAlgorithmCode (id)))
                categoryLists[category - 1].add (n);
    }
}

// An unknown name gives an empty array; the lists are rebuilt first if the bank has changed.
juce::Array<int> ObjFXChainClass::getChainsInCategory (const juce::String& categoryName)
{
    const juce::ScopedLock sl (lock);
    categorizeChains();

    for (int category = 1; category <= numCategories; ++category)
        if (categoryName == ObjectBank::getFxCategoryName (category))
            return categoryLists[category - 1];

    return {};
}

//==============================================================================
int ObjFXChainClass::takeChainReply (const juce::MemoryBlock& message, int length, int midiChannel)
{
    juce::ignoreUnused (message, length, midiChannel);
    return 0;
}

int ObjFXChainClass::takeChainPartReply (const juce::MemoryBlock& message, int length, int midiChannel)
{
    juce::ignoreUnused (message, length, midiChannel);
    return 0;
}

// Numbers below 1 give 0 without asking the bank.
int ObjFXChainClass::findChainOffset (int n) const
{
    return n < 1 ? 0 : bank.getObjectOffset (n);
}
