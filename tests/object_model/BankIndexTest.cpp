/*
 * Checks that ObjectBank's record index matches slowIndex, a plain byte-by-byte search, over
 * well-formed, hand-damaged and randomly damaged bank images. The index is built in several ways:
 * from a copied block, from static bytes in place, by positioned reads in pieces with short reads,
 * by RecordTagScanner directly at each vector width (either as bytes arrive or in parts joined
 * afterwards), from a compact index, and through FactoryBanks from a data file. smallBank and
 * oddImages build the images with cutBlock, withBytes and joinedBlocks, and readsOf and
 * failingFileReads supply the reads. expectIndexEquals, expectSameIndex and expectEmptyBank
 * compare the results. The later tests expect a failed read to keep only the bytes in front of it,
 * a throw on any thread to leave the bank empty, and a compact index to be used only when it was
 * made for the same type, size and range.
 */
#include <gtest/gtest.h>

#include "BankImageWriter.h"
#include "FactoryGenerator.h"
#include "object_model/FactoryBanks.h"
#include "object_model/ObjectBank.h"
#include "object_model/RecordTagScanner.h"
#include "support/BankLoads.h"
#include "support/TestEnvironment.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <random>
#include <stdexcept>

using factorygen::BankImageWriter;
using testsupport::FailingTagListGrowths;
using testsupport::largeProgramBank;

