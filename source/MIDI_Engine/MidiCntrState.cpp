#include "MIDI_Engine/MidiCntrState.h"

#include "librarian/FileMan.h"
#include "object_model/FactoryBanks.h"
#include "object_model/ObjectImage.h"
#include "object_model/ProgramLayout.h"
#include "parameter_display/ParDes.h"
#include "widgets/EngineHooks.h"

namespace
{
const ChannelParamMap::NameTables& nameTables()
{
    static const ChannelParamMap::NameTables tables { [] (int id)
                                                      { return ParDes::channelParamName (id); },
                                                      [] (int id)
                                                      { return ParDes::globalParamName (id); } };
    return tables;
}

constexpr int statusDeviceOffline = 4 << 24;

// Everything queued, leaving the queue empty. It keeps its storage, which
// would otherwise grow again step by step with the next events, unless a
// backlog made it large (storage only grows with the count).
template <typename Word>
juce::Array<Word> takeAll (juce::Array<Word>& queue)
{
    constexpr int keptCapacity = 1024;
    juce::Array<Word> taken;

    if (queue.isEmpty())
        return taken;

    if (queue.size() > keptCapacity)
    {
        taken.swapWith (queue);
        return taken;
    }

    taken.addArray (queue);
    queue.clearQuick();
    return taken;
}
} // namespace

//==============================================================================
MidiCntrState::MidiCntrState() : MidiCntrState (nullptr) {}

MidiCntrState::MidiCntrState (std::shared_ptr<MidiPortBackend> backend, Writes writes)
    : writing (writes == Writes::atOnce), portSelection (*this, std::move (backend), &writing)
{
    initialiseEngine();
}

MidiCntrState::~MidiCntrState()
{
    stopTimer();

    // A port object still present goes first, so no input callback reaches a
    // half-destroyed engine.
    portSelection.deletePorts();
}

//==============================================================================
void MidiCntrState::initialiseEngine()
{
    for (auto& note : noteTable)
        note = 0;

    loadedProgram.fill (-1);
    bankSelectLsb.fill (0);
    receivedProgram.fill (0);
    inputProgram.fill (0);

    // Saves a kill cut off leave their temporary files; nothing else removes them.
    if (writing)
        FileMan().removeInterruptedSaves();

    readWriteSettings (0);

    for (int i = 0; i < numAppendedSettingsItems; ++i)
        settings.add ("0");

    if (! isChannelNumberText (settings[42]))
        settings.set (42, "1");

    currentChannel = 1;

    buildChannelParamMap();

    spools.clear();
    spools.add (new Spool_Mem());
    spools.add (new Spool_Mem());

    loadBanks();

    model.setupBank->loadSetupIntoMulti (1, *model.multiEdit);

    for (int channel = 0; channel < ChannelParamMap::numChannels; ++channel)
        loadChannelProgram (1, channel);

    openPortsAndApplySettings();
}

bool MidiCntrState::isChannelNumberText (const juce::String& text)
{
    if (text.isEmpty() || text.length() > 2 || ! text.containsOnly ("0123456789"))
        return false;

    const auto channel = text.getIntValue();
    return channel >= 1 && channel <= 16;
}

void MidiCntrState::openPortsAndApplySettings()
{
    openMidiPorts();
    applyStartupSettings();
}

void MidiCntrState::applyStartupSettings()
{
    applyTimingSettings();

    // What start-up set is set again at the next start: not a change to lose.
    storedSettings = settings;
}

void MidiCntrState::applyTimingSettings()
{
    userDelayMode = 0;

    while (settings.size() < numSettingsItems)
        settings.add ("0");

    if (settings[10] != "333")
    {
        const char* resetItems[] = { "333", "0", "0", "0", "0", "0", "0", "402", "0" };

        for (int i = 0; i < 9; ++i)
            settings.set (10 + i, resetItems[i]);
    }

    sendDelayTable.clear();

    for (int item : { 11, 12, 13, 14, 15, 16, 18 })
        sendDelayTable.add (settings[item].getIntValue());

    userSendDelay = userDelayMode == 1 ? settings[17].getIntValue() : 0;
}

void MidiCntrState::startWriting()
{
    if (writing)
        return;

    writing = true;
    FileMan().removeInterruptedSaves();

    // What the start-up makes of missing files, in its order, as it would
    // find them now: another copy of the program may have made them since.
    const auto settingsFile = FileMan().getSettingsFile();

    if (! unreadSettingsFile && ! FileMan::isExistingFile (settingsFile))
        writeSettingsText (settingsFile, joinSettingsText (defaultSettings()));

    portSelection.makePortFileIfMissing();
}

void MidiCntrState::shutdownEngine()
{
    // The application asks the user about failures before it gets here.
    if (writing)
        saveSessionFiles();

    portSelection.deletePorts();
}

//==============================================================================
void MidiCntrState::goOffLine()
{
    deviceFound = false;
    postEvent (statusDeviceOffline);
}

