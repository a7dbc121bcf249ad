/*
 * Plug-in processor in front of a MIDI engine. Host parameters are the rows of the engine's
 * channel parameter map, programs and the bank live in engine.plugBank, and audio blocks serve
 * only to carry MIDI to and from the engine. Construction loads the default bank file or the
 * factory programs. Loading a program unpacks it into the map, after which applyLoadedProgram
 * resends the edit mode, the selected setup and each channel's program. editParameter decides, per
 * row kind, whether to store, tell the host, send and post.
 */
#include "processor/MivaroAudioProcessor.h"

#include "MIDI_Engine/ChannelParamMap.h"
#include "librarian/FileMan.h"
#include "processor/MivaroAudioProcessorEditor.h"

namespace
{
// Row numbers and kinds are the channel parameter map's own.
constexpr int editModeRow = ChannelParamMap::playingModeRow;
constexpr int selectedSetupRow = ChannelParamMap::selectedSetupRow;
constexpr int refreshEvent = 0x0B000000;

constexpr int kindChannelProgram = ChannelParamMap::kindProgram;
constexpr int kindSelectedSetup = ChannelParamMap::kindSelectedSetup;
// editParameter treats every kind from kindInsertChain to kindAux2Chain, inclusive, as an FX-chain
// row.
constexpr int kindInsertChain = ChannelParamMap::kindInsertChain;
constexpr int kindAux2Chain = ChannelParamMap::kindAux2Chain;

// A value as a host sees it, 0..1 over the row's range. Hosts read every row
// again and again, so it works on the map alone.
float normalisedIn (const ChannelParamMap& map, int row, int value)
{
    const auto range = map.getRange (row);
    const float minimum = (float) range.minimum;
    const float maximum = (float) range.maximum;

    // A row with no span maps to 0 rather than dividing by zero. Otherwise a 0..127 row at 64
    // gives 64 / 127, about 0.504; values outside the range are not clamped.
    if (maximum <= minimum)
        return 0.0f;

    return ((float) value - minimum) / (maximum - minimum);
}
} // namespace

//==============================================================================
MivaroAudioProcessor::MivaroAudioProcessor() : MivaroAudioProcessor (nullptr) {}

MivaroAudioProcessor::MivaroAudioProcessor (std::shared_ptr<MidiPortBackend> backend, MidiCntrState::Writes writes)
    : engine (std::move (backend), writes)
{
    lastPosInfo.resetToDefault();
    initialise();
}

MivaroAudioProcessor::~MivaroAudioProcessor()
{
    shutdownEngine();
}

void MivaroAudioProcessor::shutdownEngine()
{
    // The flag lets shutdownEngine be called early and again from the destructor while the engine
    // is shut down only once.
    if (engineShutDown)
        return;

    engineShutDown = true;
    engine.shutdownEngine();
}

void MivaroAudioProcessor::initialise()
{
    clockBuffer.ensureSize (2048);
    editorWidth = 1028;
    editorHeight = 730;
    lastPosInfo.resetToDefault();
    setLatencySamples (0);
    // Cached row count that every host parameter call checks its index against; getNumParameters
    // refreshes it.
    parameterCount = engine.getParamMap().getNumRows();

    // Nothing goes to the instrument here: the engine has already selected
    // each channel's program.
    if (! loadBankFromFile (getDefaultBankFile()))
        engine.plugBank.fillFactoryPrograms();
}

juce::File MivaroAudioProcessor::getDefaultBankFile()
{
    return FileMan().getDataFile ("preset bank.v73xx_arrbank");
}

bool MivaroAudioProcessor::loadBankFromFile (const juce::File& file)
{
    // Returns false only for a missing file. A file that exists returns true, with factory
    // programs standing in for content that fails to restore.
    if (! file.existsAsFile())
        return false;

    const auto bytes = MidiCntrState::readFileBytes (file);

    // An empty or damaged file must still leave 64 whole programs.
    if (! engine.plugBank.restoreBankChunk (bytes.getData(), (int) bytes.getSize()))
        engine.plugBank.fillFactoryPrograms();

    return true;
}