namespace
{
/** The index the format's own description gives, found the slow way: for each
    number in turn, its whole begin tag searched byte by byte from the previous
    object found; then a record whose end tags (and inner tags) are not where
    the next record begins is dropped. Entry n and the size of object n. */
struct SlowIndex
{
    // entries[n] is where object n's data begins (its begin tag's position plus dataOffset), or 0
    // when no tag n was found; sizes[n] is object n's size, or 0 for a record that is missing, has
    // no successor or is broken. Both hold indexes 0 to lastNumber + 2, so entry 0 and the slot
    // past number lastNumber + 1 stay 0.
    std::vector<int> entries, sizes;
    // Set only for a record that has both its own entry and its successor's but fails the end-tag
    // or inner-tag check; it holds indexes 0 to lastNumber + 1, one fewer than entries.
    std::vector<bool> broken;
};

// Numbers 1 to lastNumber + 1 are searched in order, each from where the previous found object's
// data begins, so a tag lying in front of an earlier find is never seen. An absent number leaves
// its entry at 0 and the search position unchanged. Number lastNumber + 1 is searched only to end
// record lastNumber: it gets an entry but never a size.
SlowIndex slowIndex (const juce::MemoryBlock& image, int type, int lastNumber)
{
    const auto& format = *BankFormat::forType (type);
    const auto* bytes = static_cast<const char*> (image.getData());
    const int size = (int) image.getSize();
    // A format without inner tags gets 0 here, which also lets the inner-tag test below pass at
    // once.
    const int inner = format.hasInnerTags() ? BankFormat::innerTagLength : 0;
    const int indexEnd = lastNumber + 1;

    // Gives false, rather than comparing outside the image, when the text would start before 0 or
    // run past the end.
    auto textAt = [&] (int position, const juce::String& text)
    {
        return position >= 0 && position + text.length() <= size
               && std::memcmp (bytes + position, text.toRawUTF8(), (size_t) text.length()) == 0;
    };
    // Pads to four digits, so 7 becomes "0007"; the numbers searched here never need more.
    auto digits = [] (int n)
    { return juce::String (n).paddedLeft ('0', 4); };

    SlowIndex index;
    index.entries.assign ((size_t) indexEnd + 2, 0);
    int searchPosition = 0;

    for (int i = 1; i <= indexEnd; ++i)
    {
        const auto tag = juce::String (format.recordBeginTag) + digits (i);

        // The bound stops the search where a whole tag no longer fits in front of the end.
        for (int p = searchPosition; p + BankFormat::recordTagLength <= size; ++p)
        {
            if (textAt (p, tag))
            {
                // The next number is searched from this data start, not from the start of the tag.
                // For example, tag 5 found at 400 gives entry 400 + dataOffset, and tag 6 is then
                // looked for from there on.
                searchPosition = index.entries[(size_t) i] = p + format.dataOffset;
                break;
            }
        }
    }

    index.sizes.assign ((size_t) indexEnd + 2, 0);
    index.broken.assign ((size_t) indexEnd + 1, false);

    // A size needs both this entry and the next one. With record 6 missing, 5 (no successor) and 6
    // (no start) both keep size 0, and neither is marked broken.
    for (int n = 1; n < indexEnd; ++n)
    {
        const int start = index.entries[(size_t) n], next = index.entries[(size_t) n + 1];

        if (start == 0 || next == 0)
            continue;

        // The end tag must sit directly in front of the next record's begin tag: the next data
        // start, less dataOffset, is that begin tag, and recordTagLength before it is where end
        // tag n must begin.
        const int endTag = next - format.dataOffset - BankFormat::recordTagLength;
        // The first condition rejects an end tag (with its inner end tag) that would begin before
        // this object's data. That happens when the next record's tag was found just behind this
        // one's.
        const bool intact = endTag - inner >= start
                            && textAt (endTag, juce::String (format.recordEndTag) + digits (n))
                            && (inner == 0 || (textAt (start - inner, format.innerBeginTag) && textAt (endTag - inner, format.innerEndTag)));

        if (intact)
            index.sizes[(size_t) n] = juce::jmax (0, next + format.lengthAdjustment - format.recordTrailer - start);
        else
            index.broken[(size_t) n] = true;
    }

    return index;
}

/** Positioned reads of bytes that give at most a few bytes a call, as a slow
    disk or pipe would, and nothing behind the bytes. */
ObjectBank::PositionedRead readsOf (const juce::MemoryBlock& bytes, size_t bytesPerRead)
{
    // The block is captured by reference, so it must outlive every call. An offset at or past the
    // end gives 0, as a file ending there would. For example, a 100-byte block read at offset 98
    // with count 10 and bytesPerRead 5 yields 2 bytes.
    return [&bytes, bytesPerRead] (char* destination, size_t count, juce::int64 offset) -> juce::int64
    {
        if (offset >= (juce::int64) bytes.getSize())
            return 0;

        const auto n = std::min ({ count, bytesPerRead, bytes.getSize() - (size_t) offset });
        std::memcpy (destination, static_cast<const char*> (bytes.getData()) + offset, n);
        return (juce::int64) n;
    };
}

using testsupport::textBytes;

// Concatenates in order; oddImages uses it to drop, reorder or repeat stretches of an image.
juce::MemoryBlock joinedBlocks (std::initializer_list<juce::MemoryBlock> parts)
{
    juce::MemoryBlock all;
    for (auto& p : parts)
        all.append (p.getData(), p.getSize());
    return all;
}

// from is clamped into 0..size and to into from..size, so reversed or out-of-range bounds give a
// shorter or empty block; cutBlock (good, 0, 13) keeps the first 13 bytes.
juce::MemoryBlock cutBlock (const juce::MemoryBlock& image, int from, int to)
{
    from = juce::jlimit (0, (int) image.getSize(), from);
    to = juce::jlimit (from, (int) image.getSize(), to);
    return { static_cast<const char*> (image.getData()) + from, (size_t) (to - from) };
}

// Works on a copy taken by value. Text that would not fit whole leaves the copy unchanged, so a
// random position near the end may change nothing.
juce::MemoryBlock withBytes (juce::MemoryBlock image, int position, const juce::String& text)
{
    if (position >= 0 && position + (int) text.getNumBytesAsUTF8() <= (int) image.getSize())
        image.copyFrom (text.toRawUTF8(), position, text.getNumBytesAsUTF8());
    return image;
}

// Returns the first match at or after from, or -1; callers pass tags they know occur in the image.
int positionOf (const juce::MemoryBlock& image, const juce::String& text, int from = 0)
{
    const auto* begin = static_cast<const char*> (image.getData());
    const auto* end = begin + image.getSize();
    const auto* found = std::search (begin + from, end, text.toRawUTF8(), text.toRawUTF8() + text.getNumBytesAsUTF8());
    return found == end ? -1 : (int) (found - begin);
}

/** Records 1 to 12 (and 13 to end the last), a few empty, objects of assorted sizes. */
juce::MemoryBlock smallBank (int type)
{
    BankImageWriter w (type);

    // Numbers with n % 4 == 2 (2, 6 and 10) become empty records. Every other number holds 24 +
    // 37n bytes, named at byte 0 and carrying n in its last byte, so object 1 has 61 bytes and
    // object 12 has 468. Record 13 only closes record 12.
    for (int n = 1; n <= 13; ++n)
    {
        if (n % 4 == 2)
            w.addEmptyRecord (n);
        else
            w.addObject (n, factorygen::ObjectBytes (24 + 37 * n).name (0, "Object " + juce::String (n)).byte (23 + 37 * n, n).block());
    }

    return w.getImage();
}

// what labels the case in SCOPED_TRACE; image holds the bytes to index.
struct OddImage
{
    juce::String what;
    juce::MemoryBlock image;
};

// Gives the same list on every call: the fixed cases, the inner-tag cases for formats that have
// inner tags, and twelve rounds of seeded random damage, so any failure reproduces.
std::vector<OddImage> oddImages (int type)
{
    const auto& format = *BankFormat::forType (type);
    const auto good = smallBank (type);
    const BankImageWriter tags (type);
    // begin takes the writer's tag text; end builds an end tag the same way slowIndex does, as
    // prefix plus four padded digits.
    const auto begin = [&] (int n)
    { return tags.recordBeginTag (n); };
    const auto end = [&] (int n)
    { return juce::String (format.recordEndTag) + juce::String (n).paddedLeft ('0', 4); };
    // All positions come from the good image, so overwrites and cuts land relative to its records.
    const int tag5 = positionOf (good, begin (5)), tag6 = positionOf (good, begin (6)), tag9 = positionOf (good, begin (9));
    const int end5 = positionOf (good, end (5));

    // The overwrites put tag text 40 bytes behind begin tag 5. A begin tag 6 written there is
    // found before the real one, so record 5 no longer ends where its end tag stands; the next
    // case puts end tag 5 in front of it too.
    std::vector<OddImage> images = {
        { "well formed", good },
        { "empty", {} },
        { "shorter than a tag", cutBlock (good, 0, 13) },
        { "a lone begin tag", textBytes (begin (1)) },
        { "two begin tags and nothing else", textBytes (begin (1) + begin (2)) },
        { "cut inside a begin tag", cutBlock (good, 0, tag6 + 7) },
        { "cut right behind a begin tag", cutBlock (good, 0, tag6 + 14) },
        { "cut inside the inner tag behind it", cutBlock (good, 0, tag6 + 19) },
        { "cut inside an end tag", cutBlock (good, 0, end5 + 5) },
        { "from the middle of a record on", cutBlock (good, tag5 + 3, (int) good.getSize()) },
        { "record 6 missing", joinedBlocks ({ cutBlock (good, 0, tag6), cutBlock (good, positionOf (good, begin (7)), (int) good.getSize()) }) },
        { "records 9 to 12 in front of 1 to 8", joinedBlocks ({ cutBlock (good, tag9, positionOf (good, begin (13))), cutBlock (good, 0, tag9), cutBlock (good, positionOf (good, begin (13)), (int) good.getSize()) }) },
        { "record 5 twice", joinedBlocks ({ cutBlock (good, 0, tag6), cutBlock (good, tag5, (int) good.getSize()) }) },
        { "a later number's tag inside object 5", withBytes (good, tag5 + 40, begin (9)) },
        { "its own next tag inside object 5", withBytes (good, tag5 + 40, begin (6)) },
        { "record 5's end tag and 6's begin tag inside object 5", withBytes (good, tag5 + 40, end (5) + begin (6)) },
        { "a digit of tag 6 not a digit", withBytes (good, tag6 + 12, "x") },
        { "tag 6 with the number 0006 written 6000", withBytes (good, tag6 + 10, "6000") },
        { "end tag 5 with another number", withBytes (good, end5 + 10, "0004") },
        { "end tag 5's prefix damaged", withBytes (good, end5 + 2, "?") },
        { "another type's bank", smallBank (type == ObjectType::program ? ObjectType::keyMap : ObjectType::program) },
        { "tag prefixes without digits", textBytes (juce::String::repeatedString (juce::String (format.recordBeginTag) + "ab", 40)) },
        { "first and last prefix bytes everywhere", textBytes (juce::String::repeatedString (juce::String::charToString (format.recordBeginTag[0]) + "12345678" + juce::String::charToString (format.recordBeginTag[9]), 60)) },
        { "hundreds of begin tags back to back", [&]
          {
              juce::String all;
              for (int i = 0; i < 400; ++i)
                  all << begin (1 + i % 13) << (i % 3 == 0 ? juce::String (format.innerBeginTag) : juce::String());
              return textBytes (all);
          }() },
        { "numbers 0 and 9999 around the rest", joinedBlocks ({ textBytes (begin (0) + "zero"), good, textBytes (begin (9999) + "last") }) },
    };

    // Damage to inner tags is only possible for formats whose records carry them.
    if (format.hasInnerTags())
    {
        // Record 6's inner begin tag directly follows its begin tag.
        const int inner6 = tag6 + BankFormat::recordTagLength;
        images.push_back ({ "inner begin tag of 6 damaged", withBytes (good, inner6 + 1, "#") });
        images.push_back ({ "inner end tag of 5 damaged", withBytes (good, end5 - BankFormat::innerTagLength, "!") });
        images.push_back ({ "begin tags back to back", textBytes (begin (1) + juce::String (format.innerBeginTag) + begin (2) + juce::String (format.innerBeginTag) + begin (3)) });
    }

    // Random damage to the good bank: bytes changed, cut out, and tag-like
    // pieces put in, so that anchors and partial tags land everywhere.
    std::mt19937 random (7310u + (unsigned) type);

    // The generator is seeded per type, so each type gets its own damage but every run builds the
    // same images.
    for (int round = 0; round < 12; ++round)
    {
        auto image = good;

        for (int change = 0; change < 6; ++change)
        {
            const int size = (int) image.getSize();
            // jmax (1, size) keeps the modulus above zero should changes shrink the image to
            // nothing.
            const int at = (int) (random() % (unsigned) juce::jmax (1, size));

            // Case 0 overwrites a byte with a digit, which can make or spoil a tag number. Case 1
            // removes 1 to 30 bytes. Case 2 inserts the first 8 to 14 characters of a begin tag,
            // which is a partial or whole tag. Case 3 inserts a whole end tag. Numbers run to 14,
            // one past the searched range.
            switch (random() % 4)
            {
                case 0:
                    image = withBytes (image, at, juce::String::charToString ((juce::juce_wchar) ('0' + random() % 10)));
                    break;
                case 1:
                    // A cut end past the image is clamped by cutBlock, so a cut near the end
                    // simply drops the tail.
                    image = joinedBlocks ({ cutBlock (image, 0, at), cutBlock (image, at + 1 + (int) (random() % 30), size) });
                    break;
                case 2:
                    image = joinedBlocks ({ cutBlock (image, 0, at), textBytes (begin (1 + (int) (random() % 14)).substring (0, 8 + (int) (random() % 7))), cutBlock (image, at, size) });
                    break;
                default:
                    image = joinedBlocks ({ cutBlock (image, 0, at), textBytes (end (1 + (int) (random() % 14))), cutBlock (image, at, size) });
                    break;
            }
        }

        images.push_back ({ "random damage " + juce::String (round), image });
    }

    return images;
}

// Compares every entry and size from 0 to lastNumber + 1 with the reference. The expected record
// count counts nonzero entries, including number lastNumber + 1 when its tag was found. The
// expected listing holds the numbers from 1 whose size exceeds 20 bytes.
void expectIndexEquals (const ObjectBank& bank, const SlowIndex& expected, int lastNumber)
{
    // An ASSERT, so a wrong index end stops the comparison before entries past it are asked for.
    ASSERT_EQ (bank.getIndexEnd(), lastNumber + 1);

    int records = 0;
    juce::Array<int> valid;

    for (int n = 0; n <= lastNumber + 1; ++n)
    {
        EXPECT_EQ (bank.getIndexEntry (n), expected.entries[(size_t) n]) << "entry " << n;
        EXPECT_EQ (bank.getObjectSize (n), expected.sizes[(size_t) n]) << "size " << n;
        records += expected.entries[(size_t) n] != 0 ? 1 : 0;

        if (n >= 1 && expected.sizes[(size_t) n] > 20)
            valid.add (n);
    }

    // The count and the listings come from the index, not from the search.
    EXPECT_EQ (bank.getNumRecords(), records);
    // Listings with first argument 4 or 1 and second argument 0 must give exactly those numbers,
    // and with second argument 1 nothing.
    EXPECT_EQ (bank.listObjects (4, 0), valid);
    EXPECT_EQ (bank.listObjects (1, 0), valid);
    EXPECT_TRUE (bank.listObjects (1, 1).isEmpty());
}
} // namespace

