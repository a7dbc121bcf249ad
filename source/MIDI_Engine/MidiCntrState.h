#pragma once

#include "MIDI_Engine/ChannelParamMap.h"
#include "MIDI_Engine/EngineListeners.h"
#include "MIDI_Engine/MidiPortSelection.h"
#include "MIDI_Engine/Spool_Mem.h"
#include "object_model/RZ7Class.h"
#include "object_model/VP_HolderClass.h"
#include "processor/PlugBank.h"
#include "widgets/DovResor.h"
#include "widgets/EventWord.h"
#include "widgets/FeelAndLook.h"

#include <array>
#include <atomic>
#include <limits>
#include <map>
#include <optional>

/** The device-state object: the one object through which every screen reaches
    the instrument, the object model and the persistent settings. Exactly one
    exists, held by the processor; building it runs the whole start-up
    (settings, parameter map, banks, channel programs, MIDI ports), and
    shutdownEngine saves everything and closes the ports.

    Threads: everything runs on the message thread except the MIDI input
    callbacks. What they share with the message thread is atomic (the flags,
    the note table, the map's values) or handed over under a lock (the event
    queues, the device name, the listener list). */
class MidiCntrState : public juce::MidiInputCallback,
                      public juce::Timer,
                      public MIDI_OUTListener
{
public:
    //==============================================================================
    /** When the engine starts writing to the data folder. An engine built
        with held writes only reads until startWriting: a start that ends
        before the window takes the engine (no display) leaves the folder as
        it found it. */
    enum class Writes
    {
        atOnce,
        held
    };

    /** Runs initialiseEngine. With no backend given the ports use
        MidiPortBackend::getDefault(). */
    MidiCntrState();
    explicit MidiCntrState (std::shared_ptr<MidiPortBackend> backend, Writes writes = Writes::atOnce);
    ~MidiCntrState() override;

    //==============================================================================
    // Life cycle

    /** Start-up: settings, parameter map, banks, setup 1, channel programs,
        then the saved ports and the timing settings. Reports nothing. */
    void initialiseEngine();
    void openPortsAndApplySettings();
    void applyStartupSettings();

    /** Items 10..18 are reset unless item 10 reads 333; fills sendDelayTable and userSendDelay. */
    void applyTimingSettings();

    /** For an engine built with held writes, what its start-up left undone,
        in the start-up's order: the interrupted saves removed, a missing
        settings file and port-name file made. From then on it writes as any
        engine. Nothing for an engine that writes already. Message thread. */
    void startWriting();
    bool isWriting() const noexcept { return writing; }

    /** Shut-down: saves the settings and the user data files, then deletes the
        port object (input closed before output). An engine that never started
        writing saves nothing. */
    void shutdownEngine();

    //==============================================================================
    // Device link

    /** Clears deviceFound, posts the off-line event and sends F0 7E 7F 06 01 F7. */
    void sendIdentityRequest();

    /** Ignores all MIDI input for that long; a call during a mute restarts the period. */
    void muteInputFor (int milliseconds);
    void timerCallback() override;

    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    void handlePartialSysexMessage (juce::MidiInput* source, const juce::uint8* messageData, int numBytesSoFar, double timestamp) override;

    /** A note, controller, program-change or pitch-wheel message that holds
        all its data bytes, each below 0x80. Anything else from outside (a
        status byte where data belongs, a short message) must be dropped: its
        values would index the note and channel tables wrongly. */
    static bool isCompleteChannelMessage (const juce::MidiMessage& message) noexcept;

    //==============================================================================
    // Ports (the port selection does the work). Whatever leaves the output
    // closed takes the instrument off-line: nothing reaches it any more.

    void setPort (bool isInput, int index) override;
    void receiveText (const juce::String&) override {}

    void openMidiPorts();
    void selectInputPort (int index);
    void selectOutputPort (int index);
    int findInputDevice (const juce::String& name) const;
    int findOutputDevice (const juce::String& name) const;
    void openInputPort (int index);
    void closeInputPort();
    void openOutputPort (int index);
    void closeOutputPort();
    void updatePortFile (int mode);

    /** The notice about a port-name file that could not be read, once: empty
        when there is none or it was taken already. */
    juce::String takePortNotice();

    /** The port object; null before start-up has opened the ports and after shut-down. */
    MIDI_PORTS_Control* getPorts() const noexcept { return portSelection.getPorts(); }

    /** Whether an output port is open: without one no request reaches the
        instrument, so nothing that waits for its answer should start. */
    bool isOutputOpen() const;

    /** What a run that needs the instrument says at once when no output port
        is open, instead of waiting for an answer that cannot come. */
    static juce::String notConnectedNotice() { return "NOT CONNECTED: no MIDI output port is open."; }

    /** Input, output and third saved port name. */
    const juce::StringArray& getPortNames() const noexcept { return portSelection.getPortNames(); }

    /** Takes these saved names back and opens the ports that carry them, as at
        start-up; the port-name file is not touched. */
    void restorePorts (const juce::StringArray& savedNames);

    //==============================================================================
    // Settings, favourites and data files

    static constexpr int numSettingsItems = 55;
    static constexpr int numAppendedSettingsItems = 32;
    static constexpr int numFavourites = 32;
    static constexpr int favouritesSize = numFavourites * 3;

    /** The items that hold the window's size: written, never read back. */
    static constexpr int windowWidthSettingsItem = 6;
    static constexpr int windowHeightSettingsItem = 7;

    /** Mode 0 loads the settings file, mode 1 saves it. A file that gives no
        settings loads the defaults and leaves a notice to tell; before it is
        first replaced it is kept beside as a ".damaged" copy. A file that is
        there but cannot be opened or read (no permission, a folder of its
        name) loads the defaults too, with a notice that it could not be read;
        it is left as it is for the whole run, nothing written over it. */
    void readWriteSettings (int mode);

    /** Writes the settings file, safely; false (and the old file kept) when it
        could not be written. A file start-up could not read is not written
        (true: the start-up notice told so). */
    bool saveSettingsFile();

    /** Whether the settings hold something the file does not: what start-up
        set counts as stored, the window size does not count. */
    bool hasUnsavedSettings() const;

    /** The notice about a damaged settings file or one that could not be
        read, once: empty when there is none or it was taken already. */
    juce::String takeSettingsNotice();
    void setDefaultSettings();
    static juce::StringArray defaultSettings();

    /** Loads every type's bank from its data file, or the factory bank when
        the file holds none of its objects. Such a file is damaged: a notice
        tells the user, the factory bank is written over it at the next save,
        and before that the file is kept beside as a ".damaged" copy. A file
        cut short (its bytes end before its bank's end, no read failing) is
        handled the same way with what it held in use. A file that is there
        but could not be opened, or any of whose reads failed (no permission,
        a folder of its name, a failing disk), or whose load failed for
        another reason than its bytes (memory running out), has the factory
        bank in use and a notice; it is left as it is for the whole run,
        nothing written over it. */
    void loadBanks();

    /** The notices about bank data files that were damaged, cut short or
        not read, once: empty when there are none or they were taken already. */
    juce::StringArray takeBankNotices();

    /** The items of a settings text, the first maxItems only: loading keeps no
        more, and a damaged file may hold a million. */
    static juce::StringArray splitSettingsText (const juce::String& text, int maxItems = std::numeric_limits<int>::max());
    static juce::String joinSettingsText (const juce::StringArray& items);

    /** The whole text; empty when the file is missing or holds fewer than 6 characters. */
    static juce::String readSettingsText (const juce::File& file);

    /** splitSettingsText (readSettingsText (file), maxItems), without making
        the whole text a string first. */
    static juce::StringArray readSettingsItems (const juce::File& file, int maxItems);

    /** The same of a settings file's bytes. */
    static juce::StringArray settingsItemsOf (const juce::MemoryBlock& bytes, int maxItems);

    /** Replaces the file with the text (UTF-8, line feeds as CR LF). */
    static bool writeSettingsText (const juce::File& file, const juce::String& text);

    /** The favourites file into the block, always 96 bytes: a missing file
        gives 32 empty slots. Every whole entry is taken as the file holds it,
        also a number the banks lack; a file of another size or with an entry
        of neither kind (0 program, 1 setup) is damaged: the slots beyond its
        whole entries are empty, and a notice is left to tell. A file that is
        there but cannot be opened or read leaves every slot empty and a
        notice that it could not be read; it is not written in this run. A
        block with a change not yet written is kept as it is: the file is not
        read. */
    void loadFavourites();

    /** Replaces the favourites file with the block, safely; false (and the old
        file kept) when it could not be written, and the change stays to be
        written at the next save or at quit. A file that loaded damaged is
        first kept beside as a ".damaged" copy. A file that could not be read
        is not written (true: its notice told so). */
    bool saveFavourites();

    /** A favourite was changed in the block and not written since. */
    bool hasUnsavedFavourites() const noexcept;

    /** The notice about a damaged favourites file or one that could not be
        read, once: empty when there is none or it was taken already. */
    juce::String takeFavouritesNotice();

    /** The drum pads' block from "drumpad.settings" in the data folder, ready
        for use (the default pads without a usable file); nothing writes it. */
    void loadDrumPadSettings();

    /** A favourite slot: kind 0 program, 1 setup, and its object number (0 = empty).
        A slot the block does not hold reads as an empty program slot. */
    struct Favourite
    {
        int kind = 0;
        int number = 0;
    };

    Favourite getFavourite (int slot) const;

    /** Changes a slot in memory, to be written by saveFavourites; a slot the
        block does not hold is left alone (returns false). */
    bool setFavourite (int slot, int kind, int number);

    /** Writes the user data file of every bank changed in this session (since
        it was loaded or last written), so a second running copy that changed
        nothing never writes its start-up banks over what another one stored.
        A file start-up could not read is not written (nor counted as failed:
        the start-up notice told so). Returns the names of the files that
        could not be written. */
    juce::StringArray saveUserDataFiles();

    /** The settings file, favourites and port names not yet written and the
        changed banks, as at shut-down; returns the names of the files that could not be
        written (their old files stay). */
    juce::StringArray saveSessionFiles();

    /** Gives up the bank, favourite and port-name changes that could not be
        written: the shut-down does not try them again. */
    void abandonUnsavedChanges();

    /** Replaces the file with the block, safely (FileMan::replaceFileWith);
        false when the old file had to be kept. */
    static bool writeDataFile (const juce::MemoryBlock& block, const juce::File& file);
    static bool writeFileBytes (const juce::File& file, const juce::MemoryBlock& block);

    /** The whole file; empty when it is missing or cannot be read. */
    static juce::MemoryBlock readFileBytes (const juce::File& file);

    //==============================================================================
    // Names and small operations

    /** The build's version followed by " - 0 0 0"; the about panel shows it
        and a new settings file starts with it. */
    static juce::String getVersionText();

    /** The row's name as the screens show it, and as a plug-in host lists it. */
    juce::String getParameterName (int row) const;
    juce::String getHostParameterName (int row) const;

    juce::String getParameterValueText (int row, int value) const;
    int showParameterValueMenu (int row);

    static int getAppBarHeight() noexcept { return 64; }
    void keyPlayCallback (int, int) {}
    void prepareMidiState();
    void releaseMidiState();

    int getChannelIndex() const noexcept { return currentChannel - 1; }
    void setChannelIndex (int index) noexcept { currentChannel = index + 1; }

    void buildChannelParamMap();

    //==============================================================================
    // Channel programs

    /** Loads a stored program into a channel's edit object and sets the
        channel's strip rows from it. Nothing for a number of 0 or less, or for
        the number the channel holds already while the bank's copy is the one
        loaded. A program the bank lacks leaves the channel empty, not with the
        previous program's data. */
    void loadChannelProgram (int programNumber, int channel);

    /** The channel's edit object takes the stored program, or is emptied when
        the bank holds no usable program of that number (1 and up). */
    void copyBankProgramToChannel (int channel, int programNumber);

    /** Whether a program number from the instrument fits the local bank. */
    static bool isStorableProgramNumber (int programNumber) noexcept
    {
        return programNumber >= 1 && programNumber <= ObjProgramBankClass::lastProgramNumber;
    }
    ChannelParamMap& getParamMap() noexcept { return paramMap; }
    const ChannelParamMap& getParamMap() const noexcept { return paramMap; }

    //==============================================================================
    // Event queues to the user interface

    void addStateListener (stateListener* listener);
    void removeStateListener (stateListener* listener);

    /** Queues a status word, then tells every listener, the last added first. */
    void postEvent (int word);
    void postParameterEvent (int kind, int row, int value);
    void postMidiEvent (int status, int channel, int data1, int data2);

    /** Takes everything queued so far, leaving the queue empty (message thread). */
    juce::Array<int> takeStatusEvents();
    juce::Array<juce::int64> takeParameterEvents();

    static int eventKind (EventWord w) noexcept { return EventWords::eventKind (w); }
    static juce::int64 eventKindRaw (EventWord w) noexcept { return (juce::int64) (w >> 48); }
    static int eventIndex (EventWord w) noexcept { return EventWords::eventIndex (w); }
    static int eventContext (EventWord w) noexcept { return EventWords::eventContext (w); }
    static int eventChannel (EventWord w) noexcept { return EventWords::eventChannel (w); }
    static int eventValue (EventWord w) noexcept { return EventWords::eventValue (w); }

    //==============================================================================
    juce::String getDeviceName() const;
    void setDeviceName (const juce::String& name);

    //==============================================================================
    // State the screens read and write directly (members in construction order).

    DovResor skinImages;
    juce::uint8 arpTargetKind = 1;
    juce::uint8 arpTargetIndex = 0;
    juce::MemoryBlock favourites;
    juce::MemoryBlock drumPadBlock;
    bool mouseKeyHeld = false;
    bool touchMode = false;
    double sampleRate = 44100.0;
    int hostBlockSize = 0;
    int userSendDelay = 0;
    juce::Array<int> sendDelayTable;
    int sampleRateClass = 0;
    bool aboutShown = false;
    int userDelayMode = 0;
    bool sendMidiClock = false;
    int currentChannel = 1;
    bool keyboardVisible = false;
    std::atomic<bool> transferRunning { false };
    std::atomic<bool> inputMuted { false };
    int currentHostProgram = 0;
    int keyboardOctave = 3;
    juce::StringArray settings;
    int currentScreenId = 0;
    int previousScreenId = 0;

    std::array<juce::uint8, 16> bankSelectLsb {};
    std::array<juce::uint8, 16> receivedProgram {};
    std::array<juce::uint16, 16> inputProgram {};
    std::array<std::atomic<int>, 6> lastParameterAddress {};
    VP_HolderClass vpHolder;
    // updateControllerAssignments' rows and, per channel, its columns and what
    // its last rebuild of the channel read; under the model lock.
    struct ChannelAssignments
    {
        juce::Array<int> values;
        juce::StringArray names;
        std::array<int, ChannelParamMap::controllersPerChannel> named {};
        int numNamed = 0;
        juce::uint64 tableStamp = 0; // no table has stamp 0
        juce::uint64 holderRevision = 0;
        juce::uint64 namesRevision = 0;
        // The map's count of value writes to the channel's controller rows when
        // its rows held only what the rebuild wrote; unknownWrites when another
        // writer came in between.
        static constexpr auto unknownWrites = std::numeric_limits<juce::uint64>::max();
        juce::uint64 valueWrites = unknownWrites;
    };
    std::array<ChannelAssignments, ChannelParamMap::numChannels> channelAssignments;
    std::vector<VirtualParamTable::Assignment> assignmentRows;
    std::array<int, 16> loadedProgram {};
    RZ7Class model;

    PlugBank plugBank;
    FeelAndLook feelAndLook;
    std::atomic<bool> portScanRunning { false };
    std::atomic<bool> deviceFound { false };
    int selectedFavourite = 0;
    // The SysEx being put together from its pieces, under sysexLock.
    std::vector<juce::uint8> sysexBuffer;
    juce::MidiBuffer hostMidiOut;
    std::array<std::atomic<juce::uint8>, 128> noteTable {};

    /** Created at start-up and kept; nothing is spooled through them. */
    juce::OwnedArray<Spool_Mem> spools;

    // A plug-in host's lists: texts and numbers it is shown, and the rows and
    // values waiting to be reported to it once the panel registered here for
    // host notifications asks. Nothing in the program itself fills them.
    juce::StringArray hostTextList;
    juce::Array<int> hostNumberList;
    juce::Array<int> pendingHostRows;
    juce::Array<int> pendingHostValues;
    juce::ChangeBroadcaster* hostNotificationPanel = nullptr;

    //==============================================================================
    // Sending

    /** Seven (channel index, controller, data) triples: the parameter
        controller sequence CC 110..114 = a0..a4, CC 118/119 = value + 8192. */
    using ControllerTriples = std::array<juce::uint8, 21>;

    /** What the sequence's two 7-bit halves carry; values beyond are clamped. */
    static constexpr int lowestSequenceValue = -8192;
    static constexpr int highestSequenceValue = 8191;

    /** The sequence for an address and value; remembers the channel and the
        address in lastParameterAddress. The value is clamped to what the
        sequence carries, so it is never wrapped into another value. */
    ControllerTriples buildParamAddressSequence (int channel, int a0, int a1, int a2, int a3, int a4, int value);

    /** The sequence for a channel-strip row that is sent by address; nothing
        for any other row. */
    std::optional<ControllerTriples> mapRowToAddress (int channel, int row, int value);

    /** The sequence for a strip row whose value is a field of a program byte it
        shares with others (the output switches, the send levels): the field is
        written into the channel's program and the whole merged byte is sent.
        Nothing for any other slot. */
    std::optional<ControllerTriples> mapSharedStripByte (int channel, int slot, int value);

    /** Sends one row of the parameter map by its kind: controller sequence,
        program or setup select, the playing mode, or one controller. The map
        is not changed. A delay above 0 schedules the messages that long ahead. */
    void sendParameter (int row, int value, int delayMilliseconds = 0, double samplesPerSecond = 0.0);

    /** A parameter control's edit: with a target, the local echo first writes
        the edit into the channel's program and decides the value sent; then
        the sequence goes out on MIDI channel channel + 1. The page is unused. */
    void sendParameterAddress (int target, int a0, int page, int channel, int a1, int a2, int a3, int a4, int value);

    /** The sequence without the local echo. */
    void sendParameterAddressDirect (int channel, int a0, int a1, int a2, int a3, int a4, int value);

    /** Writes an edit into the channel's program edit object where the address
        has a local field, and returns the value to send. */
    int applyParameterLocally (int target, int channel, int a0, int a1, int a2, int a3, int a4, int value);

    /** Nine controllers on channel + 1: CC 115 command, 111 c1, 112 c2, then
        w1..w3 + 8192 in halves on 113/114, 116/117, 118/119 (zone commands). */
    void sendCommandControllers (int channel, int command, int c1, int c2, int w1, int w2, int w3);

    /** Row setters: store the value, optionally send the row and post parameter
        event kind 1. flagA and flagB are not used. */
    void setParameter (int row, int value, bool send, bool flagA, bool flagB, bool notify);
    void setChannelProgram (int row, int program, bool send, bool flagA, bool flagB, bool notify);
    void sendSelectedSetup (int setup, bool send, bool flagA, bool flagB, bool notify);
    void setParameterAndSend (int row, int value, bool send);

    /** sendParameter with the user's send delay. */
    void sendParameterDelayed (int row, int value);

    /** Sets the row's value only: nothing is sent or posted. */
    void storeParameterValue (int row, int value);
    void setChannelProgramAndSend (int row, int program, bool send);
    void sendSelectedSetupValue (int setup, bool send);

    /** Installs a chain (kind 12 insert, 13 Aux 1, 14 Aux 2) on a channel
        beside its other two; the row itself is not written. */
    void setChannelFxChain (int chain, int kind, int channel);

    /** Wrappers for the keyboard, wheels and controllers (MIDI channel 1..16). */
    void sendController (int midiChannel, int controller, int value, bool send, bool echo);
    void sendNoteOn (int midiChannel, int note, int velocity, bool send, bool echo);
    void sendNoteOff (int midiChannel, int note, bool send, bool echo);
    void sendPitchWheel (int midiChannel, int value, bool send, bool echo);

    /** Local-echo hooks of the wrappers; the system echoes nothing locally. */
    void echoController (int, int, int) {}
    void echoNoteOn (int, int, int) {}
    void echoNoteOff (int, int) {}
    void echoPitchWheel (int, int) {}

    /** F0 07 46 07 <device id>. */
    juce::MemoryBlock makeSysexHeader() const;

    /** Frames a message built in message-index form (four placeholder bytes,
        the body, F7) as F0 07 46 07 <device id> body F7 and sends it. A
        message that could not travel intact (too short, no final F7, a body
        byte of 0x80 or more) is not sent. No caller loops back. True when
        the message went to an open output. */
    bool sendObjectMessage (const juce::MemoryBlock& message, bool loopback = false);

    /** F0 07 46 07 <device id> 40 <channel> F7, in program mode only. */
    void sendChannelSelect (int channel);

    /** The 31-byte name write; nothing for an id outside 1..16383 or a
        header byte that is not 7-bit. */
    void sendObjectNameWrite (int objectKind, int destinationId, int byte8, int byte9, int byte10, const juce::String& name);

    /** Primes the object protocol for one object and sends Open Object
        (kind 2 program, 11 setup; id 1..16383). */
    void requestObject (int objectKind, int objectId);

    /** Edit-buffer requests (id 0); each sends one 12-byte request and waits
        for nothing. The replies refresh the edit objects. */
    void requestChannelProgram (int channel);   // kind 2 sub-code 4, channel 0-15
    void requestEditMaster();                   // kind 4 sub-code 0
    void requestEditCommon();                   // kind 11 sub-code 0: the setup's common part
    void requestEditZones();                    // kind 11 sub-code 1: the per-zone array block
    void requestEditMultiInfo();                // kind 11 sub-code 51
    void requestZoneImage (int zone);           // kind 11 sub-code 2: the zone's image
    void requestZoneControllerTable (int zone); // kind 11 sub-code 5: the zone's controller table

    /** Everything a zone page needs, in this order: the zone's image and
        controller table, the per-zone arrays, the multi info. */
    void requestZoneData (int zone);

    /** The description, assignment and common segments of a stored program to
        a channel's edit buffer; nothing when any of them cannot be read. */
    void writeBankProgram (int programNumber, int channel);

    /** The description segment of program n, for n of 0 or below only. */
    void sendProgramInfoSegment (int programNumber, int channel, int endByte);

    /** Stores a zone into the setup edit buffer (keeping the zone's channel)
        and sends it as the buffer now holds it. A zone the setup does not
        have, an image that is no zone record, or no open output changes
        nothing and is false: the buffer and the instrument change together. */
    bool sendMultiZone (const juce::MemoryBlock& zoneImage, int zoneIndex);

    /** 16 name characters (padded with spaces, the rest cut) and two zeros. */
    static juce::MemoryBlock encodeNameField (const juce::String& name);

    /** The code a one-character text is sent as; 32 for anything else. */
    static int getNameCharacterCode (const juce::String& character);

    static constexpr int nameFieldSize = 18;
    static constexpr int nameWriteSize = 31;

    //==============================================================================
    // Input, events and channels

    /** Dispatches one complete SysEx message (F0 at index 0): identity messages,
        the instrument's object messages; anything else is ignored. */
    void handleSysexMessage (const juce::MemoryBlock& bytes);

    void handleIncomingNote (const juce::MidiMessage& message);
    void handleIncomingController (const juce::MidiMessage& message);
    void handleIncomingProgramChange (const juce::MidiMessage& message);
    void handleIncomingPitchWheel (const juce::MidiMessage& message);

    /** Stores an incoming controller value in its controller row; a changed
        value posts a parameter event. CC 0 and CC 32 are ignored. */
    void storeIncomingController (int channel, int controller, int value);

    /** Sets the channel's program row from the input; nothing is sent. A
        number the local bank cannot hold is refused. */
    void updateChannelProgram (int channel, int programNumber);

    /** For the instrument's own identity reply: names it, marks it found and
        announces it on-line (true). Another device of the maker is only
        named, while the instrument has not answered (false); anything else
        changes nothing (false). */
    bool identifyDevice (const juce::MemoryBlock& bytes);

    /** The device name an identity reply gives, or an empty text when it
        names no family we know; found is set for the target instrument. */
    static juce::String deviceNameFromIdentity (const juce::MemoryBlock& bytes, bool& found);

    /** A whole identity reply of the instrument's maker. */
    static bool isMakersIdentityReply (const juce::MemoryBlock& bytes);

    /** A whole identity reply of the instrument: maker 07, family low byte 46,
        member low byte 07, whatever the high bytes of a variant hold. */
    static bool isInstrumentIdentity (const juce::MemoryBlock& bytes);
    static constexpr int identityReplySize = 15;

    /** Every channel takes the program the master object holds for it. */
    void adoptChannelPrograms();

    /** Status events for a controller (below 128) and a program (below 128). */
    void postControllerEvent (int channel, int controller, int value);
    void postProgramChangeEvent (int channel, int programNumber);

    int getChannelProgram (int channel) const noexcept { return paramMap.getChannelProgram (channel); }
    int getChannelInsertChain (int channel) const noexcept { return paramMap.getChannelInsertChain (channel); }
    int getChannelAux1Chain (int channel) const noexcept { return paramMap.getChannelAux1Chain (channel); }
    int getChannelAux2Chain (int channel) const noexcept { return paramMap.getChannelAux2Chain (channel); }
    int getSelectedSetup() const noexcept { return paramMap.getSelectedSetup(); }

    /** Decodes the channel's virtual parameters, installs its three FX chains'
        descriptions and rebuilds its controller assignments. */
    void applyChannelFxChains (int channel, int insertChain, int aux1Chain, int aux2Chain);

    /** The chain's description segment; empty when the chain has none. */
    juce::MemoryBlock extractFxChain (int chain, int channel);

    /** Rebuilds the channel's controller lists from its virtual parameter table;
        each controller is recorded once, 0 and 32 never. */
    void updateControllerAssignments (int channel);
    juce::uint64 valueWritesAfter (int channel, juce::uint64 before, int written) const noexcept;

    void loadSetupIntoMulti (int setupNumber);
    void receiveSetupImage (int, const juce::MemoryBlock&) {}

    /** Makes the channel current and tells the instrument. */
    void selectChannel (int channel);

    /** The device character code of a one-character text; 32 for anything else. */
    static int getCharacterCode (const juce::String& text);
    static int highSevenBits (int v) noexcept { return v / 128; }
    static int lowSevenBits (int v) noexcept { return v % 128; }

    /** Held while the MIDI input changes the object model and while a channel
        loads its program; readers on the message thread that need a consistent
        view take it too. */
    juce::CriticalSection& getModelLock() noexcept { return modelLock; }

    /** A SysEx still growing past this is dropped: no message of the
        instrument is longer. */
    static constexpr int maxSysexSize = 1 << 20;


private:
    /** False when the edit object refused the image and was cleared. */
    bool installProgramImage (int channel, const juce::MemoryBlock& image);

    // What each channel's load took from the bank, to tell a changed copy.
    std::array<juce::MemoryBlock, 16> loadedProgramImages;

    void appendToSysexBuffer (const juce::uint8* data, int size, bool startsMessage);
    void dispatchBufferedSysex (bool requireEnd);

    /** Empties the SysEx buffer (under sysexLock); its storage stays for the
        next message up to this size. */
    void dropSysexBuffer();
    static constexpr size_t keptSysexCapacity = 64 * 1024;

    juce::CriticalSection modelLock;
    juce::CriticalSection sysexLock;

    // Posts from other threads reach the listeners on the message thread, one
    // call per post, so a listener never runs on the MIDI input thread.
    struct ListenerNotifier : public juce::AsyncUpdater
    {
        explicit ListenerNotifier (MidiCntrState& e) : engine (e) {}
        ~ListenerNotifier() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override;

        MidiCntrState& engine;
        std::atomic<int> pending { 0 };
    };

    void notifyListenersNow();
    ListenerNotifier listenerNotifier { *this };

private:
    //==============================================================================
    /** Clears deviceFound and posts the off-line event; the second does so
        when no output port is open and the instrument was on-line. */
    void goOffLine();
    void goOffLineWithoutOutput();

    static bool isChannelNumberText (const juce::String& text);
    void notifyStateListeners();
    /** Every bank counts as written as it stands now. */
    void markBanksWritten();

    double muteEndTime = 0;
    juce::String favouritesNotice;
    bool keepFavouritesFile = false;
    // The favourites file could not be read when it was loaded: never written in this run.
    bool unreadFavouritesFile = false;
    // The block holds a change the favourites file does not.
    bool unsavedFavourites = false;
    juce::String settingsNotice;
    bool keepSettingsFile = false;
    // Start-up could not read the settings file: never written in this run.
    bool unreadSettingsFile = false;
    // Read by the port selection too: the one flag of whether the data folder may be written.
    bool writing = true;
    juce::StringArray bankNotices;
    // The types whose data file is kept beside before it is first replaced.
    juce::Array<int> keepBankFiles;
    // The types whose data file start-up could not read: never written in this run.
    juce::Array<int> unreadBankFiles;
    // The settings as start-up left them or as last written.
    juce::StringArray storedSettings;
    // What this engine last wrote to the settings file.
    juce::String writtenSettingsText;
    // Each bank's change count when it was last loaded or written.
    std::map<int, juce::uint32> writtenBankChanges;
    ChannelParamMap paramMap;
    MidiPortSelection portSelection;

    juce::CriticalSection listenerLock;
    juce::Array<stateListener*> stateListeners;

    juce::CriticalSection queueLock;
    juce::Array<int> eventQueue;
    juce::Array<juce::int64> parameterEventQueue;

    mutable juce::CriticalSection deviceNameLock;
    juce::String deviceName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiCntrState)
};
