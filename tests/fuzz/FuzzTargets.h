#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class MivaroAudioProcessor;
class MidiCntrState;
class LibPreview;

/** The target functions (see FuzzTarget.h) and what they share. */
namespace fuzz
{
void fuzzMidiInput (const juce::uint8* data, size_t size);
void fuzzHostMidi (const juce::uint8* data, size_t size);
void fuzzHostParameters (const juce::uint8* data, size_t size);
void fuzzProcessorState (const juce::uint8* data, size_t size);
void fuzzObjectReplies (const juce::uint8* data, size_t size);
void fuzzBankFile (const juce::uint8* data, size_t size);
void fuzzSettingsFile (const juce::uint8* data, size_t size);
void fuzzFavouritesFile (const juce::uint8* data, size_t size);
void fuzzPortNames (const juce::uint8* data, size_t size);
void fuzzLibraryFile (const juce::uint8* data, size_t size);
void fuzzPresetBankFile (const juce::uint8* data, size_t size);

/** One processor (with its engine) on a fake MIDI backend, built on first use
    and kept between inputs: building it loads every bank. */
MivaroAudioProcessor& sharedProcessor();
MidiCntrState& sharedEngine();
void releaseSharedProcessor();

/** The bank holders the bank file target keeps between inputs. */
void releaseBankFileHolders();

/** One preview panel, kept between inputs as the library panel keeps its own:
    building one loads its skin images. */
LibPreview& sharedPreview();
void releaseSharedPreview();

/** One of the types with a bank, by a byte of the input. */
int bankTypeOf (int byte);

/** Empties the engine's queues and ends a mute an input may have started
    (no message loop runs to end it). */
void settleEngine (MidiCntrState& engine);
} // namespace fuzz
