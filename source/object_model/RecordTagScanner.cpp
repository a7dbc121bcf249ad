#include "object_model/RecordTagScanner.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define V7310_TAG_SCAN_X86 1
#endif

namespace
{
constexpr int tagPrefixBytes = BankFormat::recordTagPrefixLength;
constexpr int tagBytes = BankFormat::recordTagLength;
constexpr int lastPrefixByte = tagPrefixBytes - 1;
constexpr int innerTagBytes = BankFormat::innerTagLength;

std::atomic<bool> tagListGrowthsMayFail { false };
std::atomic<int> tagListGrowthsBeforeFailing { 0 };

/** The byte tested beside the prefix's last: one where the record begin tag
    differs from the inner begin tag that follows it in every record, so that
    only begin tags come up for a full comparison. */
int secondAnchorOf (const BankFormat& format) noexcept
{
    if (format.hasInnerTags())
        for (int i = 0; i < lastPrefixByte; ++i)
            if (format.recordBeginTag[i] != format.innerBeginTag[i])
                return i;

    return 0;
}

/** The four decimal digits at text as a number, -1 when any is no digit. */
int tagNumberAt (const char* text) noexcept
{
    int number = 0;

    for (int i = 0; i < 4; ++i)
    {
        const auto digit = text[i] - '0';

        if (digit < 0 || digit > 9)
            return -1;

        number = number * 10 + digit;
    }

    return number;
}
} // namespace

int RecordTagScanner::widestVectorBits() noexcept
{
#if V7310_TAG_SCAN_X86
    static const int bits = __builtin_cpu_supports ("avx512bw") ? 512 : __builtin_cpu_supports ("avx2") ? 256 : 0;
    return bits;
#else
    return 0;
#endif
}

RecordTagScanner::RecordTagScanner (const BankFormat& f, int first, int last, int bits)
    : format (f),
      firstNumber (first),
      lastNumber (last),
      innerLength (f.hasInnerTags() ? innerTagBytes : 0),
      anchor (secondAnchorOf (f)),
      vectorBits (juce::jmin (bits, widestVectorBits()))
{
}

void RecordTagScanner::scan (const char* image, size_t available)
{
    // A tag is only taken once the inner tag behind it has arrived too, so that
    // each tag is judged once, on all its bytes.
    const auto needed = (size_t) (tagBytes + innerLength);

    if (available >= needed)
        scanUpTo (image, available, available - needed + 1);
}

void RecordTagScanner::startPartAt (size_t partBegin) noexcept
{
    partStart = nextPosition = nextAllowed = partBegin + backReach (format);
}

size_t RecordTagScanner::backReach (const BankFormat& f) noexcept
{
    return (size_t) (tagBytes + (f.hasInnerTags() ? innerTagBytes : 0));
}

void RecordTagScanner::joinPart (const char* image, size_t available, RecordTagScanner& next)
{
    // The starts between the parts read bytes of both.
    scanUpTo (image, available, next.partStart);

    // The tag found last may reach over the next part's first starts, which that
    // part looked at without knowing of it. No format's begin tag can begin
    // inside another (checked by the tests), so this drops nothing in practice.
    auto firstAllowed = std::find_if (next.tags.begin(), next.tags.end(), [this] (const Tag& t)
                                      { return (size_t) t.position >= nextAllowed; });

    reserveTags (tags.size() + (size_t) (next.tags.end() - firstAllowed));
    tags.insert (tags.end(), firstAllowed, next.tags.end());
    nextPosition = std::max (nextPosition, next.nextPosition);
    nextAllowed = std::max (nextAllowed, next.nextAllowed);
    next.tags.clear();
}

void RecordTagScanner::scanUpTo (const char* image, size_t available, size_t limit)
{
    auto p = nextPosition;

#if V7310_TAG_SCAN_X86
    if (vectorBits >= 512)
        p = scanBlocksAvx512 (image, available, p, limit);
    else if (vectorBits >= 256)
        p = scanBlocksAvx2 (image, available, p, limit);
#endif

    const char last = format.recordBeginTag[lastPrefixByte];
    const char other = format.recordBeginTag[anchor];

    while (p < limit)
    {
        const auto* hit = static_cast<const char*> (std::memchr (image + p + lastPrefixByte, last, limit - p));

        if (hit == nullptr)
        {
            p = limit;
            break;
        }

        const auto q = (size_t) (hit - image) - (size_t) lastPrefixByte;

        if (image[q + (size_t) anchor] == other)
            examine (image, available, q);

        p = q + 1;
    }

    nextPosition = p;
}

#if V7310_TAG_SCAN_X86
// A vector of starts at a time: where both the anchor byte and the last byte
// of the prefix match. A block of starts p to p + w - 1 reads bytes up to
// p + w - 1 + 9, inside the image while p + w is within the limit (which keeps
// 14 bytes behind every start). Each returns where its blocks stopped.
__attribute__ ((target ("avx2"))) size_t RecordTagScanner::scanBlocksAvx2 (const char* image, size_t available, size_t p, size_t limit)
{
    const auto anchorBytes = _mm256_set1_epi8 (format.recordBeginTag[anchor]);
    const auto lastBytes = _mm256_set1_epi8 (format.recordBeginTag[lastPrefixByte]);

    for (; p + 32 <= limit; p += 32)
    {
        const auto atAnchor = _mm256_cmpeq_epi8 (_mm256_loadu_si256 (reinterpret_cast<const __m256i*> (image + p + anchor)), anchorBytes);
        const auto atLast = _mm256_cmpeq_epi8 (_mm256_loadu_si256 (reinterpret_cast<const __m256i*> (image + p + lastPrefixByte)), lastBytes);

        for (auto hits = (unsigned) _mm256_movemask_epi8 (_mm256_and_si256 (atAnchor, atLast)); hits != 0; hits &= hits - 1)
            examine (image, available, p + (size_t) __builtin_ctz (hits));
    }

    return p;
}

