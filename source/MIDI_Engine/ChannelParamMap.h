#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

/** The engine's flat table of the values the system addresses by row number:
    sixteen mixer-strip rows per channel, the 128 MIDI controllers per channel
    and ten global values.

    The numbering is fixed and every user computes row numbers from it:
      rows    0..255   strip rows       channel * 16 + slot
      rows  256..2303  controller rows  256 + channel * 128 + controller
      rows 2304..2313  global rows      2304 + slot

    The map is kept as parallel columns indexed by row. It is empty until
    build() runs (once, at start-up, before any MIDI port opens); after that the
    structure never changes and only the values, and the names of controller
    rows, are written - from the message thread and the MIDI input thread. Both
    are safe to write and read from either thread.

    A row number outside 0..2313 (or any row before the build) reads as 0 in
    every numeric field and as an empty name; writes to it are refused.

    The map knows no other subsystem: parameter names, value texts and the
    value menu come in through the small hooks below, which the engine fills
    from the parameter display and the object-model root. */
class ChannelParamMap
{
public:
    //==============================================================================
    static constexpr int numChannels = 16;
    static constexpr int slotsPerStrip = 16;
    static constexpr int controllersPerChannel = 128;
    static constexpr int numGlobalRows = 10;

    static constexpr int firstStripRow = 0;
    static constexpr int firstControllerRow = firstStripRow + numChannels * slotsPerStrip; // 256
    static constexpr int firstGlobalRow = firstControllerRow + numChannels * controllersPerChannel; // 2304
    static constexpr int numRows = firstGlobalRow + numGlobalRows; // 2314

    /** The family of a row. No row has group 16. */
    enum Group
    {
        stripGroup = 15,
        controllerGroup = 17,
        globalGroup = 19
    };

    /** How a row is set and sent. */
    enum Kind
    {
        kindStoredOnly = 0, // solo, mute
        kindAddressSequence = 1, // the slot's controller sequence
        kindProgram = 2,
        kindSelectedSetup = 3,
        kindSingleController = 4, // no row has it
        kindPlayingMode = 5,
        kindAux1Override = 6,
        kindAux2Override = 7,
        kindAux1OverrideOn = 8,
        kindAux2OverrideOn = 9,
        kindAux1OverrideMod = 10,
        kindAux2OverrideMod = 11,
        kindInsertChain = 12,
        kindAux1Chain = 13,
        kindAux2Chain = 14,
        kindMidiController = 18,
        kindProgramBank = 20,
        kindProgramNumber = 21,
        kindMultiBank = 22,
        kindMultiNumber = 23
    };

    /** Slots of a channel strip. */
    enum StripSlot
    {
        insertChainSlot = 0,
        insertOutSlot,
        fxAllocSlot,
        aux1ChainSlot,
        aux1LevelSlot,
        aux1OutSlot,
        aux2ChainSlot,
        aux2LevelSlot,
        aux2OutSlot,
        panSlot,
        levelSlot,
        programSlot,
        soloSlot,
        muteSlot,
        programBankSlot,
        programNumberSlot
    };

    /** The global rows. */
    enum GlobalRow
    {
        selectedSetupRow = firstGlobalRow,
        playingModeRow,
        aux1OverrideRow,
        aux1OverrideOnRow,
        aux1OverrideModRow,
        aux2OverrideRow,
        aux2OverrideOnRow,
        aux2OverrideModRow,
        multiBankRow,
        multiNumberRow
    };

    /** Entries of the controllers-page row table; the first nine are the
        drawbar controllers, in drawbar order. */
    static constexpr int numControllersPageRows = 27;
    static constexpr int numDrawbarRows = 9;

    /** What the value-menu hook returns when the menu is dismissed. */
    static constexpr int menuDismissed = -1000;

    /** A five-part parameter address a0..a4, each sent as one controller's data. */
    struct ParameterAddress
    {
        juce::uint8 a0 = 0, a1 = 0, a2 = 0, a3 = 0, a4 = 0;

        bool operator== (const ParameterAddress& other) const noexcept
        {
            return a0 == other.a0 && a1 == other.a1 && a2 == other.a2 && a3 == other.a3 && a4 == other.a4;
        }
    };