// Each odd image of three types is loaded from a copied block, from its bytes in place, and by
// positioned reads in pieces. Each load must give the reference index for numbers 1 to 12, and the
// read load must also reproduce the image byte for byte.
TEST (BankIndex, EqualsTheTagByTagSearchOnDamagedAndOddImages)
{
    constexpr int lastNumber = 12;

    for (auto type : { ObjectType::program, ObjectType::fxChain, ObjectType::keyMap })
    {
        for (auto& odd : oddImages (type))
        {
            SCOPED_TRACE (juce::String (type) + ": " + odd.what);
            const auto expected = slowIndex (odd.image, type, lastNumber);

            ObjectBank copied;
            copied.loadBank (type, odd.image, 1, lastNumber);
            expectIndexEquals (copied, expected, lastNumber);

            ObjectBank inPlace;
            // odd refers into the list returned by oddImages, which lives for the whole inner loop
            // and so longer than inPlace.
            inPlace.loadStaticBank (type, odd.image.getData(), odd.image.getSize(), 1, lastNumber);
            expectIndexEquals (inPlace, expected, lastNumber);

            // Read in pieces of every size around a tag's and a record head's
            // length (the loader makes them no shorter than two record heads),
            // several threads at once, so that tags and inner tags straddle
            // the pieces; and a few bytes a read.
            for (size_t piece : std::initializer_list<size_t> { 1, 24, 27, 28, 29, 47, 48, 49, 100, 128, 129, 200, 1000, 1 << 20 })
            {
                // Five bytes a read makes each piece take many calls; the maximum leaves only the
                // piece and the bytes left to limit a read.
                for (size_t perRead : { (size_t) 5, std::numeric_limits<size_t>::max() })
                {
                    SCOPED_TRACE ("pieces of " + juce::String ((int) piece) + ", reads of " + juce::String ((juce::int64) perRead));
                    ObjectBank read;
                    // The claimed size equals the image, so every byte can be read.
                    read.loadBank (type, readsOf (odd.image, perRead), odd.image.getSize(), 1, lastNumber, piece);
                    expectIndexEquals (read, expected, lastNumber);
                    EXPECT_EQ (read.getBankImage(), odd.image);
                }
            }
        }
    }
}

