/*
 * Holds every parameter row of the instrument as parallel column vectors (slot, kind, code, group,
 * channel, range, format, name, enabled, value), filled once by build in a fixed order: all
 * channel strips, then all channels' MIDI controllers, then the global rows. The row-index helpers
 * find rows by arithmetic on that order, so the appending order in build and the first*Row
 * constants must agree. Values are atomics read and written without a lock, while names and cached
 * host names sit behind nameLock. Per-channel counters of controller value writes and name changes
 * let readers notice changes without comparing contents.
 */
#include "MIDI_Engine/ChannelParamMap.h"

#include <limits>

namespace
{
// The fixed columns of one strip slot; the name id is stored as the row's name text, which
// getNameId later turns back into a number.
struct StripRowPlan
{
    int nameId, kind, code, minimum, maximum, formatId;
};

// One channel strip, in slot order. The chain rows carry name id 216, and the
// code column is only read for controller rows.
const StripRowPlan stripRowPlans[ChannelParamMap::slotsPerStrip] = {
    { 216, ChannelParamMap::kindInsertChain, 84, 0, 8192, 2200 },
    { 201, ChannelParamMap::kindAddressSequence, 83, 0, 1, 778 },
    { 202, ChannelParamMap::kindAddressSequence, 100, 0, 1, 778 },
    { 216, ChannelParamMap::kindAux1Chain, 96, 0, 8192, 2200 },
    { 204, ChannelParamMap::kindAddressSequence, 86, 0, 100, 782 },
    { 205, ChannelParamMap::kindAddressSequence, 95, 0, 1, 778 },
    { 216, ChannelParamMap::kindAux2Chain, 108, 0, 8192, 2200 },
    { 207, ChannelParamMap::kindAddressSequence, 87, 0, 120, 118 },
    { 208, ChannelParamMap::kindAddressSequence, 187, 0, 1, 778 },
    { 209, ChannelParamMap::kindAddressSequence, 58, -64, 64, 107 },
    { 210, ChannelParamMap::kindAddressSequence, 55, -96, 24, 108 },
    { 211, ChannelParamMap::kindProgram, 0, 1, 8191, 2100 },
    { 212, ChannelParamMap::kindStoredOnly, 0, 0, 1, 778 },
    { 213, ChannelParamMap::kindStoredOnly, 0, 0, 1, 778 },
    { 215, ChannelParamMap::kindProgramBank, 0, 0, 31, 744 },
    { 217, ChannelParamMap::kindProgramNumber, 0, 0, 127, 2102 },
};

// Like a strip plan but with a starting value and no code column: every global row gets
// globalRowCode.
struct GlobalRowPlan
{
    int nameId, kind, minimum, maximum, value, formatId;
};

// Rows 2304..2313. Bank comes before number in row order while their name ids
// run the other way (409, 408).
const GlobalRowPlan globalRowPlans[ChannelParamMap::numGlobalRows] = {
    { 410, ChannelParamMap::kindSelectedSetup, 1, 127, 1, 2800 },
    { 400, ChannelParamMap::kindPlayingMode, 1, 2, 1, 400 },
    { 402, ChannelParamMap::kindAux1Override, 1, 2048, 1, 2200 },
    { 403, ChannelParamMap::kindAux1OverrideOn, 0, 1, 0, 778 },
    { 404, ChannelParamMap::kindAux1OverrideMod, 0, 255, 0, 0 },
    { 405, ChannelParamMap::kindAux2Override, 1, 2048, 1, 2200 },
    { 406, ChannelParamMap::kindAux2OverrideOn, 0, 1, 0, 778 },
    { 407, ChannelParamMap::kindAux2OverrideMod, 0, 255, 0, 0 },
    { 409, ChannelParamMap::kindMultiBank, 0, 31, 1, 744 },
    { 408, ChannelParamMap::kindMultiNumber, 0, 127, 1, 2800 },
};

constexpr int globalRowCode = 84;

// The controllers page shows these controllers in this order (73 before 72);
// the first nine are the organ drawbars.
const int controllersPageControllers[ChannelParamMap::numControllersPageRows] = {
    12, 13, 22, 23, 24, 25, 26, 27, 28, 71, 73, 72, 79, 14, 17, 18, 3, 9, 80, 81, 82, 83, 85, 86, 87, 89, 90
};

// Pairs a strip slot with the address it is sent to; getRowAddress finds it by a linear search
// over the table.
struct StripAddress
{
    int slot;
    ChannelParamMap::ParameterAddress address;
};

// Only the strip rows that are sent as a controller sequence have an address;
// slots 2, 5 and 8 are never sent.
const StripAddress stripAddresses[] = {
    { ChannelParamMap::insertChainSlot, { 1, 0, 5, 0, 1 } },
    { ChannelParamMap::insertOutSlot, { 1, 0, 5, 0, 0 } },
    { ChannelParamMap::aux1ChainSlot, { 1, 0, 5, 1, 1 } },
    { ChannelParamMap::aux1LevelSlot, { 1, 0, 5, 0, 2 } },
    { ChannelParamMap::aux2ChainSlot, { 1, 0, 5, 2, 1 } },
    { ChannelParamMap::aux2LevelSlot, { 1, 0, 5, 0, 3 } },
    { ChannelParamMap::panSlot, { 1, 0, 1, 0, 22 } },
    { ChannelParamMap::levelSlot, { 1, 0, 1, 0, 20 } },
};
} // namespace