    /** The edit-mode address; the playing-mode row is sent to it on MIDI
        channel 1 (values 1 and 2 only). */
    static constexpr ParameterAddress playingModeAddress { 12, 0, 0, 0, 11 };

    /** Resolves a name id of the parameter-name tables (strip rows use the
        channel-parameter names, global rows the global-parameter names). */
    using NameLookup = std::function<juce::String (int nameId)>;

    struct NameTables
    {
        NameLookup channelParamName;
        NameLookup globalParamName;
    };

    /** Turns a value into its display text by format id. */
    using ValueTextLookup = std::function<juce::String (int formatId, int value)>;

    /** Lets the user pick a value from minimum..maximum shown by format id;
        returns menuDismissed when the menu is dismissed. */
    using ValueChooser = std::function<int (int formatId, int minimum, int maximum)>;

    //==============================================================================
    ChannelParamMap() = default;

    /** Fills the empty map and the controllers-page table. The map is never
        rebuilt: a second call changes nothing. Call it before any other thread
        can reach the map. */
    void build();

    bool isBuilt() const noexcept { return ! values.empty(); }

    /** The number of rows: the length of the value column (0 before the build). */
    int getNumRows() const noexcept { return (int) values.size(); }

    bool isValidRow (int row) const noexcept { return row >= 0 && row < getNumRows(); }

    //==============================================================================
    /** Row numbers from their parts; -1 when a part is out of range. */
    static int stripRow (int channel, int slot) noexcept;
    static int controllerRow (int channel, int controller) noexcept;
    static int globalRow (int slot) noexcept;

    //==============================================================================
    int getSlot (int row) const noexcept { return readColumn (slots, row); }
    int getKind (int row) const noexcept { return readColumn (kinds, row); }
    int getCode (int row) const noexcept { return readColumn (codes, row); }
    int getGroup (int row) const noexcept { return readColumn (groups, row); }
    int getChannel (int row) const noexcept { return readColumn (channels, row); }
    int getMinimum (int row) const noexcept { return readColumn (minimums, row); }
    int getMaximum (int row) const noexcept { return readColumn (maximums, row); }
    int getFormatId (int row) const noexcept { return readColumn (formatIds, row); }

    struct Range
    {
        int minimum, maximum;
    };

    /** Minimum and maximum with one check of the row (0 and 0 for a row that
        does not exist): a host reads them for every row, again and again. */
    Range getRange (int row) const noexcept
    {
        return isValidRow (row) ? Range { minimums[(size_t) row], maximums[(size_t) row] } : Range { 0, 0 };
    }
    bool isEnabled (int row) const noexcept { return isValidRow (row) && enabled[(size_t) row]; }

    int getValue (int row) const noexcept;

    /** The value brought into the row's range, for arithmetic on values from
        outside (a host, a state chunk) that may hold any int. */
    int clampToRange (int row, int value) const noexcept;

    /** The name column: a decimal name id for strip and global rows, the
        assigned parameter's name (or nothing) for controller rows. */
    juce::String getName (int row) const;

    /** The name column read as a name id (0 for controller rows). */
    int getNameId (int row) const;

    /** Stores a value in the row's own units; nothing is clamped (a program row
        starts below its minimum, assignments store -1). Returns false for a
        row that does not exist. */
    bool setValue (int row, int value) noexcept;

    /** Writes the name of a controller row (the virtual parameter its channel's
        program assigns to it). Other rows keep their names: returns false. */
    bool setControllerName (int row, const juce::String& name);

    /** setControllerName for count controllers of a channel, each taking
        names[controller], in one step: a program load names dozens of rows.
        A channel or controller out of range changes nothing. Returns the
        channel's getControllerNamesRevision() as these writes left it (the
        largest number for a channel out of range or a map not yet built). */
    juce::uint64 setControllerNames (int channel, const int* controllers, int count, const juce::StringArray& names);

    /** Counts the changes to a channel's controller names (0 for a channel
        outside 0-15): the same number again means none changed. */
    juce::uint64 getControllerNamesRevision (int channel) const;