// The loop slides a copy of the tag shift bytes over itself. Each overlapping byte of the copy
// must equal the prefix byte beneath it or, over the digit field, be a digit. fits stays true only
// if every byte agrees, and the test expects that for no shift from 1 to recordTagLength - 1. For
// example, shift 1 would need prefix[1] == prefix[0], prefix[2] == prefix[1] and so on.
TEST (BankIndex, NoBeginTagCanBeginInsideAnother)
{
    // The parts of an image searched apart are joined without a second look
    // at the tags they found: that holds only while no begin tag (ten
    // characters and four digits) can begin inside another.
    for (auto type : FactoryBanks::getBankTypes())
    {
        const juce::String prefix (BankFormat::forType (type)->recordBeginTag);

        for (int shift = 1; shift < BankFormat::recordTagLength; ++shift)
        {
            bool fits = true;

            for (int i = 0; shift + i < BankFormat::recordTagLength && fits; ++i)
            {
                const auto over = shift + i;
                // Under the digit field, the lower tag may hold any digit, so the shifted byte
                // only has to be a digit.
                fits = over < BankFormat::recordTagPrefixLength ? prefix[over] == prefix[i] : juce::CharacterFunctions::isDigit (prefix[i]);
            }

            EXPECT_FALSE (fits) << prefix << " can begin " << shift << " bytes into itself";
        }
    }
}