//==============================================================================
void MivaroAudioProcessor::editParameter (int row, int value, bool send, bool passThrough, bool notifyHost, bool post)
{
    auto& map = engine.getParamMap();

    if (! map.isValidRow (row))
        return;

    const int kind = map.getKind (row);

    // Program rows go whole to the engine and skip the storing, host notification, sending and
    // posting below.
    if (kind == kindChannelProgram)
    {
        // The engine's program path; a host is never told of a program row.
        engine.setChannelProgram (row, value, send, passThrough, notifyHost, post);
        return;
    }

    // Chain rows also update the engine's chain for the row's channel, then fall through and are
    // stored like any other row.
    if (kind >= kindInsertChain && kind <= kindAux2Chain)
        engine.setChannelFxChain (value, kind, map.getChannel (row));

    // Both branches store and notify, and only the order differs. For the selected-setup row the
    // map already holds the new value while the host is being told; for all other rows it still
    // holds the old one.
    if (kind == kindSelectedSetup)
    {
        map.setValue (row, value);

        if (notifyHost)
            notifyHostOfParameter (row, value);
    }
    else
    {
        if (notifyHost)
            notifyHostOfParameter (row, value);

        map.setValue (row, value);
    }

    if (send)
        engine.sendParameter (row, value, 0, 0.0);

    if (post)
        engine.postParameterEvent (1, row, value);
}

void MivaroAudioProcessor::setEditMode (int mode)
{
    // Every mode switch mutes the input for 2000 ms; a shorter mute first would
    // be replaced at once.
    engine.muteInputFor (2000);
    // The model gets the mode before the row edit, which sends and posts it but does not notify
    // the host.
    engine.model.editMode = mode;
    editParameter (editModeRow, mode, true, false, false, true);
}

void MivaroAudioProcessor::applyLoadedProgram()
{
    auto& map = engine.getParamMap();

    // A stored mode of 0 becomes 1, so a program with no mode loads in mode 1.
    if (map.getValue (editModeRow) == 0)
        map.setValue (editModeRow, 1);

    const int mode = map.getValue (editModeRow);

    // Modes other than 1 and 2 switch nothing, but the channel programs are still resent below.
    if (mode == 1)
    {
        setEditMode (1);
    }
    else if (mode == 2)
    {
        setEditMode (2);
        // Only mode 2 resends the selected setup, and it does so after the mode switch.
        engine.setParameterAndSend (selectedSetupRow, map.getValue (selectedSetupRow), true);
    }

    for (int channel = 0; channel < ChannelParamMap::numChannels; ++channel)
    {
        const int row = ChannelParamMap::stripRow (channel, ChannelParamMap::programSlot);
        engine.setParameterAndSend (row, map.getValue (row), true);
    }

    // Posted once, after every channel's program has been resent.
    engine.postEvent (refreshEvent);
}

float MivaroAudioProcessor::normalisedValue (int row) const
{
    const auto& map = engine.getParamMap();
    return normalisedIn (map, row, map.getValue (row));
}

float MivaroAudioProcessor::normalisedValue (int row, int value) const
{
    return normalisedIn (engine.getParamMap(), row, value);
}

void MivaroAudioProcessor::notifyHostOfParameter (int row, int value)
{
    // Rows beyond the cached count are never reported to the host.
    if (row < 0 || row >= parameterCount)
        return;

    // The host hears the value given, which most edits store only afterwards.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    setParameterNotifyingHost (row, normalisedValue (row, value));
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

//==============================================================================
// Programs and state

void MivaroAudioProcessor::setCurrentProgram (int index)
{
    juce::MemoryBlock record;

    // A slot the bank does not hold changes nothing.
    if (! engine.plugBank.getProgramData (index, record))
        return;

    // The index becomes current as soon as the slot exists, even if unpacking then fails and
    // nothing is applied.
    currentProgram = index;

    if (engine.plugBank.unpackProgram (record, engine.getParamMap()))
        applyLoadedProgram();
}

const juce::String MivaroAudioProcessor::getProgramName (int index)
{
    return engine.plugBank.getProgramName (index);
}

void MivaroAudioProcessor::changeProgramName (int index, const juce::String& newName)
{
    // Out-of-range indices are ignored; renaming a slot also makes it the current program.
    if (index < 0 || index >= PlugBank::numSlots)
        return;

    engine.plugBank.setProgramName (index, newName);
    currentProgram = index;
}

void MivaroAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    engine.plugBank.appendBankChunk (destData);
}

void MivaroAudioProcessor::getCurrentProgramStateInformation (juce::MemoryBlock& destData)
{
    engine.plugBank.appendProgramChunk (destData, engine.getParamMap(), currentProgram);
}

void MivaroAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Factory programs replace the bank only when the chunk is rejected and the bank no longer
    // holds every slot; a rejected chunk over a full bank leaves that bank as it was.
    if (! engine.plugBank.restoreBankChunk (data, sizeInBytes) && ! engine.plugBank.holdsAllSlots())
        engine.plugBank.fillFactoryPrograms();
}

void MivaroAudioProcessor::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    juce::String problem;
    // The host gets no report, so the problem text is discarded.
    applyProgramState (data, sizeInBytes, problem);
}