    /** setValue for count controllers of a channel, each taking
        values[controller]; a channel or controller out of range is skipped. */
    void setControllerValues (int channel, const int* controllers, int count, const juce::Array<int>& values) noexcept;

    /** Counts the values written to a channel's controller rows (0 for a
        channel outside 0-15), each after its write. */
    juce::uint64 getControllerValueWrites (int channel) const noexcept;

    //==============================================================================
    /** Display name: strip and global rows by their name id, controller rows by
        their name or "MIDI " and the controller number. Empty for a row that
        does not exist. */
    juce::String getParameterName (int row, const NameTables& names) const;

    /** The display name with " Ch." and the channel number 1..16 appended for
        strip and controller rows, as a plug-in host lists them. */
    juce::String getHostParameterName (int row, const NameTables& names) const;

    /** Makes the host names of the strip and global rows once, from the name
        tables the owner reads them with for the map's life; getHostParameterName
        gives them from then on, whatever tables it is handed. */
    void cacheFixedHostNames (const NameTables& names);

    /** The text of any value for the row, by the row's format id. Empty for a
        row that does not exist. */
    juce::String getParameterValueText (int row, int value, const ValueTextLookup& valueText) const;

    /** Offers every value from the row's minimum to its maximum; menuDismissed
        for a row that does not exist (no menu is shown). */
    int showParameterValueMenu (int row, const ValueChooser& chooser) const;

    //==============================================================================
    /** The address of a strip row that is sent as a controller sequence, by
        its slot; nothing for any other row (slots 2, 5, 8 and 11..15, the
        controller and the global rows). */
    std::optional<ParameterAddress> getRowAddress (int row) const;

    //==============================================================================
    /** The stored program and chains of a channel and the selected setup; 1
        when the stored value is 0 or less (nothing loaded yet). */
    int getChannelProgram (int channel) const noexcept { return atLeastOne (stripRow (channel, programSlot)); }
    int getChannelInsertChain (int channel) const noexcept { return atLeastOne (stripRow (channel, insertChainSlot)); }
    int getChannelAux1Chain (int channel) const noexcept { return atLeastOne (stripRow (channel, aux1ChainSlot)); }
    int getChannelAux2Chain (int channel) const noexcept { return atLeastOne (stripRow (channel, aux2ChainSlot)); }
    int getSelectedSetup() const noexcept { return atLeastOne (selectedSetupRow); }

    //==============================================================================
    /** Row of channel 0 at an entry of the controllers-page table, or -1. */
    int getControllersPageRow (int index) const noexcept;

    /** The same entry for a channel (adds channel * 128), or -1. */
    int getControllersPageRow (int index, int channel) const noexcept;

    int getNumControllersPageRows() const noexcept { return (int) controllersPageRows.size(); }

private:
    //==============================================================================
    juce::String makeHostParameterName (int row, const NameTables& names) const;
    void writeControllerName (int row, const juce::String& name);

    int readColumn (const std::vector<int>& column, int row) const noexcept
    {
        return isValidRow (row) ? column[(size_t) row] : 0;
    }

    int atLeastOne (int row) const noexcept
    {
        const auto v = getValue (row);
        return v <= 0 ? 1 : v;
    }

    std::vector<int> slots, kinds, codes, groups, channels, minimums, maximums;
    std::vector<std::atomic<int>> values;
    std::vector<int> formatIds;
    std::vector<juce::String> names;
    // The host name of every row: a host lists them all again and again. A
    // controller row's is made when first asked after its name was set, the
    // others' once by cacheFixedHostNames.
    mutable std::vector<juce::String> hostNames;
    std::vector<bool> enabled;
    std::vector<int> controllersPageRows;
    // Written under nameLock, read without it.
    std::array<std::atomic<juce::uint64>, numChannels> controllerNameRevisions {};
    std::array<std::atomic<juce::uint64>, numChannels> controllerValueWrites {};

    // Controller names are written by program changes on the MIDI thread.
    // Both name columns are read and written under it.
    juce::CriticalSection nameLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChannelParamMap)
};