TEST (BankIndex, EveryVectorWidthFindsTheSameTags)
{
    // The loads above use the processor's widest compares; the narrower ones
    // (and none at all) must find exactly the same, in whole images and in
    // pieces, whether searched as the bytes arrive or in parts searched apart
    // and joined (where the tags between two parts and between two blocks are
    // found apart).
    constexpr int lastNumber = 12;

    for (auto type : { ObjectType::program, ObjectType::fxChain, ObjectType::keyMap })
    {
        const auto& format = *BankFormat::forType (type);

        for (auto& odd : oddImages (type))
        {
            const auto expected = slowIndex (odd.image, type, lastNumber);
            const auto* bytes = static_cast<const char*> (odd.image.getData());
            const auto size = odd.image.getSize();

            // A width above RecordTagScanner::widestVectorBits() is skipped; 0 is the run without
            // vector compares.
            for (int bits : { 0, 256, 512 })
            {
                if (bits > RecordTagScanner::widestVectorBits())
                    continue;

                for (bool inParts : { false, true })
                {
                    for (size_t piece : { (size_t) 1, (size_t) 19, (size_t) 64, (size_t) 65, (size_t) 127, (size_t) 128, (size_t) 300, size })
                    {
                        SCOPED_TRACE (juce::String (type) + ": " + odd.what + ", " + juce::String (bits) + " bits, pieces of " + juce::String ((int) piece) + (inParts ? ", in parts" : ", as they arrive"));
                        // Each scanner looks for numbers 1 to lastNumber + 1 at the chosen width.
                        auto makeScanner = [&]
                        { return std::make_unique<RecordTagScanner> (format, 1, lastNumber + 1, bits); };
                        auto scanner = makeScanner();

                        if (inParts)
                        {
                            // As the loader splits: no part shorter than two
                            // record heads, the last taking the rest.
                            const auto partSize = std::max (piece, 2 * RecordTagScanner::backReach (format));
                            // For example, a 1000-byte image with pieces of 300, and a back reach
                            // of at most 150, gives partSize 300 and 3 parts ending at 300, 600
                            // and 1000. An image shorter than partSize is one part.
                            const auto numParts = std::max ((size_t) 1, size / partSize);
                            std::vector<std::unique_ptr<RecordTagScanner>> parts;

                            for (size_t k = 0; k < numParts; ++k)
                            {
                                // Part 0 reuses the scanner made above and starts at 0; later
                                // parts start at k * partSize.
                                auto part = k == 0 ? std::move (scanner) : makeScanner();

                                if (k > 0)
                                    part->startPartAt (k * partSize);

                                // The second argument is how many bytes from the image start are
                                // available, and the last part takes the rest.
                                part->scan (bytes, k + 1 < numParts ? (k + 1) * partSize : size);
                                parts.push_back (std::move (part));
                            }

                            scanner = std::move (parts[0]);

                            // Parts are joined into part 0 in order of position, each together
                            // with the whole image.
                            for (size_t k = 1; k < numParts; ++k)
                                scanner->joinPart (bytes, size, *parts[k]);
                        }
                        else
                        {
                            // available grows by piece and stops below size, so finish always sees
                            // the whole image; with piece equal to size nothing is scanned before
                            // finish.
                            for (size_t available = piece; available < size; available += piece)
                                scanner->scan (bytes, available);
                        }

                        juce::Array<int> entries;
                        juce::Array<bool> broken;
                        // entries needs lastNumber + 2 zeros for finish to fill; broken starts
                        // empty yet is read at lastNumber + 2 indexes below, so finish must size
                        // it.
                        entries.insertMultiple (0, 0, lastNumber + 2);
                        scanner->finish (bytes, size, entries, broken);

                        for (int n = 0; n <= lastNumber + 1; ++n)
                        {
                            EXPECT_EQ (entries[n], expected.entries[(size_t) n]) << "entry " << n;
                            // Number lastNumber + 1 only ends the record before it, so it is
                            // expected never to be broken.
                            EXPECT_EQ (broken[n], n <= lastNumber && expected.broken[(size_t) n]) << "broken " << n;
                        }
                    }
                }
            }
        }
    }
}

TEST (BankIndex, ADataFileIsIndexedAsItsBytesAre)
{
    const auto folder = testsupport::TestEnvironment::makeTempFolder ("bank-index");

    for (auto type : { ObjectType::program, ObjectType::setup, ObjectType::song })
    {
        SCOPED_TRACE (type);
        // Each generated bank is written to a file, whole and cut to two thirds, and must index
        // exactly as the same bytes loaded from memory.
        const auto generated = factorygen::generateBank (type);
        const int last = FactoryBanks::getLastNumber (type);

        for (auto& image : { generated.image, cutBlock (generated.image, 0, (int) generated.image.getSize() * 2 / 3) })
        {
            const auto file = folder.getChildFile ("bank.dat");
            ASSERT_TRUE (file.replaceWithData (image.getData(), image.getSize()));

            // A file cut short is closed with the bank's end tag; its index is the same.
            const bool whole = image.getSize() == generated.image.getSize();
            auto closed = image;
            if (! whole)
                closed.append (BankFormat::forType (type)->bankEndTag, (size_t) BankFormat::bankTagLength);

            ObjectBank fromFile, fromBytes;
            // The file load reports whether it took the file whole or cut; the memory load gets
            // the unclosed bytes, and the two indexes must still agree.
            EXPECT_EQ (FactoryBanks::loadBank (fromFile, type, file), whole ? FactoryBanks::FileUse::whole : FactoryBanks::FileUse::cut);
            fromBytes.loadBank (type, image, 1, last);

            EXPECT_EQ (fromFile.getBankImage(), closed);
            ASSERT_EQ (fromFile.getIndexEnd(), fromBytes.getIndexEnd());

            for (int n = 0; n <= last + 1; ++n)
            {
                ASSERT_EQ (fromFile.getIndexEntry (n), fromBytes.getIndexEntry (n)) << n;
                ASSERT_EQ (fromFile.getObjectSize (n), fromBytes.getObjectSize (n)) << n;
            }
        }
    }
}

TEST (BankIndex, AFileThatEndsEarlyKeepsWhatWasRead)
{
    const auto image = smallBank (ObjectType::program);
    // The cut falls 20 bytes into begin tag 8, so record 7 is still ended by tag 8 while record 8
    // has no successor.
    const int cutAt = positionOf (image, BankImageWriter (ObjectType::program).recordBeginTag (8)) + 20;
    const auto head = cutBlock (image, 0, cutAt);

    // The file was longer when its size was taken; read whole and in pieces
    // on several threads, which find nothing behind the cut.
    for (size_t piece : { (size_t) 64, (size_t) 1 << 20 })
    {
        SCOPED_TRACE ((int) piece);
        ObjectBank bank;
        // The claimed size is the full image, but reads give nothing past head; piece serves as
        // both read length and piece size.
        bank.loadBank (ObjectType::program, readsOf (head, piece), image.getSize(), 1, 12, piece);

        EXPECT_EQ (bank.getBankImage(), head);
        expectIndexEquals (bank, slowIndex (head, ObjectType::program, 12), 12);
        // The listing skips the empty records 2 and 6, and skips 8, which has no size.
        EXPECT_EQ (bank.listObjects (4, 0), juce::Array<int> ({ 1, 3, 4, 5, 7 }));
    }
}

