#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "MIDI_Engine/MidiCntrState.h"
#include "MIDI_Engine/ZB_MidiClock.h"

/** The root object of the running program: owns the MIDI engine (and through it
    the program bank) and is at the same time a complete audio processor of the
    kind a plug-in host loads. The application opens no audio device; it only
    uses the program, state and parameter-edit operations. */
class MivaroAudioProcessor : public juce::AudioProcessor,
                             public juce::ChangeBroadcaster
{
public:
    //==============================================================================
    /** Builds the engine on the default MIDI backend, then fills the program
        bank from the default bank file or the factory programs. */
    MivaroAudioProcessor();

    /** The same on the given MIDI backend (tests use a fake one); with held
        writes the engine only reads the data folder until the window takes
        it (MidiCntrState::startWriting), and saves nothing if none does. */
    explicit MivaroAudioProcessor (std::shared_ptr<MidiPortBackend> backend,
                                   MidiCntrState::Writes writes = MidiCntrState::Writes::atOnce);

    ~MivaroAudioProcessor() override;

    //==============================================================================
    /** Changes a row of the engine's parameter map: programs through the
        engine's program path, FX chains replace the channel's chain, every
        other row is stored; then posted for the hub when post is set. */
    void editParameter (int row, int value, bool send, bool passThrough, bool notifyHost, bool post);

    /** 1 program, 2 multi: mutes the instrument's input for 2000 ms, then
        stores and posts row 2305. */
    void setEditMode (int mode);

    /** Sends a just-unpacked program record: the edit mode, in multi mode the
        setup, then the sixteen channel programs; posts the refresh event. */
    void applyLoadedProgram();

    /** Reads the whole file into setStateInformation; false when it does not exist. */
    bool loadBankFromFile (const juce::File& file);

    /** The default bank file in the user's application-data folder. */
    static juce::File getDefaultBankFile();

    void notifyHostOfParameter (int row, int value);

    MidiCntrState& getEngine() noexcept { return engine; }
    const ZB_MidiClock& getMidiClock() const noexcept { return midiClock; }

    /** Saves the settings and user data files and closes the ports, once: the
        application's hub calls it at quit; otherwise the processor's
        destruction does, so a host's editor closing leaves the engine running.
        An engine whose writes were held and never started saves nothing. */
    void shutdownEngine();
    bool isEngineShutDown() const noexcept { return engineShutDown; }

    //==============================================================================
    // Host face
    using juce::AudioProcessor::getParameterName;
    using juce::AudioProcessor::getParameterText;
    using juce::AudioProcessor::processBlock;
    const juce::String getName() const override { return "Tavrenik VST"; }
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return PlugBank::numSlots; }
    int getCurrentProgram() override { return currentProgram; }
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;

    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    int getNumParameters() override;
    const juce::String getParameterName (int index) override;
    float getParameter (int index) override;
    const juce::String getParameterText (int index) override;
    void setParameter (int, float) override {}
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    const juce::String getInputChannelName (int index) const override { return juce::String (index + 1); }
    const juce::String getOutputChannelName (int index) const override { return juce::String (index + 1); }
    bool isInputChannelStereoPair (int) const override { return true; }
    bool isOutputChannelStereoPair (int) const override { return true; }

    void setSampleRate (int rate);
    void exchangeMidiBuffers (juce::MidiBuffer& hostBuffer, int startSample, int numSamples);
    void routeHostMidiMessage (const juce::MidiMessage& message);
    static bool isTrackedController (const juce::MidiMessage& message);

    /** setCurrentProgramStateInformation that says why a chunk was refused
        (PlugBank::programChunkProblem); true when it was applied. */
    bool applyProgramState (const void* data, int sizeInBytes, juce::String& problem);

    bool saveCurrentProgramToFile (const juce::File& file);
    bool loadCurrentProgramFromFile (const juce::File& file);
    bool saveBankToFile (const juce::File& file);

    /** A host's change of a row: stored, and for most kinds sent with the
        user's send delay and posted; bank and number rows go out as the whole
        program or setup number. A row outside the map changes nothing. */
    void applyHostParameterChange (int row, int value);

    /** Tells the host of every pending row, in order, and empties the lists;
        only for the panel registered in the engine for host notifications. */
    void flushHostNotifications (juce::ChangeBroadcaster* source);

    //==============================================================================
    int parameterCount = 0;
    juce::AudioPlayHead::CurrentPositionInfo lastPosInfo;
    int editorWidth = 1028;
    int editorHeight = 730;

    /** The sample rate's code as the engine keeps it. */
    static int rateCodeFor (int rate) noexcept;

private:
    //==============================================================================
    void initialise();
    float normalisedValue (int row) const;
    float normalisedValue (int row, int value) const;

    MidiCntrState engine;
    ZB_MidiClock midiClock;
    juce::MidiBuffer clockBuffer;
    juce::CriticalSection midiLock;
    int currentProgram = 0;
    bool engineShutDown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MivaroAudioProcessor)
};

/** The factory a plug-in host would call; the application does not use it. */
juce::AudioProcessor* createMivaroPluginFilter();
