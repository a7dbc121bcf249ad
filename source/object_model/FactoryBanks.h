#pragma once

#include <juce_core/juce_core.h>

#include <functional>

class ObjectBank;

/** The factory bank images compiled into the program and the loading of a
    bank from its user data file with the fall-back to them. */
struct FactoryBanks
{
    /** The eleven types that have a data file and a factory image, in the order
        the engine loads them. */
    static juce::Array<int> getBankTypes();

    /** The last object number a type's bank is indexed for (0 for other types). */
    static int getLastNumber (int objectType);

    /** The user data file name of a type, e.g. "V73XX_Program Data.dat". */
    static juce::String getDataFileName (int objectType);

    /** What the user knows a type's objects as, e.g. "Program", "Multi". */
    static juce::String getKindName (int objectType);

    /** The file name of a type's factory image under resources/factory/. */
    static juce::String getResourceFileName (int objectType);

    /** The file name of the compact index of a type's factory image (see
        CompactBankIndex), beside the image under resources/factory/. */
    static juce::String getIndexResourceFileName (int objectType);

    /** A copy of the factory image of a type; empty when there is none. */
    static juce::MemoryBlock getFactoryImage (int objectType);

    /** A copy of the embedded file of that name from resources/factory/ (other
        factory data than the banks); empty when there is none. */
    static juce::MemoryBlock getResource (const juce::String& fileName);

    /** The bytes of that embedded file where they lie in the program (with
        their size), or nullptr when there is none. */
    static const void* getResourceData (const juce::String& fileName, size_t& size);

    /** The whole content of a data file; empty when it is missing, a folder or
        cannot be opened, and when it is larger than the maximum (nothing is
        read then). A read failing part-way gives the bytes read so far. */
    static juce::MemoryBlock readDataFile (const juce::File& file, juce::int64 maximumSize = maximumFileSize);

    /** What a read of a data file found. */
    enum class FileRead
    {
        missing,    // nothing has the file's name
        unreadable, // something has, but it could not be opened (no permission, a folder) or a read failed
        tooLarge,   // larger than the maximum: not read
        whole       // read whole (a file cut meanwhile: what it held then)
    };

    /** The same, saying what it found: only a name that nothing has is
        missing. Unreadable gives the bytes in front of a failed read. */
    static juce::MemoryBlock readDataFile (const juce::File& file, juce::int64 maximumSize, FileRead& found);

    /** The steps of a data file's read that reach the disk. */
    enum class ReadStep
    {
        open, ///< the file is to be opened
        read  ///< bytes are to be read from it (on any thread of a bank load)
    };

    /** Called before each step with the file; false makes the step fail as a
        file the user may not read (an open) or a failing disk (a read) would.
        Null, as in normal use, costs nothing: tests fail reads with it, also
        where permissions stop nothing (as root). */
    using ReadStepHook = std::function<bool (ReadStep step, const juce::File& file)>;
    static void setReadStepHook (ReadStepHook hook);

    /** What a bank load made of the type's data file. */
    enum class FileUse
    {
        absent,  // missing or empty: the factory image is in use
        damaged, // holds no record of the type, or is too large for a bank: the factory image is in use
        unread,  // could not be opened, a read of it failed (anywhere, also after every record), or the load
                 // failed for a reason other than the file's bytes (memory running out): the factory image is in use
        cut,     // read without a failure, but its bytes end before its bank's end tag (cut short): what it holds is in use
        whole    // read whole and in use
    };

    /** Loads the bank of a type from the data file, or from the factory image
        when the file yields no record of that type (missing, empty, another
        type's file or garbage), when it cannot be opened or any read of it
        fails (no permission, a folder of its name, a failing disk), or when
        its load throws (memory running out); the last two are given as
        unread: nothing is known about the file then. A damaged file
        that still holds records keeps what is valid in it. A file cut short
        gives the objects in front of the cut, and the bank's end tag is put
        after what was read, so that the image written back is a closed bank.
        Types without a factory image leave the bank untouched and give absent. */
    static FileUse loadBank (ObjectBank& bank, int objectType, const juce::File& dataFile);

    /** The largest data file taken: bank offsets are ints, and the biggest real
        bank is about 11 MB. */
    static constexpr juce::int64 maximumFileSize = 256 * 1024 * 1024;
};