namespace
{
// Compares a bank with one built by searching, entry by entry up to and including the index end,
// then the record counts and both listings.
void expectSameIndex (const ObjectBank& bank, const ObjectBank& searched)
{
    ASSERT_EQ (bank.getIndexEnd(), searched.getIndexEnd());

    int records = 0;

    for (int n = 0; n <= searched.getIndexEnd(); ++n)
    {
        ASSERT_EQ (bank.getIndexEntry (n), searched.getIndexEntry (n)) << "entry " << n;
        ASSERT_EQ (bank.getObjectSize (n), searched.getObjectSize (n)) << "size " << n;
        records += searched.getIndexEntry (n) != 0 ? 1 : 0;
    }

    EXPECT_EQ (bank.getNumRecords(), records);
    EXPECT_EQ (searched.getNumRecords(), records);

    for (int argument : { 0, 1 })
        EXPECT_EQ (bank.listObjects (1, argument), searched.listObjects (1, argument));
}
} // namespace

// Each factory bank loaded through its stored compact index must index exactly as a search of its
// image does.
TEST (BankIndex, FactoryBanksLoadFromTheirCompactIndexAsFromASearch)
{
    for (auto type : FactoryBanks::getBankTypes())
    {
        SCOPED_TRACE (type);
        const auto image = FactoryBanks::getFactoryImage (type);
        const auto index = FactoryBanks::getResource (FactoryBanks::getIndexResourceFileName (type));
        // A missing index resource fails here with a pointer to how the resources are made.
        ASSERT_FALSE (index.isEmpty()) << "regenerate resources/factory (see tools/factory_gen/README.md)";

        ObjectBank searched, fromIndex, loaded;
        searched.loadBank (type, image, 1, FactoryBanks::getLastNumber (type));
        // Same image and range as searched, but the entries are taken from the stored index data.
        fromIndex.loadStaticBank (type, image.getData(), image.getSize(), 1, FactoryBanks::getLastNumber (type), index.getData(), index.getSize());
        expectSameIndex (fromIndex, searched);

        // The start-up path: no data file, so the factory image with its index.
        EXPECT_EQ (FactoryBanks::loadBank (loaded, type, juce::File()), FactoryBanks::FileUse::absent);
        expectSameIndex (loaded, searched);
        EXPECT_EQ (loaded.listObjects (4, 0), searched.listObjects (4, 0));
    }
}

// Every odd image must round-trip through its own compact index, and an index made for other
// bytes, types or ranges must be set aside for a search.
TEST (BankIndex, ACompactIndexIsTakenInsteadOfASearchOnlyWhereItFits)
{
    constexpr int lastNumber = 12;

    // Every odd image round-trips through its compact index, broken records included.
    for (auto type : { ObjectType::program, ObjectType::fxChain, ObjectType::keyMap })
    {
        for (auto& odd : oddImages (type))
        {
            SCOPED_TRACE (juce::String (type) + ": " + odd.what);
            // The index is made from the odd image itself, so broken and missing records must
            // survive it as well.
            const auto index = ObjectBank::makeCompactIndex (type, odd.image.getData(), odd.image.getSize(), 1, lastNumber);
            ObjectBank fromIndex;
            fromIndex.loadStaticBank (type, odd.image.getData(), odd.image.getSize(), 1, lastNumber, index.getData(), index.getSize());
            expectIndexEquals (fromIndex, slowIndex (odd.image, type, lastNumber), lastNumber);
        }
    }

    // Taken without a look at the image: another image of the same type and
    // size is indexed as the one the index was made for.
    const auto made = smallBank (ObjectType::program);
    const auto index = ObjectBank::makeCompactIndex (ObjectType::program, made.getData(), made.getSize(), 1, lastNumber);
    // other differs from made in one byte of begin tag 6 and has the same size and type.
    const auto other = withBytes (made, positionOf (made, BankImageWriter (ObjectType::program).recordBeginTag (6)) + 2, "#");
    ObjectBank trusted;
    trusted.loadStaticBank (ObjectType::program, other.getData(), other.getSize(), 1, lastNumber, index.getData(), index.getSize());
    EXPECT_EQ (trusted.getIndexEntry (6), slowIndex (made, ObjectType::program, lastNumber).entries[6]);
    // The entry for 6 comes from the index, although a search of other finds no tag 6 at that
    // place.
    EXPECT_NE (trusted.getIndexEntry (6), slowIndex (other, ObjectType::program, lastNumber).entries[6]);

    // Any index that was not made for these bytes and this range is ignored:
    // the image is searched as without one.
    auto truncatedBy = [] (const juce::MemoryBlock& b, int n)
    { return cutBlock (b, 0, (int) b.getSize() - n); };
    // Sets one raw byte in a copy, here to change the index's first byte.
    auto withByte = [] (juce::MemoryBlock b, int position, int value)
    {
        static_cast<juce::uint8*> (b.getData())[position] = (juce::uint8) value;
        return b;
    };
    // One byte more inside object 1 moves every later record.
    const int insideFirst = positionOf (made, BankImageWriter (ObjectType::program).recordBeginTag (1)) + 40;
    // longer has one byte more than made, while index was made for made's size.
    const auto longer = joinedBlocks ({ cutBlock (made, 0, insideFirst), textBytes ("x"), cutBlock (made, insideFirst, (int) made.getSize()) });
    // 64 bytes of 0xff follow a cut-off header in the "a step that never ends" case.
    juce::MemoryBlock endless (64);
    endless.fillWith (0xff);

    struct Case
    {
        const char* what;
        juce::MemoryBlock image, index;
        int lastNumber;
    };
    // Each case expects the index to be ignored, so the result must equal a search of c.image.
    const Case cases[] = {
        { "made for another type", made, ObjectBank::makeCompactIndex (ObjectType::keyMap, made.getData(), made.getSize(), 1, lastNumber), lastNumber },
        { "made for an image one byte shorter", longer, index, lastNumber },
        { "made for another range", made, ObjectBank::makeCompactIndex (ObjectType::program, made.getData(), made.getSize(), 1, lastNumber - 1), lastNumber },
        { "cut short", made, truncatedBy (index, 1), lastNumber },
        { "with a byte too many", made, joinedBlocks ({ index, textBytes ("x") }), lastNumber },
        { "a header only", made, cutBlock (index, 0, 14), lastNumber },
        { "another magic", made, withByte (index, 0, 'C'), lastNumber },
        { "a step that never ends", made, joinedBlocks ({ cutBlock (index, 0, 14), endless }), lastNumber },
        { "empty", made, {}, lastNumber },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ObjectBank bank;
        bank.loadStaticBank (ObjectType::program, c.image.getData(), c.image.getSize(), 1, c.lastNumber, c.index.getData(), c.index.getSize());
        expectIndexEquals (bank, slowIndex (c.image, ObjectType::program, c.lastNumber), c.lastNumber);
    }
}