__attribute__ ((target ("avx512f,avx512bw"))) size_t RecordTagScanner::scanBlocksAvx512 (const char* image, size_t available, size_t p, size_t limit)
{
    const auto anchorBytes = _mm512_set1_epi8 (format.recordBeginTag[anchor]);
    const auto lastBytes = _mm512_set1_epi8 (format.recordBeginTag[lastPrefixByte]);

    for (; p + 64 <= limit; p += 64)
    {
        auto hits = (unsigned long long) (_mm512_cmpeq_epi8_mask (_mm512_loadu_si512 (image + p + anchor), anchorBytes)
                                          & _mm512_cmpeq_epi8_mask (_mm512_loadu_si512 (image + p + lastPrefixByte), lastBytes));

        for (; hits != 0; hits &= hits - 1)
            examine (image, available, p + (size_t) __builtin_ctzll (hits));
    }

    return p;
}
#endif

void RecordTagScanner::examine (const char* image, size_t available, size_t q)
{
    const auto* tag = image + q;

    if (q < nextAllowed || std::memcmp (tag, format.recordBeginTag, (size_t) tagPrefixBytes) != 0)
        return;

    const int number = tagNumberAt (tag + tagPrefixBytes);

    if (number < 0)
        return;

    nextAllowed = q + (size_t) tagBytes;

    if (number < firstNumber || number > lastNumber)
        return;

    const auto innerEnd = q + (size_t) (tagBytes + innerLength);
    const bool innerBehind = innerLength == 0
                             || (innerEnd <= available
                                 && std::memcmp (tag + tagBytes, format.innerBeginTag, (size_t) innerTagBytes) == 0);

    if (tags.size() == tags.capacity())
        reserveTags (tags.size() + 1);

    tags.push_back ({ number, (int) q, endTagsStandBefore (image, q, number), innerBehind });
}

void RecordTagScanner::reserveTags (size_t needed)
{
    if (needed <= tags.capacity())
        return;

    if (tagListGrowthsMayFail.load (std::memory_order_relaxed) && tagListGrowthsBeforeFailing.fetch_sub (1) <= 0)
        throw std::bad_alloc();

    tags.reserve (std::max ({ needed, 2 * tags.capacity(), (size_t) 16 }));
}

void RecordTagScanner::failTagListGrowthsAfter (int count) noexcept
{
    tagListGrowthsBeforeFailing = count;
    tagListGrowthsMayFail = count >= 0;
}

bool RecordTagScanner::endTagsStandBefore (const char* image, size_t q, int number) const noexcept
{
    // In front of record n's begin tag: record n - 1's inner end tag (for the
    // types with inner tags), then its end tag with its own four digits.
    if (q < (size_t) (tagBytes + innerLength))
        return false;

    const auto* endTag = image + q - tagBytes;

    return std::memcmp (endTag, format.recordEndTag, (size_t) tagPrefixBytes) == 0
           && tagNumberAt (endTag + tagPrefixBytes) == number - 1
           && (innerLength == 0 || std::memcmp (endTag - innerTagBytes, format.innerEndTag, (size_t) innerTagBytes) == 0);
}

int RecordTagScanner::finish (const char* image, size_t size, juce::Array<int>& offsetIndex, juce::Array<bool>& brokenRecords)
{
    if (size >= (size_t) tagBytes)
        scanUpTo (image, size, size - (size_t) tagBytes + 1);

    // Tags came in ascending position; a stable sort by number keeps that order
    // per number. A well-formed bank is in order already.
    auto byNumber = [] (const Tag& a, const Tag& b)
    { return a.number < b.number; };

    if (! std::is_sorted (tags.begin(), tags.end(), byNumber))
        std::stable_sort (tags.begin(), tags.end(), byNumber);

    const int dataOffset = format.dataOffset;
    int searchPosition = 0;
    size_t numTaken = 0;
    int numEntries = 0;

    // Each number takes the first of its tags at or behind the object found
    // before. The tags taken are moved to the front of the list, in number
    // order, so nothing here is sized by the number range: a bank of a few
    // records is indexed without going through thousands of empty numbers.
    for (size_t i = 0; i < tags.size(); ++i)
    {
        const auto tag = tags[i];

        if (tag.position < searchPosition || (numTaken > 0 && tags[numTaken - 1].number == tag.number))
            continue;

        searchPosition = tag.position + dataOffset;

        // Each number once, into an index of zeros: the entries that are set.
        if (searchPosition != 0 && tag.number < offsetIndex.size())
            ++numEntries;

        offsetIndex.set (tag.number, searchPosition);
        tags[numTaken++] = tag;
    }

    tags.resize (numTaken);

    // An object's extent is taken from the next record's begin tag. When the
    // bytes in front of that tag are not this record's end tags, something
    // (a stray, damaged or out-of-order record) lies between them: the object's
    // real end is unknown, so it is dropped whole rather than read with foreign
    // bytes glued on.
    brokenRecords.clearQuick();
    brokenRecords.insertMultiple (0, false, offsetIndex.size());

    for (size_t k = 0; k + 1 < tags.size(); ++k)
    {
        const auto& record = tags[k];
        const auto& next = tags[k + 1];
        const auto n = record.number;

        if (next.number != n + 1 || n < 1 || n >= lastNumber || n + 1 >= offsetIndex.size())
            continue;

        const bool intact = next.position - tagBytes - innerLength >= record.position + dataOffset
                            && next.endTagsBefore && record.innerTagBehind;

        if (! intact)
            brokenRecords.set (n, true);
    }

    return numEntries;
}
