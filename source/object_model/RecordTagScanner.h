#pragma once

#include "object_model/ObjectBank.h"

#include <vector>

/** Finds the record begin tags of one object type in a bank image and turns
    them into a bank's offset index, either over the whole image at once, piece
    by piece while the image is being read in, or in parts searched apart (on
    several threads) and then joined.

    The index is the one a search tag by tag gives: each number, in ascending
    order, takes the first of its begin tags at or behind the previous object
    found. A record counts only when its end tags (and inner tags) stand where
    the next record begins; the rest are flagged as broken. Every position of the
    image is looked at once (two bytes of the tag prefix, with vector compares
    where the processor has them), and nothing outside the
    bytes given is ever read. */
class RecordTagScanner
{
public:
    /** Indexes the numbers firstNumber (1 or more) to lastIndexedNumber, with
        vector compares of at most that many bits (0 for none; the processor's
        widest is used when it has fewer). */
    RecordTagScanner (const BankFormat& format, int firstNumber, int lastIndexedNumber, int vectorBits = widestVectorBits());

    /** 512 or 256 where the processor has such byte compares, else 0. */
    static int widestVectorBits() noexcept;

    /** Looks at the image as far as the first `available` bytes allow; call it
        again as more bytes arrive. The bytes already given must stay as they are. */
    void scan (const char* image, size_t available);

    /** For a scanner of one part of an image read in parts at once: looks
        only at the starts from where the part begins plus backReach() on, so
        that it reads none of the part in front, which another thread may be
        writing. The part must be at least twice backReach() long. */
    void startPartAt (size_t partBegin) noexcept;

    /** The bytes a start's tags reach in front of it (the last record's end
        tags) and behind it (its begin and inner tags). */
    static size_t backReach (const BankFormat& format) noexcept;

    /** Takes over the tags that next, the scanner of the part right behind the
        one this scanner looked at, has found, after looking at the starts
        between the two. The image must hold both parts whole (available bytes),
        and this scanner the tags of everything in front. */
    void joinPart (const char* image, size_t available, RecordTagScanner& next);

    /** Looks at the rest of the whole image (size bytes), then sets the entries
        firstNumber to lastIndexedNumber of the index (which must hold them all,
        left 0 where no record is found) and sizes the broken flags like it.
        The last call: it uses up the tags found. Returns how many entries it
        set. */
    int finish (const char* image, size_t size, juce::Array<int>& offsetIndex, juce::Array<bool>& brokenRecords);

    /** For tests: after count more growths of the scanners' lists of tags (all
        scanners' together), every growth throws std::bad_alloc, as when memory
        runs out. A count below 0 turns it off. Only a growth looks at it. */
    static void failTagListGrowthsAfter (int count) noexcept;

private:
    struct Tag
    {
        int number;
        int position;
        bool endTagsBefore; // the previous number's end tags stand right in front
        bool innerTagBehind; // the inner begin tag follows (always, for types without)
    };

    void scanUpTo (const char* image, size_t available, size_t limit);
    size_t scanBlocksAvx2 (const char* image, size_t available, size_t position, size_t limit);
    size_t scanBlocksAvx512 (const char* image, size_t available, size_t position, size_t limit);
    void examine (const char* image, size_t available, size_t position);
    bool endTagsStandBefore (const char* image, size_t position, int number) const noexcept;
    /** Makes room for needed tags in all. */
    void reserveTags (size_t needed);

    const BankFormat& format;
    const int firstNumber, lastNumber, innerLength;
    const int anchor; // the prefix byte tested beside its last
    const int vectorBits;
    size_t partStart = 0; // the first start looked at
    size_t nextPosition = 0; // the next tag start to look at
    size_t nextAllowed = 0; // tags never overlap: none starts inside the last one found
    std::vector<Tag> tags;
};
