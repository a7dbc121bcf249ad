#pragma once

#include "object_model/FactoryBanks.h"
#include "object_model/ObjFXChainClass.h"
#include "object_model/ObjMasterClass.h"
#include "object_model/ObjMultiClass.h"
#include "object_model/ObjMultiInfoClass.h"
#include "object_model/ObjProgramBankClass.h"
#include "object_model/ObjProgramEditClass.h"
#include "object_model/ObjSetupBankClass.h"
#include "object_model/ObjectHolders.h"
#include "parameter_display/ParDes.h"
#include "transfer/FIFO_Class.h"
#include "transfer/SpoolClass.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

class FileMan;

/** The data file of the arpeggiator presets ("V73XX_Arp_Data.dat" in the data
    folder); the system only ever reads it. */
juce::File getArpDataFile (const FileMan& fileMan);

/** The root of the device object model: it owns every bank, the program edit
    object of each MIDI channel, the setup edit buffer, the FX chains, the
    master object, the object-protocol engine and the value-text library.

    The engine holds it by value and reaches the members directly: the edit
    objects by channel index (programEdits[0] is MIDI channel 1), the holders by
    reference. It loads the banks from the user's data files or the factory
    images, answers every parameter value text, builds the parameter-block
    message and decodes the instrument's object replies into the model.

    The reply decoders run on the MIDI input thread; every holder they store
    into takes its own lock and sends its change message asynchronously. */