//==============================================================================
int ChannelParamMap::stripRow (int channel, int slot) noexcept
{
    // Out-of-range channels or slots give -1 rather than a row of a neighbouring channel.
    if (channel < 0 || channel >= numChannels || slot < 0 || slot >= slotsPerStrip)
        return -1;

    // Strips are laid out channel by channel: channel 2, slot 3 is firstStripRow + 2 *
    // slotsPerStrip + 3.
    return firstStripRow + channel * slotsPerStrip + slot;
}

int ChannelParamMap::controllerRow (int channel, int controller) noexcept
{
    if (channel < 0 || channel >= numChannels || controller < 0 || controller >= controllersPerChannel)
        return -1;

    // Same layout as the strips: channel 1, controller 7 is firstControllerRow +
    // controllersPerChannel + 7.
    return firstControllerRow + channel * controllersPerChannel + controller;
}

int ChannelParamMap::globalRow (int slot) noexcept
{
    if (slot < 0 || slot >= numGlobalRows)
        return -1;

    return firstGlobalRow + slot;
}

//==============================================================================
void ChannelParamMap::build()
{
    // A second call returns here, so the columns are never appended twice.
    if (isBuilt())
        return;

    // Starting values are gathered apart because the atomic value column can only be made whole at
    // the end.
    std::vector<int> startValues;

    // Pushes one entry onto each column, so all columns stay the same length and a row's number is
    // its position in them.
    auto appendRow = [this, &startValues] (int slot, int kind, int code, int group, int channel, int minimum, int maximum, int value, int formatId, const juce::String& name, bool isEnabled)
    {
        slots.push_back (slot);
        kinds.push_back (kind);
        codes.push_back (code);
        groups.push_back (group);
        channels.push_back (channel);
        minimums.push_back (minimum);
        maximums.push_back (maximum);
        startValues.push_back (value);
        formatIds.push_back (formatId);
        names.push_back (name);
        enabled.push_back (isEnabled);
    };

    for (int channel = 0; channel < numChannels; ++channel)
    {
        for (int slot = 0; slot < slotsPerStrip; ++slot)
        {
            const auto& plan = stripRowPlans[slot];
            // Every strip row starts at value 0 and enabled, whatever its range; a program row's
            // minimum of 1 is not applied here.
            appendRow (slot, plan.kind, plan.code, stripGroup, channel, plan.minimum, plan.maximum, 0, plan.formatId, juce::String (plan.nameId), true);
        }
    }

    // Controller rows use the controller number as both slot and code, span 0..127, have no name
    // and start disabled.
    for (int channel = 0; channel < numChannels; ++channel)
        for (int controller = 0; controller < controllersPerChannel; ++controller)
            appendRow (controller, kindMidiController, controller, controllerGroup, channel, 0, 127, 0, 0, {}, false);

    // The page rows are stored for channel 0 only; other channels are reached by adding channel *
    // controllersPerChannel.
    for (auto controller : controllersPageControllers)
        controllersPageRows.push_back (firstControllerRow + controller);

    // Enables the drawbar controllers on every channel: the first numDrawbarRows entries of the
    // page list, shifted to each channel's block.
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numDrawbarRows; ++i)
            enabled[(size_t) (controllersPageRows[(size_t) i] + channel * controllersPerChannel)] = true;

    for (int slot = 0; slot < numGlobalRows; ++slot)
    {
        const auto& plan = globalRowPlans[slot];
        // Global rows all belong to channel 0 and start at their plan's value rather than 0.
        appendRow (slot, plan.kind, globalRowCode, globalGroup, 0, plan.minimum, plan.maximum, plan.value, plan.formatId, juce::String (plan.nameId), true);
    }

    jassert ((int) startValues.size() == numRows);

    // Atomics cannot be appended one by one; the column is made whole, once.
    std::vector<std::atomic<int>> column (startValues.size());
    for (size_t i = 0; i < startValues.size(); ++i)
        column[i].store (startValues[i], std::memory_order_relaxed);

    // The finished column replaces the empty one; hostNames gets one empty entry per row, filled
    // later.
    values.swap (column);
    hostNames.resize (names.size());
}

