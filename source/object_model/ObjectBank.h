#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

class RecordTagScanner;

/** Object type codes of the instrument. */
namespace ObjectType
{
constexpr int program = 138;
constexpr int setup = 155;
constexpr int fxChain = 156;
constexpr int song = 112;
constexpr int algorithm = 149;
constexpr int keyMap = 133;
constexpr int intonationTable = 103;
constexpr int multiInfo = 160;
constexpr int shiftPattern = 163;
constexpr int velocityPattern = 164;
constexpr int sample = 158;
constexpr int arpPreset = 168;
} // namespace ObjectType

/** The tags and record geometry of one object type in the tagged bank format. */
struct BankFormat
{
    int objectType = 0;
    const char* bankBeginTag = ""; // 10 characters, empty for types without a bank image
    const char* bankEndTag = "";
    const char* recordBeginTag = ""; // 10 characters, followed by four decimal digits
    const char* recordEndTag = "";
    const char* innerBeginTag = ""; // programs, setups and FX chains only
    const char* innerEndTag = "";
    int categoryOffset = 0;
    int subCategoryOffset = 0;
    int dataOffset = 0; // record begin tag to the object's first byte
    int recordTrailer = 0; // bytes the bank counts between two objects' bytes
    int lengthAdjustment = 0; // 20 for programs and setups

    bool hasInnerTags() const noexcept { return innerBeginTag[0] != 0; }
    bool hasBankImage() const noexcept { return bankBeginTag[0] != 0; }

    /** The format of a type code, nullptr for an unknown code. */
    static const BankFormat* forType (int objectType) noexcept;

    static constexpr int bankTagLength = 10;
    static constexpr int recordTagPrefixLength = 10;
    static constexpr int recordTagLength = 14;
    static constexpr int innerTagLength = 10;
    /** Object numbers have four decimal digits in the record tags. */
    static constexpr int highestTaggedNumber = 9999;
};

/** One object type's bank: the whole bank image in the tagged bank format and
    an index from object number to the position of the object's first byte.

    The image is outside input (a data file or a factory table). Objects are
    found by their begin tags and an object counts only when its end tags stand
    right in front of the next record; every read is checked against the image,
    so a damaged or truncated image yields fewer objects, never a read past its end.

    Every operation takes the bank's own lock: the MIDI input thread replaces
    multi info objects while the message thread reads the same bank. */
class ObjectBank
{
public:
    ObjectBank() = default;

    //==============================================================================
    /** Empties the bank, takes a copy of the image and indexes the object numbers
        first to last + 1. An unknown type code leaves the bank holding the image
        without any object. */
    void loadBank (int objectType, const juce::MemoryBlock& image, int firstNumber, int lastNumber);
    void loadBank (int objectType, const void* image, size_t numBytes, int firstNumber, int lastNumber);
    /** The same, taking over the block instead of copying it. */
    void loadBank (int objectType, juce::MemoryBlock&& image, int firstNumber, int lastNumber);
    /** Reads count bytes at offset into destination and returns how many it
        read: fewer at the end, 0 or less on a failure. Called from several
        threads at once, each on its own bytes. */
    using PositionedRead = std::function<juce::int64 (char* destination, size_t count, juce::int64 offset)>;
    /** The same, reading numBytes from the start of a file with positioned
        reads, in pieces of pieceSize, each indexed as it arrives. A file of
        several pieces is read on several threads at once (see PartWorkers).
        A read that fails part-way keeps the bytes in front of it. What the
        reads or the load throw (memory running out) comes out here, once
        every thread is done, and leaves the bank empty. */
    void loadBank (int objectType, const PositionedRead& read, size_t numBytes, int firstNumber, int lastNumber,
                   size_t pieceSize = defaultPieceSize);
    static constexpr size_t defaultPieceSize = 256 * 1024;