class RZ7Class : public juce::Component,
                 public juce::ChangeBroadcaster
{
public:
    RZ7Class();
    ~RZ7Class() override;

    //==============================================================================
    // Bank loading

    /** Loads a type's bank from its data file, or from its factory image when
        the file yields no object of the type (missing, empty or garbage),
        cannot be opened or read, or its load fails (memory running out). Any
        type without a data file changes nothing and gives absent. Says what
        was made of the data file. */
    FactoryBanks::FileUse loadFactoryBank (int objectType);

    /** The whole content of one data file; empty when there is nothing to read. */
    juce::MemoryBlock readProgramDataFile();
    juce::MemoryBlock readMultiDataFile();
    juce::MemoryBlock readFxChainDataFile();
    juce::MemoryBlock readMultiInfoDataFile();
    juce::MemoryBlock readSongDataFile();
    juce::MemoryBlock readKeyMapDataFile();
    juce::MemoryBlock readAlgDataFile();
    juce::MemoryBlock readPatIntDataFile();
    juce::MemoryBlock readPatShiftDataFile();
    juce::MemoryBlock readPatVelDataFile();
    juce::MemoryBlock readArpDataFile();

    /** The data file of a bank type (an invalid file for any other type). */
    static juce::File getDataFileOfType (int objectType);

    /** The bank of an object type, nullptr for a type without one. */
    ObjectBank* getBankOfType (int objectType) noexcept;
    const ObjectBank* getBankOfType (int objectType) const noexcept;

    //==============================================================================
    // Value texts

    /** The text shown for a value under a format id. */
    juce::String getParameterValueText (int formatId, int value) const;
    /** The object-name texts of format ids above 2000. */
    juce::String getObjectValueText (int formatId, int value) const;

    struct ValueMenuItem
    {
        int itemId;
        juce::String text;
    };

    // The items the value menu offers for first to last: id value + 1000 and
    // the value text, leaving out values whose text is "*/*".
    juce::Array<ValueMenuItem> getValueMenuItems (int formatId, int firstValue, int lastValue) const;

    /** Shows the values first to last in a modal pop-up menu at the mouse and
        returns the value chosen, or -1000 when the menu is dismissed. */
    int chooseValueFromMenu (int formatId, int firstValue, int lastValue);

    static constexpr int menuItemIdOffset = 1000;
    static constexpr int menuDismissed = -1000;

    /** Shows a menu modally and returns the chosen item id, 0 when dismissed. */
    using MenuRunner = std::function<int (juce::PopupMenu&)>;

    /** Replaces the modal menu (tests answer with it); null restores it. */
    static void setMenuRunner (MenuRunner runner);

    /** Shows a menu modally with the options (the runner, when one is set,
        answers instead) and returns the chosen item id, 0 when dismissed. */
    static int showMenu (juce::PopupMenu& menu, const juce::PopupMenu::Options& options = {});

    //==============================================================================
    // Messages

    /** The parameter-block message: F0 07, two placeholders, kind, id high and
        low, the four header fields, then the payload packed into septets and F7.
        Bytes 2 and 3 of out are left as they were. */
    void buildPackedMessage (int objectId, int messageKind, int channelField, int segmentCode, int zoneField,
                             const juce::MemoryBlock& payload, int endByte, juce::MemoryBlock& out) const;

    /** out = the payload packed into septets, followed by F7 when asked. */
    static void packPayload (const juce::MemoryBlock& payload, juce::MemoryBlock& out, bool appendEnd);

    /** The destination becomes the count bytes of the source from offset on.
        Only bytes inside the source are copied; returns how many were. */
    static int copyBlockRange (const juce::MemoryBlock& source, juce::MemoryBlock& destination, int offset, int count);

    //==============================================================================
    // The instrument's object replies (message-index form: F0 dropped, F7 kept)

    /** Stores a reply into the object it is for; object-protocol messages go to
        the mailbox of the object-protocol engine. A message that fails its
        checks changes nothing. MIDI input thread. */
    void handleObjectMessage (const juce::MemoryBlock& message);

    void storeProgramSegment (const juce::MemoryBlock& message, int channelIndex, int segmentCode, int layerIndex);
    void storeMultiSegment (const juce::MemoryBlock& message, int segmentCode, int zoneIndex);
    void storeMasterSegment (const juce::MemoryBlock& message, int segmentCode);
    void handleFxChainMessage (const juce::MemoryBlock& message, int segmentCode, int zoneIndex);

    /** Segments of a stored program for sending; out stays empty when the bank
        has no such program. */
    void getProgramCommonBlock (int programNumber, juce::MemoryBlock& out, bool withName) const;
    void getProgramDescriptionSegment (int programNumber, juce::MemoryBlock& out, bool withHeader) const;
    void getProgramAssignmentSegment (int programNumber, juce::MemoryBlock& out, bool withHeader) const;

    //==============================================================================
    // Message layout (message-index form)
    static constexpr int headerSize = 11;
    static constexpr int kindIndex = 4;
    static constexpr int idHighIndex = 5;
    static constexpr int idLowIndex = 6;
    static constexpr int channelIndexField = 7;
    static constexpr int segmentIndex = 8;
    static constexpr int zoneIndexField = 9;
    static constexpr int endByteIndex = 10;
    static constexpr int storedObjectChannel = 32;
    static constexpr int objectProtocolKind = 0x5a;
    static constexpr int commandKind = 0x5b;

    static constexpr int layerMessageSize = 376;
    static constexpr int segmentKind2MessageSize = 118;
    static constexpr int setupCommonMessageSize = 84;
    static constexpr int zoneArraysMessageSize = 463;
    static constexpr int setupNameSize = 20;
    static constexpr int numChannels = 16;

    //==============================================================================
    // Members, in the order they are built (see the constructor).

    /** The program being edited on each MIDI channel; index 0 is channel 1. */
    juce::OwnedArray<ObjProgramEditClass> programEdits;
    std::unique_ptr<FIFO_Class> fifo;
    std::unique_ptr<ObjProgramBankClass> programBank;
    /** The setup the setup selector showed last; the WRITE dialog starts from it. */
    std::atomic<int> currentSetupNumber { 1 };
    std::unique_ptr<ObjSetupBankClass> setupBank;
    /** The setup edit buffer. */
    std::unique_ptr<ObjMultiClass> multiEdit;
    std::unique_ptr<ObjFXChainClass> fxChains;
    std::unique_ptr<ObjMasterClass> master;
    ObjKeyMapClass keyMaps;
    ObjArpClass arpPresets;
    ObjPatIntClass intonationTables;
    ObjPatShiftClass shiftPatterns;
    ObjPatVelClass velocityPatterns;
    ObjAlgClass algorithms;
    ObjSampleClass samples;
    ObjSongClass songs;
    ObjMultiInfoClass multiInfo;
    ParDes parDes;
    /** 1 program mode, 2 multi mode; written by the processor's mode change. */
    std::atomic<int> editMode { 1 };
    /** The program number each channel's program editor shows; a channel without
        an entry shows none (the array reads 0). */
    juce::Array<int> shownProgramNumbers;
    /** Segment writes queued for the instrument (nothing fills it yet). */
    SpoolClass spool;

private:
    juce::MemoryBlock readDataFileOfType (int objectType);
    static bool isWellFormedReply (const juce::MemoryBlock& message);
    static juce::MemoryBlock unpackPayloadFrom (const juce::MemoryBlock& message, int offset);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RZ7Class)
};