namespace
{
/** Positioned reads of a data file that give at most a few bytes a read and,
    from a given byte up to another, fail (-1) or give nothing (0), as a disk
    with a bad spot or a file cut short would. */
ObjectBank::PositionedRead failingFileReads (const juce::File& dataFile, juce::int64 failFrom, juce::int64 failTo, int bytesPerRead, int failWith)
{
    // A read starting in [failFrom, failTo) returns failWith at once. Reads after failTo work
    // again, and a read starting before failFrom stops at it.
    return [=] (char* destination, size_t count, juce::int64 offset) -> juce::int64
    {
        if (offset >= failFrom && offset < failTo)
            return failWith;

        const auto before = offset < failFrom ? failFrom : std::numeric_limits<juce::int64>::max();
        // A fresh stream for each call, so reads from several threads share no read position.
        juce::FileInputStream in (dataFile);

        if (! in.setPosition (offset))
            return -1;

        // For example, failFrom 1000, offset 900 and count 4096 read 100 bytes; the next read, at
        // 1000, gets failWith.
        return in.read (destination, (int) juce::jmin ((juce::int64) count, (juce::int64) bytesPerRead, before - offset));
    };
}
} // namespace

TEST (BankIndex, ALargeFileReadInPiecesIsIndexedAsItsBytesAre)
{
    constexpr juce::int64 piece = 256 * 1024;
    const auto image = largeProgramBank();
    const auto size = (juce::int64) image.getSize();
    // The image must span more than eight pieces, so the load splits into many pieces.
    ASSERT_GT (size, 8 * piece);

    const auto file = testsupport::TestEnvironment::makeTempFolder ("large-bank").getChildFile ("V73XX_Program Data.dat");
    ASSERT_TRUE (file.replaceWithData (image.getData(), image.getSize()));

    auto expectBankOf = [] (const ObjectBank& bank, const juce::MemoryBlock& bytes)
    {
        ObjectBank fromBytes;
        // The reference is built from the same bytes in memory, for numbers 1 to 8191.
        fromBytes.loadBank (ObjectType::program, bytes, 1, 8191);
        EXPECT_EQ (bank.getBankImage(), bytes);
        expectSameIndex (bank, fromBytes);
    };

    {
        SCOPED_TRACE ("the start-up path");
        ObjectBank bank;
        EXPECT_EQ (FactoryBanks::loadBank (bank, ObjectType::program, file), FactoryBanks::FileUse::whole);
        expectBankOf (bank, image);
        EXPECT_EQ (bank.listObjects (4, 0).size(), 2999); // the last has no record behind it to end it
    }

    // The pieces are read on several threads at once: one that fails keeps
    // the bytes in front of it, whatever the pieces behind it read.
    constexpr auto never = std::numeric_limits<juce::int64>::max();
    constexpr auto anyLength = std::numeric_limits<int>::max();
    struct Case
    {
        const char* what;
        juce::int64 failFrom, failTo;
        int bytesPerRead, failWith;
        size_t claimed;
    };
    // A failFrom equal to size with failWith 0 models a file read whole, after which reads give
    // nothing.
    const Case cases[] = {
        { "whole", size, never, anyLength, 0, (size_t) size },
        { "more claimed than the file holds", size, never, anyLength, 0, (size_t) size + 100000 },
        { "short reads", size, never, 100003, 0, (size_t) size },
        { "fails at once", 0, never, anyLength, -1, (size_t) size },
        { "fails inside the first piece", 1000, never, anyLength, -1, (size_t) size },
        { "ends at a piece's end", piece, never, anyLength, 0, (size_t) size },
        { "fails in the sixth piece", 5 * piece + 17, never, anyLength, -1, (size_t) size },
        { "a bad spot in the sixth piece, the rest readable", 5 * piece + 17, 5 * piece + 4096, anyLength, -1, (size_t) size },
        { "short reads, then ends", 7 * piece + 3, never, 70001, 0, (size_t) size },
        { "fails one byte before the end", size - 1, never, anyLength, -1, (size_t) size },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Only the bytes before the first failure are expected. For the bad spot that is 5 * piece
        // + 17 bytes, though reads behind failTo succeed.
        const auto delivered = cutBlock (image, 0, (int) juce::jmin (c.failFrom, size));

        ObjectBank bank;
        bank.loadBank (ObjectType::program, failingFileReads (file, c.failFrom, c.failTo, c.bytesPerRead, c.failWith), c.claimed, 1, 8191);
        expectBankOf (bank, delivered);
    }
}