void MidiCntrState::goOffLineWithoutOutput()
{
    // Told once: an instrument already off-line is not reported again.
    if (! isOutputOpen() && deviceFound.exchange (false))
        postEvent (statusDeviceOffline);
}

void MidiCntrState::sendIdentityRequest()
{
    goOffLine();

    if (auto* ports = getPorts())
    {
        const juce::uint8 request[] = { 0xf0, 0x7e, 0x7f, 0x06, 0x01, 0xf7 };
        ports->sendSysex (juce::MemoryBlock (request, sizeof (request)));
    }
}

void MidiCntrState::muteInputFor (int milliseconds)
{
    if (inputMuted)
        stopTimer();

    inputMuted = true;
    muteEndTime = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    startTimer (milliseconds);
}

void MidiCntrState::timerCallback()
{
    // A timer restarted while the timer thread sleeps may fire early: wait out the rest.
    const auto remaining = (int) std::ceil (muteEndTime - juce::Time::getMillisecondCounterHiRes());

    if (remaining > 0)
    {
        startTimer (remaining);
        return;
    }

    inputMuted = false;
    stopTimer();
}

//==============================================================================
void MidiCntrState::setPort (bool isInput, int index)
{
    portSelection.setPort (isInput, index);

    if (! isInput)
        goOffLineWithoutOutput();
}

void MidiCntrState::openMidiPorts() { portSelection.openMidiPorts(); }
void MidiCntrState::selectInputPort (int index) { portSelection.selectInputPort (index); }
void MidiCntrState::selectOutputPort (int index)
{
    portSelection.selectOutputPort (index);
    goOffLineWithoutOutput();
}

int MidiCntrState::findInputDevice (const juce::String& name) const { return portSelection.findInputDevice (name); }
int MidiCntrState::findOutputDevice (const juce::String& name) const { return portSelection.findOutputDevice (name); }
void MidiCntrState::openInputPort (int index) { portSelection.openInputPort (index); }
void MidiCntrState::closeInputPort()
{
    portSelection.closeInputPort();

    // A SysEx the closed input left unfinished is dropped.
    const juce::ScopedLock sl (sysexLock);
    dropSysexBuffer();
}
void MidiCntrState::openOutputPort (int index)
{
    portSelection.openOutputPort (index);
    goOffLineWithoutOutput();
}

void MidiCntrState::closeOutputPort()
{
    portSelection.closeOutputPort();
    goOffLineWithoutOutput();
}

void MidiCntrState::updatePortFile (int mode) { portSelection.updatePortFile (mode); }
juce::String MidiCntrState::takePortNotice() { return portSelection.takeFileNotice(); }
void MidiCntrState::restorePorts (const juce::StringArray& savedNames) { portSelection.restorePorts (savedNames); }

//==============================================================================
juce::String MidiCntrState::getParameterName (int row) const
{
    return paramMap.getParameterName (row, nameTables());
}

juce::String MidiCntrState::getHostParameterName (int row) const
{
    return paramMap.getHostParameterName (row, nameTables());
}

juce::String MidiCntrState::getParameterValueText (int row, int value) const
{
    return paramMap.getParameterValueText (row, value, [this] (int formatId, int v)
                                           { return model.getParameterValueText (formatId, v); });
}

int MidiCntrState::showParameterValueMenu (int row)
{
    return paramMap.showParameterValueMenu (row, [this] (int formatId, int minimum, int maximum)
                                            { return model.chooseValueFromMenu (formatId, minimum, maximum); });
}

void MidiCntrState::prepareMidiState()
{
    const juce::ScopedLock sl (listenerLock);

    for (auto& note : noteTable)
        note = 0;

    hostMidiOut.clear();
}

void MidiCntrState::releaseMidiState()
{
    prepareMidiState();
}

void MidiCntrState::buildChannelParamMap()
{
    paramMap.build();
    paramMap.cacheFixedHostNames (nameTables());
}

