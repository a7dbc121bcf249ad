#pragma once

#include <juce_core/juce_core.h>

#include <functional>

class ChannelParamMap;

/** The processor's 64 program slots and the formats an arrangement is kept in.

    An arrangement (which program each MIDI channel plays, the edit mode, the
    selected setup and the AUX override rows) is held as a 300-byte program
    record:

        0..23    name, one byte per character, padded with blanks
        24..55   program of channel 0..15, big-endian 16 bit
        56..57   selected setup          58  edit mode
        59..60   AUX 1 override chain    61  AUX 1 override on   62  AUX 1 mod
        63..64   AUX 2 override chain    65  AUX 2 override on   66  AUX 2 mod
        67..299  reserved, carried along unchanged

    The processor stores it in two state chunks: the single-program chunk
    ("V73xxPluginSettings", "Version100", one record; also the whole content of
    an arrangement file) and the bank chunk ("V73xx_Plugin_Bank", "Version100",
    the 64 records).

    Records and chunks come from files and hosts, so every read is bounded by
    the data it is given and by the bank: a block too short for its layout is
    refused whole and nothing outside either is read or written.

    Parameter values are the engine's value column (a ChannelParamMap) or a
    plain list of the caller's own; writing a row at or beyond the end of a
    plain list appends the value instead, so unpacking into an empty list
    gives the sixteen channel programs followed by rows 2304..2311.

    Used on the message thread (or a host's calling thread); it takes no lock. */
class PlugBank
{
public:
    //==============================================================================
    static constexpr int numSlots = 64;
    static constexpr int recordSize = 300;
    static constexpr int nameSize = 24;
    static constexpr int nameBytesForFiles = 23;
    static constexpr int bankSize = numSlots * recordSize; // 19200

    static constexpr int firstProgramOffset = 24;
    static constexpr int firstGlobalOffset = 56;
    static constexpr int firstReservedOffset = 67;

    static constexpr const char* programChunkTag = "V73xxPluginSettings";
    static constexpr const char* bankChunkTag = "V73xx_Plugin_Bank";
    static constexpr const char* chunkVersion = "Version100";
    static constexpr int programChunkTagSize = 19;
    static constexpr int bankChunkTagSize = 17;
    static constexpr int chunkVersionSize = 10;
    static constexpr int programChunkHeaderSize = programChunkTagSize + chunkVersionSize; // 29
    static constexpr int bankChunkHeaderSize = bankChunkTagSize + chunkVersionSize; // 27
    static constexpr int programChunkSize = programChunkHeaderSize + recordSize; // 329
    static constexpr int bankChunkSize = bankChunkHeaderSize + bankSize; // 19227

    /** The factory data keeps slots 0..4 as whole program-file images: a 60-byte
        file header, the 29 chunk-header bytes and the record. */
    static constexpr int numFactoryImages = 5;
    static constexpr int programFileHeaderSize = 60;
    static constexpr int programFileSize = programFileHeaderSize + programChunkSize; // 389

    //==============================================================================
    PlugBank() = default;

    //==============================================================================
    /** The first 300 bytes of the block become the slot. A block shorter than a
        record, or a slot the bank does not hold, changes nothing (false). */
    bool setProgramData (int slot, const juce::MemoryBlock& record);

    /** The block becomes exactly the slot's 300 bytes; it is emptied (false)
        when the bank does not hold the slot. */
    bool getProgramData (int slot, juce::MemoryBlock& record) const;

    /** The slot's name bytes := the name cut or blank-padded to 24 characters,
        each character coded with getCharacterCode. */
    void setProgramName (int slot, const juce::String& name);

    /** The slot's 24 name bytes as text, trailing blanks kept; 0 bytes add
        nothing. Empty for a slot the bank does not hold. */
    juce::String getProgramName (int slot) const;

    /** The first 23 name bytes, as a program file carries them; empty for a
        slot the bank does not hold. */
    juce::MemoryBlock getProgramNameBytes (int slot) const;

    //==============================================================================
    /** Builds a record of the live values under the name. The base is the
        record last packed or unpacked when that holds exactly 300 bytes (its
        reserved bytes are kept), else the slot's record. The output receives a
        copy of the 300 bytes, which are also kept as the current record. */
    void packProgram (juce::MemoryBlock& output, const ChannelParamMap& values, const juce::String& name, int slot);
    void packProgram (juce::MemoryBlock& output, const juce::Array<int>& values, const juce::String& name, int slot);

    /** Keeps the record as the current record and writes its channel programs
        and rows 2304..2311 into the values; nothing is sent. A record shorter
        than 300 bytes changes nothing (false). */
    bool unpackProgram (const juce::MemoryBlock& record, ChannelParamMap& values);
    bool unpackProgram (const juce::MemoryBlock& record, juce::Array<int>& values);