namespace
{
// A failed load must leave no image, no index end, no records and no listing.
void expectEmptyBank (const ObjectBank& bank)
{
    EXPECT_EQ (bank.getBankImageSize(), 0);
    EXPECT_EQ (bank.getIndexEnd(), 0);
    EXPECT_EQ (bank.getNumRecords(), 0);
    EXPECT_TRUE (bank.listObjects (4, 0).isEmpty());
}
} // namespace

TEST (BankIndex, ALoadThatThrowsOnAnyThreadFailsWholeAndLeavesTheBankEmpty)
{
    // Read in pieces on all four threads; the bank held another bank before.
    const auto image = largeProgramBank();
    // Built before any failing guard, so it serves as the whole-load reference below.
    ObjectBank expected;
    expected.loadBank (ObjectType::program, image, 1, 8191);
    ASSERT_GT (image.getSize(), 8 * ObjectBank::defaultPieceSize);

    // The bank first holds the small bank; the load under the guard must throw the given type and
    // still leave the bank empty.
    auto expectFailedLoad = [&] (const ObjectBank::PositionedRead& read, int growthsBeforeFailing, auto thrown)
    {
        ObjectBank bank;
        bank.loadBank (ObjectType::program, smallBank (ObjectType::program), 1, 12);
        const FailingTagListGrowths failing (growthsBeforeFailing);
        EXPECT_THROW (bank.loadBank (ObjectType::program, read, image.getSize(), 1, 8191), decltype (thrown));
        expectEmptyBank (bank);
    };

    // Memory runs out at each growth of a tag list in turn: in the pieces on
    // any thread, then in the joins on the caller, until there is none left
    // to fail and the load is whole.
    int growths = 0;

    // Starts with the first growth failing and allows one more growth each round, until a load
    // completes.
    for (;; ++growths)
    {
        ASSERT_LT (growths, 1000);
        ObjectBank bank;
        bool failed = false;

        {
            // The guard covers only the load, so the checks after it run without failing growths.
            const FailingTagListGrowths failing (growths);

            try
            {
                bank.loadBank (ObjectType::program, readsOf (image, image.getSize()), image.getSize(), 1, 8191);
            }
            catch (const std::bad_alloc&)
            {
                failed = true;
            }
        }

        SCOPED_TRACE ("failing after " + juce::String (growths) + " growths");

        if (! failed)
        {
            EXPECT_EQ (bank.getBankImage(), image);
            expectSameIndex (bank, expected);
            break;
        }

        expectEmptyBank (bank);
    }

    EXPECT_GT (growths, 10); // each piece's list grew at least once

    {
        SCOPED_TRACE ("every growth");
        // Growth count 0 makes the very first growth fail.
        expectFailedLoad (readsOf (image, image.getSize()), 0, std::bad_alloc());
    }

    // A read that throws, in the first piece or the sixth (whichever thread
    // takes it), out of memory or for another reason.
    for (const juce::int64 at : { (juce::int64) 0, (juce::int64) (5 * ObjectBank::defaultPieceSize + 17) })
    {
        SCOPED_TRACE ("a read that throws at " + juce::String (at));
        const auto plain = readsOf (image, 100000);
        // The read throws whenever the requested range covers byte at; with at = 0 that is the
        // first read at offset 0.
        auto throwingAt = [&plain, at] (bool outOfMemory)
        {
            return [&plain, at, outOfMemory] (char* destination, size_t count, juce::int64 offset) -> juce::int64
            {
                if (offset <= at && at < offset + (juce::int64) count)
                {
                    if (outOfMemory)
                        throw std::bad_alloc();

                    throw std::runtime_error ("read failed");
                }

                return plain (destination, count, offset);
            };
        };

        expectFailedLoad (throwingAt (true), -1, std::bad_alloc());
        expectFailedLoad (throwingAt (false), -1, std::runtime_error (""));
    }

    // The threads load whole again after all that.
    ObjectBank bank;
    // Loads whole with no guard in place, after all the failed loads.
    bank.loadBank (ObjectType::program, readsOf (image, image.getSize()), image.getSize(), 1, 8191);
    EXPECT_EQ (bank.getBankImage(), image);
    expectSameIndex (bank, expected);
}

TEST (BankIndex, ADataFileWhoseLoadRunsOutOfMemoryGivesWayToTheFactoryBank)
{
    const auto image = largeProgramBank();
    const auto file = testsupport::TestEnvironment::makeTempFolder ("bank-out-of-memory").getChildFile ("V73XX_Program Data.dat");
    ASSERT_TRUE (file.replaceWithData (image.getData(), image.getSize()));

    ObjectBank factory;
    // The factory bank, loaded with no data file, is the reference for what the bank must hold
    // after the failed load.
    ASSERT_EQ (FactoryBanks::loadBank (factory, ObjectType::program, juce::File()), FactoryBanks::FileUse::absent);

    // The factory bank, whole; the file is neither taken as read nor as
    // damaged, since the failure says nothing about it.
    ObjectBank bank;
    // The bank holds the small bank before the failing load.
    bank.loadBank (ObjectType::program, smallBank (ObjectType::program), 1, 12);

    {
        const FailingTagListGrowths failing (0);
        // With every growth failing, the file is reported unread rather than whole or cut.
        EXPECT_EQ (FactoryBanks::loadBank (bank, ObjectType::program, file), FactoryBanks::FileUse::unread);
    }

    EXPECT_EQ (bank.getBankImage(), factory.getBankImage());
    expectSameIndex (bank, factory);

    // With memory to spare the same file loads whole.
    EXPECT_EQ (FactoryBanks::loadBank (bank, ObjectType::program, file), FactoryBanks::FileUse::whole);
    EXPECT_EQ (bank.getBankImage(), image);
}