//==============================================================================
int ChannelParamMap::getValue (int row) const noexcept
{
    // An invalid row reads as 0; the acquire load pairs with the release store in setValue.
    return isValidRow (row) ? values[(size_t) row].load (std::memory_order_acquire) : 0;
}

int ChannelParamMap::clampToRange (int row, int value) const noexcept
{
    const auto range = getRange (row);
    // A range whose minimum is above its maximum leaves the value as given; otherwise, say
    // -64..64, a value of 100 comes back as 64.
    return range.minimum <= range.maximum ? juce::jlimit (range.minimum, range.maximum, value) : value;
}

bool ChannelParamMap::setValue (int row, int value) noexcept
{
    if (! isValidRow (row))
        return false;

    // The value is stored without clamping; callers wanting the range use clampToRange first.
    values[(size_t) row].store (value, std::memory_order_release);

    // One comparison for the controller rows (a row below them wraps round).
    if (const auto controllerIndex = (unsigned) (row - firstControllerRow); controllerIndex < (unsigned) (firstGlobalRow - firstControllerRow))
        controllerValueWrites[controllerIndex / (unsigned) controllersPerChannel].fetch_add (1, std::memory_order_acq_rel);

    return true;
}

juce::String ChannelParamMap::getName (int row) const
{
    if (! isValidRow (row))
        return {};

    const juce::ScopedLock sl (nameLock);
    return names[(size_t) row];
}

int ChannelParamMap::getNameId (int row) const
{
    // Controller rows hold free text, not a number, so they report name id 0.
    if (getGroup (row) == controllerGroup)
        return 0;

    return getName (row).getIntValue();
}

bool ChannelParamMap::setControllerName (int row, const juce::String& name)
{
    if (getGroup (row) != controllerGroup)
        return false;

    const juce::ScopedLock sl (nameLock);
    writeControllerName (row, name);
    return true;
}

// Each listed controller takes the name at its own index in newNames, not at its position in the
// list; controllers outside both the channel's range and newNames are skipped. Returns the
// channel's name revision after the writes.
juce::uint64 ChannelParamMap::setControllerNames (int channel, const int* controllers, int count, const juce::StringArray& newNames)
{
    // Nothing written: a number no revision reaches.
    if (channel < 0 || channel >= numChannels || ! isBuilt())
        return std::numeric_limits<juce::uint64>::max();

    const juce::ScopedLock sl (nameLock);

    for (int i = 0; i < count; ++i)
        if (const auto controller = controllers[i]; controller >= 0 && controller < juce::jmin (controllersPerChannel, newNames.size()))
            writeControllerName (controllerRow (channel, controller), newNames.getReference (controller));

    // Read while still holding the lock, so the revision covers the writes made above.
    return controllerNameRevisions[(size_t) channel].load (std::memory_order_relaxed);
}

juce::uint64 ChannelParamMap::getControllerNamesRevision (int channel) const
{
    // Read without the lock: a name written now is as one written after.
    return channel >= 0 && channel < numChannels ? controllerNameRevisions[(size_t) channel].load (std::memory_order_acquire) : 0;
}

// Like setControllerNames, the new value is read at the controller's index in newValues. The
// unsigned cast turns negative controller numbers into large ones, rejecting them in the same
// comparison.
void ChannelParamMap::setControllerValues (int channel, const int* controllers, int count, const juce::Array<int>& newValues) noexcept
{
    if (channel < 0 || channel >= numChannels || ! isBuilt())
        return;

    // Points at the channel's controller 0 row so the controller number indexes it directly.
    auto* rows = values.data() + controllerRow (channel, 0);
    const auto* source = newValues.begin();
    const auto size = juce::jmin (controllersPerChannel, newValues.size());

    juce::uint64 written = 0;

    for (int i = 0; i < count; ++i)
    {
        if (const auto controller = controllers[i]; (unsigned) controller < (unsigned) size)
        {
            rows[controller].store (source[controller], std::memory_order_release);
            ++written;
        }
    }

    // One bump per call by the number of accepted entries; a controller listed twice counts twice,
    // and an empty list adds 0.
    controllerValueWrites[(size_t) channel].fetch_add (written, std::memory_order_acq_rel);
}

juce::uint64 ChannelParamMap::getControllerValueWrites (int channel) const noexcept
{
    return channel >= 0 && channel < numChannels ? controllerValueWrites[(size_t) channel].load (std::memory_order_acquire) : 0;
}