    /** Bytes 24..66 of the slot from the values, and back. False, with nothing
        changed, for a slot the bank does not hold. */
    bool packProgramIntoSlot (int slot, const ChannelParamMap& values);
    bool unpackProgramFromSlot (int slot, ChannelParamMap& values) const;

    //==============================================================================
    /** The bank := the 64 factory records. */
    void fillFactoryPrograms();

    /** Slots 0..4 from the factory program-file images, every other slot the
        blank record. */
    static juce::MemoryBlock getFactoryProgram (int slot);

    /** The record of the slots the factory leaves empty (5..63). */
    static juce::MemoryBlock getBlankProgram();

    /** One of the five factory program-file images (389 bytes); empty outside 0..4. */
    static juce::MemoryBlock getFactoryProgramFile (int index);

    /** Writes the slot's record as "OneProgram<slot>.dat" in the folder
        "Factory Programs" inside the given folder (the application's folder by
        default), through a temporary file. False when nothing was written. */
    bool saveFactoryProgramFile (int slot, const juce::File& baseFolder = getApplicationFolder()) const;

    /** Reads such a file, when it exists, into the slot with setProgramData. */
    bool loadFactoryProgramFile (int slot, const juce::File& baseFolder = getApplicationFolder());

    static juce::File getFactoryProgramFilePath (int slot, const juce::File& baseFolder);
    static juce::File getApplicationFolder();

    //==============================================================================
    // The processor's state chunks.

    /** getCurrentProgramStateInformation: appends a single-program chunk of the
        live values under the name of the current slot; no slot changes. */
    void appendProgramChunk (juce::MemoryBlock& destination, const ChannelParamMap& values, int currentProgram);

    /** setCurrentProgramStateInformation: a chunk whose first 19 bytes are the
        single-program tag is unpacked into the values (the version is not
        examined) and true is returned; the caller then applies the values. Any
        other tag, or fewer than 329 bytes, changes nothing (false). */
    bool restoreProgramChunk (const void* data, int sizeInBytes, ChannelParamMap& values);

    /** Why restoreProgramChunk would refuse the chunk ("it holds no
        arrangement", "it holds something other than an arrangement", "its
        arrangement is cut short"); empty when it would take it. */
    static juce::String programChunkProblem (const void* data, int sizeInBytes);

    /** getStateInformation: appends the bank chunk of the 64 slots as stored. */
    void appendBankChunk (juce::MemoryBlock& destination) const;

    /** setStateInformation: the bytes behind the first 27 (whatever tag they
        hold; the librarian's bank files carry another) are copied over the bank
        from slot 0 on. A longer chunk grows the bank, a shorter one leaves the
        bytes past its end as they were; a bank not yet holding all 64 slots is
        first completed with the factory records, so every slot stays a whole
        record. Fewer than 27 bytes, or a single-program chunk, change nothing
        (false); the processor then falls back to the factory programs. */
    bool restoreBankChunk (const void* data, int sizeInBytes);

    //==============================================================================
    /** The byte a name character is stored as: its own code within 20..159,
        a blank for anything else. */
    static juce::uint8 getCharacterCode (juce::juce_wchar character) noexcept;

    /** The 24 name bytes of a name, coded, cut and padded as a record holds them. */
    static void encodeName (const juce::String& name, juce::uint8* destination) noexcept;

    /** Whether every one of the 64 slots is there. */
    bool holdsAllSlots() const noexcept { return bankData.getSize() >= (size_t) bankSize; }

    const juce::MemoryBlock& getBankData() const noexcept { return bankData; }
    const juce::MemoryBlock& getCurrentRecord() const noexcept { return currentRecord; }

private:
    /** The 64 factory records, built once. */
    static const juce::MemoryBlock& factoryBank();

    //==============================================================================
    using ValueReader = std::function<int (int row)>;
    using ValueWriter = std::function<void (int row, int value)>;

    static ValueReader readerOf (const ChannelParamMap&);
    static ValueReader readerOf (const juce::Array<int>&);
    static ValueWriter writerOf (ChannelParamMap&);
    static ValueWriter writerOf (juce::Array<int>&);

    void packProgram (juce::MemoryBlock& output, const ValueReader& values, const juce::String& name, int slot);
    bool unpackProgram (const juce::MemoryBlock& record, const ValueWriter& values);

    bool holdsSlot (int slot) const noexcept;
    juce::uint8* slotData (int slot) noexcept;
    const juce::uint8* slotData (int slot) const noexcept;

    /** Extends a bank shorter than 64 slots with the factory bytes it lacks. */
    void completeWithFactoryPrograms();

    juce::MemoryBlock bankData;
    juce::MemoryBlock currentRecord;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlugBank)
};