    /** The same, reading the bytes where they are until an object changes, and
        only then copying them: for bytes that last as long as the program, such
        as the factory banks compiled into it. A compact index made for exactly
        these bytes (makeCompactIndex) is taken instead of searching them; any
        other is ignored. */
    void loadStaticBank (int objectType, const void* image, size_t numBytes, int firstNumber, int lastNumber,
                         const void* compactIndex = nullptr, size_t compactIndexSize = 0);
    /** The index loading these bytes gives, in compact form (see CompactBankIndex). */
    static juce::MemoryBlock makeCompactIndex (int objectType, const void* image, size_t numBytes, int firstNumber, int lastNumber);

    /** Empties the bank image and the index. */
    void clear();

    int getObjectType() const;
    /** A copy of the whole bank image (what the data file holds). */
    juce::MemoryBlock getBankImage() const;
    int getBankImageSize() const;
    /** One past the last number the bank was indexed for (last + 1 after loading). */
    int getIndexEnd() const;
    /** The raw index entry of number n (0 when n has no record). */
    int getIndexEntry (int n) const;
    /** How many numbers have a record (empty ones included). */
    int getNumRecords() const;

    /** Counts every change of the image or the index (loading included), so
        an owner can tell whether the bank changed since it last looked. */
    juce::uint32 getChangeCount() const;
    /** The same, for a caller that holds getLock(). */
    juce::uint32 getChangeCountHeld() const noexcept { return changeCount; }

    /** The lock every operation takes; hold it to make several calls one step. */
    const juce::CriticalSection& getLock() const noexcept { return lock; }

    //==============================================================================
    int getObjectSize (int n) const;
    /** The object exists: its size is over 20 bytes. */
    bool isValid (int n) const;
    /** The same, for a caller that holds getLock(). */
    bool isValidHeld (int n) const noexcept;
    /** Position of object n's first byte in the bank image, -1 unless valid. */
    int getObjectOffset (int n) const;

    //==============================================================================
    /** Byte k of object n; 0 unless the record spans 50 bytes or more and the byte
        lies in the bank image. */
    int readByte (int n, int k) const;
    /** Bytes k to k + count - 1 of object n into out, each as readByte gives it,
        under one lock: names are read a byte at a time. */
    void readBytes (int n, int k, juce::uint8* out, int count) const;
    /** Big-endian 16 bits at byte k of object n; 0 unless the record spans 20 bytes. */
    int readWord (int n, int k) const;
    int readCategoryByte (int n) const;
    int readSubCategoryByte (int n) const;
    /** The category byte as a signed number; 0 for objects under 24 bytes. */
    int getCategoryNumber (int n) const;
    int getSubCategoryNumber (int n) const;
    /** count bytes from byte start of object n; empty when any of them lies outside. */
    juce::MemoryBlock copyObjectBytes (int n, int start, int count) const;

    /** A copy of the object's bytes; empty unless valid and at least 24 bytes. */
    juce::MemoryBlock extractObject (int n) const;
    /** A copy of the object's bytes whenever it has any. */
    juce::MemoryBlock copyObject (int n) const;
    /** The object's bytes behind its 20-byte name. */
    juce::MemoryBlock extractObjectAfterName (int n) const;

    //==============================================================================
    /** The first 20 bytes, keeping 0x01 to 0x7F; empty for objects of 24 bytes or less. */
    juce::String getObjectName (int n) const;
    /** The program category name of a program; empty for every other type. */
    juce::String getObjectCategoryName (int n) const;
    /** "CLASSIC" or "STEP. SEQ: " and the step count of an arpeggiator preset. */
    juce::String getArpStyleText (int n) const;
    /** The description text of a program ("-" without one, "***" for a broken count). */
    juce::String getProgramDescription (int n, bool singleLine) const;

    static juce::String getProgramCategoryName (int category);
    /** Program categories 0 to this - 1 have names; others show as numbers. */
    static constexpr int numProgramCategories = 15;
    static juce::String getProgramSubCategoryName (int category, int subCategory);
    static juce::String getFxCategoryName (int category);
    static juce::String getBankName (int bank);