void ChannelParamMap::writeControllerName (int row, const juce::String& name)
{
    // A program change sets every assigned row again, mostly to the very
    // string it holds (the decoded texts are kept between loads): its host
    // name stays. Another string is taken without comparing the texts.
    auto& held = names[(size_t) row];

    // Compares the string buffers, not their text: the same shared string is recognised at once.
    if (held.getCharPointer() == name.getCharPointer())
        return;

    held = name;
    // Clearing the cached host name makes the next getHostParameterName rebuild it from the new
    // name.
    hostNames[(size_t) row] = {};

    // Only controller rows count towards a channel's name revision.
    if (row >= firstControllerRow && row < firstGlobalRow)
        controllerNameRevisions[(size_t) ((row - firstControllerRow) / controllersPerChannel)].fetch_add (1, std::memory_order_acq_rel);
}

//==============================================================================
juce::String ChannelParamMap::getParameterName (int row, const NameTables& tables) const
{
    // Strip and global rows take their text from the given callbacks by name id; a missing
    // callback gives an empty name.
    switch (getGroup (row))
    {
        case stripGroup:
            return tables.channelParamName != nullptr ? tables.channelParamName (getNameId (row)) : juce::String();

        case controllerGroup:
        {
            auto name = getName (row);
            // An unnamed controller is called by its number, e.g. controller 74 gives "MIDI 74".
            return name.isNotEmpty() ? name : "MIDI " + juce::String (getSlot (row));
        }

        case globalGroup:
            return tables.globalParamName != nullptr ? tables.globalParamName (getNameId (row)) : juce::String();

        default:
            return {};
    }
}

juce::String ChannelParamMap::getHostParameterName (int row, const NameTables& tables) const
{
    if (! isValidRow (row))
        return {};

    const juce::ScopedLock sl (nameLock);
    auto& cached = hostNames[(size_t) row];

    // Never empty once made: it ends in the channel. Other rows keep only what
    // cacheFixedHostNames made.
    if (cached.isNotEmpty())
        return cached;

    // A strip or global row not yet cached is built afresh on each call and never stored here.
    if (getGroup (row) != controllerGroup)
        return makeHostParameterName (row, tables);

    // Controller names are cached on first use and dropped again by writeControllerName when the
    // name changes.
    cached = makeHostParameterName (row, tables);
    return cached;
}

// Fills the cache for every strip and global row at once; controller rows are left to be made
// lazily.
void ChannelParamMap::cacheFixedHostNames (const NameTables& tables)
{
    const juce::ScopedLock sl (nameLock);

    for (int row = 0; row < getNumRows(); ++row)
        if (getGroup (row) != controllerGroup)
            hostNames[(size_t) row] = makeHostParameterName (row, tables);
}

juce::String ChannelParamMap::makeHostParameterName (int row, const NameTables& tables) const
{
    auto name = getParameterName (row, tables);
    const auto group = getGroup (row);

    // Channels are shown from 1: a strip row on channel 0 becomes "<name> Ch.1"; global rows get
    // no suffix.
    if (group == stripGroup || group == controllerGroup)
        name << " Ch." << (getChannel (row) + 1);

    return name;
}

juce::String ChannelParamMap::getParameterValueText (int row, int value, const ValueTextLookup& valueText) const
{
    if (! isValidRow (row) || valueText == nullptr)
        return {};

    return valueText (getFormatId (row), value);
}

int ChannelParamMap::showParameterValueMenu (int row, const ValueChooser& chooser) const
{
    // With no valid row or no chooser, the caller gets menuDismissed, as if the menu had been
    // closed.
    if (! isValidRow (row) || chooser == nullptr)
        return menuDismissed;

    // The chooser receives the row's format and range and its answer is returned unchanged.
    return chooser (getFormatId (row), getMinimum (row), getMaximum (row));
}

//==============================================================================
std::optional<ChannelParamMap::ParameterAddress> ChannelParamMap::getRowAddress (int row) const
{
    // Row 2304 is sent as SysEx, so no global row gets an address: handing it
    // the playing-mode address would switch the mode instead of the setup.
    if (getGroup (row) != stripGroup)
        return std::nullopt;

    const auto slot = getSlot (row);

    // Strip slots with no entry in the table, such as the stored-only ones, fall through to no
    // address.
    for (const auto& entry : stripAddresses)
        if (entry.slot == slot)
            return entry.address;

    return std::nullopt;
}

//==============================================================================
int ChannelParamMap::getControllersPageRow (int index) const noexcept
{
    // Indexes past the page list give -1.
    if (index < 0 || index >= getNumControllersPageRows())
        return -1;

    return controllersPageRows[(size_t) index];
}

int ChannelParamMap::getControllersPageRow (int index, int channel) const noexcept
{
    const auto row = getControllersPageRow (index);

    if (row < 0 || channel < 0 || channel >= numChannels)
        return -1;

    // Moves a channel-0 page row to the given channel: index 0 (controller 12) on channel 3 is
    // firstControllerRow + 12 + 3 * controllersPerChannel.
    return row + channel * controllersPerChannel;
}