bool MivaroAudioProcessor::applyProgramState (const void* data, int sizeInBytes, juce::String& problem)
{
    // Checked before restoring, so a malformed chunk leaves the map untouched and says why. A
    // chunk that passes the check but fails to restore returns false with an empty problem.
    problem = PlugBank::programChunkProblem (data, sizeInBytes);

    if (problem.isNotEmpty() || ! engine.plugBank.restoreProgramChunk (data, sizeInBytes, engine.getParamMap()))
        return false;

    applyLoadedProgram();
    return true;
}

bool MivaroAudioProcessor::saveCurrentProgramToFile (const juce::File& file)
{
    juce::MemoryBlock block;
    getCurrentProgramStateInformation (block);
    return MidiCntrState::writeDataFile (block, file);
}

bool MivaroAudioProcessor::saveBankToFile (const juce::File& file)
{
    juce::MemoryBlock block;
    getStateInformation (block);
    return MidiCntrState::writeDataFile (block, file);
}

bool MivaroAudioProcessor::loadCurrentProgramFromFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return false;

    const auto bytes = MidiCntrState::readFileBytes (file);
    setCurrentProgramStateInformation (bytes.getData(), (int) bytes.getSize());
    // Returns true once the file exists, whether or not the chunk was accepted.
    return true;
}

//==============================================================================
// Host parameters

int MivaroAudioProcessor::getNumParameters()
{
    // Refreshed on each call so the bounds checks in the other host calls follow the map's current
    // size.
    parameterCount = engine.getParamMap().getNumRows();
    return parameterCount;
}

const juce::String MivaroAudioProcessor::getParameterName (int index)
{
    if (index < 0 || index >= parameterCount)
        return {};

    return engine.getHostParameterName (index);
}

float MivaroAudioProcessor::getParameter (int index)
{
    if (index < 0 || index >= parameterCount)
        return 0.0f;

    const auto& map = engine.getParamMap();
    return normalisedIn (map, index, map.getValue (index));
}

const juce::String MivaroAudioProcessor::getParameterText (int index)
{
    if (index < 0 || index >= parameterCount)
        return {};

    const auto& map = engine.getParamMap();
    // Rows of format 2102 are combined with the row before: both values are clamped, then this one
    // is added to 128 times the previous one, so 5 after a 2 reads 261. Row 0 has no row before it
    // and is never combined.
    int value = map.getValue (index);

    // A number within its bank is shown as the whole program number; a state
    // chunk may have stored anything, so both parts are clamped first.
    if (map.getFormatId (index) == 2102 && index > 0)
        value = map.clampToRange (index, value) + 128 * map.clampToRange (index - 1, map.getValue (index - 1));

    return engine.getParameterValueText (index, value);
}

//==============================================================================
// Audio callbacks

int MivaroAudioProcessor::rateCodeFor (int rate) noexcept
{
    // Any rate not listed, 44100 included, gets code 0.
    switch (rate)
    {
        case 48000:  return 1;
        case 88200:  return 2;
        case 96000:  return 3;
        case 176400: return 4;
        case 192000: return 5;
        default:     return 0;
    }
}

void MivaroAudioProcessor::setSampleRate (int rate)
{
    engine.sampleRate = (double) rate;
    engine.sampleRateClass = rateCodeFor (rate);
}

void MivaroAudioProcessor::prepareToPlay (double newSampleRate, int samplesPerBlock)
{
    setSampleRate ((int) newSampleRate);
    engine.hostBlockSize = samplesPerBlock;
    setLatencySamples (0);
    midiClock.setClockEnabled (engine.sendMidiClock);
    engine.prepareMidiState();
}

void MivaroAudioProcessor::releaseResources()
{
    midiClock.setClockEnabled (engine.sendMidiClock);
    engine.releaseMidiState();
}

void MivaroAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    const int numSamples = buffer.getNumSamples();

    // The engine's rate follows the processor's on every block, compared in whole hertz, before
    // the MIDI exchange.
    if ((int) getSampleRate() != (int) engine.sampleRate)
        setSampleRate ((int) getSampleRate());

    engine.hostBlockSize = numSamples;
    exchangeMidiBuffers (midiMessages, 0, numSamples);

    // Output channels with no matching input are cleared; the rest of the audio is left as the
    // host passed it.
    for (int i = getTotalNumInputChannels(); i < getTotalNumOutputChannels(); ++i)
        buffer.clear (i, 0, numSamples);

    // Reset on each block, so a field the play head does not supply keeps its default rather than
    // an earlier block's value.
    lastPosInfo.resetToDefault();

    if (auto* head = getPlayHead())
    {
        if (auto position = head->getPosition())
        {
            if (auto bpm = position->getBpm())
                lastPosInfo.bpm = *bpm;
            if (auto signature = position->getTimeSignature())
            {
                lastPosInfo.timeSigNumerator = signature->numerator;
                lastPosInfo.timeSigDenominator = signature->denominator;
            }
            if (auto samples = position->getTimeInSamples())
                lastPosInfo.timeInSamples = *samples;
            if (auto seconds = position->getTimeInSeconds())
                lastPosInfo.timeInSeconds = *seconds;
            if (auto ppq = position->getPpqPosition())
                lastPosInfo.ppqPosition = *ppq;
            lastPosInfo.isPlaying = position->getIsPlaying();
            lastPosInfo.isRecording = position->getIsRecording();
            lastPosInfo.isLooping = position->getIsLooping();
        }
    }
}