//==============================================================================
void MidiCntrState::loadChannelProgram (int programNumber, int channel)
{
    const juce::ScopedLock sl (modelLock);

    if (programNumber <= 0 || channel < 0 || channel >= ChannelParamMap::numChannels)
        return;

    // The same number again keeps the channel's edits, unless the bank's copy
    // changed since (a receive or a write stored a new one).
    auto stored = model.programBank->getBank().extractObject (programNumber);
    auto& loaded = loadedProgramImages[(size_t) channel];

    if (programNumber == loadedProgram[(size_t) channel] && sameBlock (stored, loaded))
        return;

    loadedProgram[(size_t) channel] = programNumber;
    loaded = std::move (stored);

    // An installed image is the edit object's image byte for byte, so its
    // common fields are read here rather than copied out of the edit object.
    // A program the bank lacks left the edit object empty: its fields read as
    // 0, so no row keeps what the previous program held.
    const auto installed = installProgramImage (channel, loaded);

    // An installed image holds at least its first layer, so every common byte
    // lies inside it.
    static_assert (ProgramLayout::commonStart + ProgramLayout::commonLength <= ProgramLayout::firstLayerByte);
    const auto* common = installed ? static_cast<const juce::uint8*> (loaded.getData()) + ProgramLayout::commonStart : nullptr;
    const auto byteAt = [common] (int k)
    { return common != nullptr ? (int) common[k] : 0; };
    const auto signedByteAt = [&byteAt] (int k)
    { return (int) (juce::int8) byteAt (k); };
    const auto setSlot = [this, channel] (int slot, int value)
    { paramMap.setValue (ChannelParamMap::stripRow (channel, slot), value); };

    setSlot (ChannelParamMap::insertChainSlot, byteAt (84) * 256 + byteAt (85));
    setSlot (ChannelParamMap::aux1ChainSlot, byteAt (96) * 256 + byteAt (97));
    setSlot (ChannelParamMap::aux2ChainSlot, byteAt (108) * 256 + byteAt (109));
    setSlot (ChannelParamMap::insertOutSlot, byteAt (83) & 1);
    setSlot (ChannelParamMap::aux1LevelSlot, byteAt (86) & 0x7f);
    setSlot (ChannelParamMap::aux1OutSlot, byteAt (86) >> 7);
    setSlot (ChannelParamMap::aux2LevelSlot, byteAt (87) & 0x7f);
    setSlot (ChannelParamMap::aux2OutSlot, byteAt (87) >> 7);
    setSlot (ChannelParamMap::panSlot, signedByteAt (58));
    setSlot (ChannelParamMap::levelSlot, signedByteAt (55));
    setSlot (ChannelParamMap::programSlot, programNumber);
    setSlot (ChannelParamMap::programBankSlot, programNumber / 128);
    setSlot (ChannelParamMap::programNumberSlot, programNumber % 128);

    applyChannelFxChains (channel,
                          paramMap.getValue (ChannelParamMap::stripRow (channel, ChannelParamMap::insertChainSlot)),
                          paramMap.getValue (ChannelParamMap::stripRow (channel, ChannelParamMap::aux1ChainSlot)),
                          paramMap.getValue (ChannelParamMap::stripRow (channel, ChannelParamMap::aux2ChainSlot)));
}

void MidiCntrState::copyBankProgramToChannel (int channel, int programNumber)
{
    if (programNumber >= 1)
        installProgramImage (channel, model.programBank->getBank().extractObject (programNumber));
}

bool MidiCntrState::installProgramImage (int channel, const juce::MemoryBlock& image)
{
    if (! juce::isPositiveAndBelow (channel, model.programEdits.size()))
        return false;

    // An empty or malformed image is refused by the edit object.
    auto& edit = *model.programEdits[channel];

    if (edit.setProgramImage (image))
        return true;

    edit.clearProgramImage();
    return false;
}

//==============================================================================
void MidiCntrState::addStateListener (stateListener* listener)
{
    const juce::ScopedLock sl (listenerLock);
    stateListeners.addIfNotAlreadyThere (listener);
}

void MidiCntrState::removeStateListener (stateListener* listener)
{
    const juce::ScopedLock sl (listenerLock);
    stateListeners.removeFirstMatchingValue (listener);
}

void MidiCntrState::postEvent (int word)
{
    {
        const juce::ScopedLock sl (queueLock);
        eventQueue.add (word);
    }

    notifyStateListeners();
}

void MidiCntrState::postParameterEvent (int kind, int row, int value)
{
    const auto word = ((juce::int64) kind << 48) + ((juce::int64) row << 32) + (juce::int64) (juce::uint16) value;

    {
        const juce::ScopedLock sl (queueLock);
        parameterEventQueue.add (word);
    }

    notifyStateListeners();
}

void MidiCntrState::postMidiEvent (int status, int channel, int data1, int data2)
{
    postEvent ((int) (((juce::uint32) status << 24) + ((juce::uint32) (juce::uint8) channel << 16)
                      + ((juce::uint32) (juce::uint8) data1 << 8) + (juce::uint32) data2));
}

void MidiCntrState::notifyStateListeners()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();

    if (mm != nullptr && ! mm->isThisTheMessageThread())
    {
        ++listenerNotifier.pending;
        listenerNotifier.triggerAsyncUpdate();
        return;
    }

    notifyListenersNow();
}

void MidiCntrState::notifyListenersNow()
{
    // Called under the lock, so a listener that removes itself is never called afterwards.
    const juce::ScopedLock sl (listenerLock);

    for (int i = stateListeners.size(); --i >= 0;)
        stateListeners.getUnchecked (i)->stateChanged();
}

juce::Array<int> MidiCntrState::takeStatusEvents()
{
    const juce::ScopedLock sl (queueLock);
    return takeAll (eventQueue);
}

juce::Array<juce::int64> MidiCntrState::takeParameterEvents()
{
    const juce::ScopedLock sl (queueLock);
    return takeAll (parameterEventQueue);
}

//==============================================================================
juce::String MidiCntrState::getDeviceName() const
{
    const juce::ScopedLock sl (deviceNameLock);
    return deviceName;
}

void MidiCntrState::setDeviceName (const juce::String& name)
{
    const juce::ScopedLock sl (deviceNameLock);
    deviceName = name;
}