    //==============================================================================
    /** Object numbers in ascending order:
        mode 0 every number 1 to E; mode 1 with argument 0 the valid ROM objects
        (0 to 4095), 1 the valid user objects (4096 to E), 100 every number 4096 to E;
        mode 2 every number 0 to E - 1 whose category byte equals the argument;
        mode 4 the valid objects 1 to E. E is getIndexEnd(). */
    juce::Array<int> listObjects (int mode, int argument) const;

    //==============================================================================
    /** The header bytes followed by the body replace object n. Returns whether
        they did (see replaceObject). */
    bool storeObject (int n, const juce::MemoryBlock& body, const juce::MemoryBlock& header);
    /** The bytes replace object n. */
    void insertObject (int n, const juce::MemoryBlock& bytes);
    /** The bytes replace object n inside its record; every other object keeps its
        number and bytes. Nothing changes when n has no record, or when the record's
        end is unknown (the next record is missing or the end tags are not in front
        of it). Returns whether it did. */
    bool replaceObject (int n, const juce::MemoryBlock& bytes);
    /** Deletes object n's bytes; the record stays, empty, with its number. */
    void removeObject (int n);
    /** Adds delta to every non-zero index entry from number first on. */
    void shiftOffsets (int first, int delta);

private:
    int entry (int n) const noexcept;
    int spanOf (int n) const noexcept;
    int sizeOf (int n) const noexcept;
    /** The object size of a record spanning span bytes, as sizeOf gives it. */
    int sizeFromSpan (int span) const noexcept;
    /** Byte k of a record at start spanning span bytes, as readByteUnlocked gives it. */
    int byteFromSpan (int start, int span, int k) const noexcept;
    bool isInsideImage (int position, int numBytes) const noexcept;
    juce::uint8 imageByte (int position) const noexcept;
    juce::MemoryBlock imageRange (int position, int numBytes) const;
    int readByteUnlocked (int n, int k) const noexcept;
    void removeObjectUnlocked (int n);
    /** Sets the type's geometry and the index: from the compact index when it
        fits the image, else from the scanner that has seen the image as it was
        read, else from a search of the image now. */
    void indexLoadedImage (int type, int firstNumber, int lastNumber, RecordTagScanner* scanned,
                           const void* compactIndex = nullptr, size_t compactIndexSize = 0);
    /** Reads the image in pieces (see loadBank) and gives the scanner that has
        seen it all, or nullptr when a read failed part-way. */
    std::unique_ptr<RecordTagScanner> readInPieces (int type, const PositionedRead& read, size_t numBytes,
                                                    int firstNumber, int lastNumber, size_t pieceSize);

    struct IndexRange
    {
        int first, lastIndexed; // lastIndexed is -1 when nothing is indexed
    };
    static IndexRange indexRange (int firstNumber, int lastNumber) noexcept;
    /** nullptr for a type without records or an empty range. */
    static std::unique_ptr<RecordTagScanner> makeScanner (int type, int firstNumber, int lastNumber);
    const char* imageData() const noexcept;
    size_t imageSize() const noexcept;
    void ownImage();
    bool isBroken (int n) const noexcept;

    juce::CriticalSection lock;
    juce::uint32 changeCount = 0;
    juce::MemoryBlock bankImage;
    const char* staticImage = nullptr; // read in place of bankImage until an object changes
    size_t staticImageSize = 0;
    int objectType = 0;
    juce::Array<int> offsetIndex;
    juce::Array<bool> brokenRecords; // records whose end tags are not where the next record begins
    mutable int recordCount = -1;    // numbers with an entry, -1 until counted
    int indexEnd = 0;
    int categoryOffset = 0;
    int subCategoryOffset = 0;
    int lengthAdjustment = 0;
    int recordTrailer = 0;
    int dataOffset = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ObjectBank)
};