void MivaroAudioProcessor::exchangeMidiBuffers (juce::MidiBuffer& hostBuffer, int startSample, int numSamples)
{
    // Held across the whole swap, so routing host input and draining the engine's output happen as
    // one step for other users of midiLock.
    const juce::ScopedLock lock (midiLock);

    for (const auto metadata : hostBuffer)
        routeHostMidiMessage (metadata.getMessage());

    hostBuffer.clear();

    auto& output = engine.hostMidiOut;

    // Engine events are spread over the block by their spacing: the first lands on sample 0 and
    // the last near the end. With events at 0, 500 and 999 in a 512-sample block, the scale is 512
    // / 1000, giving 0, 256 and 511 after clamping. With no samples, the engine's output is
    // dropped.
    if (! output.isEmpty() && numSamples > 0)
    {
        const int first = output.getFirstEventTime();
        const int last = output.getLastEventTime();
        const double scale = (double) numSamples / (double) (last - first + 1);

        for (const auto metadata : output)
        {
            const int position = juce::jlimit (0, numSamples - 1, juce::roundToInt ((metadata.samplePosition - first) * scale));
            hostBuffer.addEvent (metadata.getMessage(), startSample + position);
        }
    }

    output.clear();
}

void MivaroAudioProcessor::routeHostMidiMessage (const juce::MidiMessage& message)
{
    // The host's buffer is outside input, checked as the instrument's input is.
    if (! MidiCntrState::isCompleteChannelMessage (message))
        return;

    const int channel = message.getChannel();

    // Keeps the index within the engine's per-channel arrays, which run from 0 to 15.
    if (channel < 1 || channel > 16)
        return;

    const int index = channel - 1;

    if (message.isAllNotesOff())
    {
        // All 128 entries of the note table are cleared and a note-off is posted for each, whether
        // or not the note was on.
        for (int note = 0; note < 128; ++note)
        {
            engine.noteTable[(size_t) note] = 0;
            engine.postMidiEvent (0x80, index, note, 0);
        }
    }
    else if (message.isController())
    {
        const int controller = message.getControllerNumber();
        const int value = message.getControllerValue();

        // Bank select LSB is stored per channel and still forwarded; the MSB is dropped before
        // posting.
        if (controller == 32)
            engine.bankSelectLsb[(size_t) index] = (juce::uint8) value;
        else if (controller == 0)
            return; // the bank MSB is not kept

        engine.postMidiEvent (0xB0, index, controller, value);
    }
    else if (message.isNoteOn())
    {
        // The note table is indexed by note alone, so a note-on on any channel marks that note.
        engine.noteTable[(size_t) message.getNoteNumber()] = 1;
        engine.postMidiEvent (0x90, index, message.getNoteNumber(), message.getVelocity());
    }
    else if (message.isNoteOff())
    {
        engine.noteTable[(size_t) message.getNoteNumber()] = 0;
        engine.postMidiEvent (0x80, index, message.getNoteNumber(), 0);
    }
    else if (message.isPitchWheel())
    {
        // The pitch-wheel value travels whole, 0 to 16383, in the last field, with 0 in the third.
        engine.postMidiEvent (0xE0, index, 0, message.getPitchWheelValue());
    }
    else if (message.isProgramChange())
    {
        engine.receivedProgram[(size_t) index] = (juce::uint8) message.getProgramChangeNumber();
        // The program goes in the low byte as every program event carries it;
        // the channel as an index like the host's other events.
        engine.postProgramChangeEvent (index, message.getProgramChangeNumber());
    }
}

bool MivaroAudioProcessor::isTrackedController (const juce::MidiMessage& message)
{
    // Any message that is not a controller counts as tracked; among controllers, only numbers 0, 1
    // and 32 do.
    if (! message.isController())
        return true;

    const int controller = message.getControllerNumber();
    return controller == 0 || controller == 1 || controller == 32;
}

juce::AudioProcessorEditor* MivaroAudioProcessor::createEditor()
{
    // Makes a new editor on each call; under JUCE's createEditor contract, the caller owns it.
    return new MivaroAudioProcessorEditor (*this);
}

//==============================================================================
// The factory a plug-in host would call; the application does not use it.
juce::AudioProcessor* createMivaroPluginFilter()
{
    return new MivaroAudioProcessor();
}
