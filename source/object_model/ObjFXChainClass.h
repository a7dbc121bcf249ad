#pragma once

#include "object_model/ObjectBank.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <unordered_map>

/** The local FX chains (object type 156): a chain's effects and where its
    description segment lies, the effect categories of every chain, and the
    hooks for chains the instrument sends (which are not kept).

    A chain image: name (0-19), effect records, four zero bytes, then the base
    byte 0x14; base + 349 holds the effect count and the effect entries follow
    from base + 350 (id, 4 bytes, parameter count p, p 16-bit values), then the
    description segment.

    The parse results are scratch state that each parse overwrites. A parse runs
    on the message thread or, when the instrument's master object makes the
    channels adopt their programs, on the MIDI input thread; hold getLock()
    around a parse and the reading of its results. */
class ObjFXChainClass : public juce::Component,
                        public juce::ChangeBroadcaster
{
public:
    static constexpr int objectType = ObjectType::fxChain;
    static constexpr int lastChainNumber = 8192;
    static constexpr int numCategories = 17;
    /** Chains from this number on are never categorised. */
    static constexpr int categorisedChainLimit = 8120;
    static constexpr int numAlgorithmCodes = 1501;

    ObjFXChainClass();
    ~ObjFXChainClass() override;

    const juce::CriticalSection& getLock() const noexcept { return lock; }

    //==============================================================================
    /** The base of chain n (the 0x14 behind two zero bytes, searched from byte 20
        to 59), or -1 when the chain is not valid or has none. */
    int findChainBase (int n) const;

    /** Fills the effect count, entry positions, effect ids, entry sizes and the
        description start of chain n. A chain without base, or whose entries do
        not lie inside it, has no effects and description start 0. */
    void parseChain (int n);

    /** The walk of parseChain keeping only the count, the ids and the start. */
    void readFxIds (int n);

    /** Length of the description segment at the description start of the chain
        parsed last (parseChain (n) comes first); 4 for an empty one. */
    int getDescriptionSegmentLength (int n) const;
    int getDescriptionSegmentLength (int n, int midiChannel) const;

    /** The engine's extraction in one step under the lock: the description
        segment of chain n, empty when the chain has no base or the segment does
        not lie inside the chain. Leaves the parse results as parseChain (n)
        does. */
    juce::MemoryBlock copyDescriptionSegment (int n);

    int getEffectCount() const;
    juce::Array<int> getEntryPositions() const;
    juce::Array<int> getEffectIds() const;
    juce::Array<int> getEntrySizes() const;
    int getDescriptionStart() const;

    //==============================================================================
    /** The four-character code of FX algorithm a, blanks included; four blanks
        for an id outside the table. */
    static juce::String getAlgorithmCode (int algorithmId);

    /** The algorithm code table as compiled into the program: 1501 codes of four
        characters, id a at bytes 4a to 4a + 3. */
    static const juce::MemoryBlock& getAlgorithmCodeTable();

    /** The categories (1 Reverb to 17 EQ) an algorithm code names; none for a
        code outside the table. */
    static juce::Array<int> getCategoriesOfCode (const juce::String& code);

    /** Sorts the bank's chains into the category lists; again only once the
        bank has changed (chains received or loaded since). */
    void categorizeChains();

    /** A copy of a category's chain numbers ("Reverb" ... "EQ", exact); empty for
        any other name. */
    juce::Array<int> getChainsInCategory (const juce::String& categoryName);

    //==============================================================================
    /** Hooks for a received whole chain and a received chain part; a received
        chain is not kept. Both return 0. */
    int takeChainReply (const juce::MemoryBlock& message, int length, int midiChannel);
    int takeChainPartReply (const juce::MemoryBlock& message, int length, int midiChannel);

    /** The bank's offset of chain n (-1 when not valid); 0 for n below 1. */
    int findChainOffset (int n) const;

    ObjectBank bank;

private:
    /** What parsing a chain leaves for the getters. */
    struct Parse
    {
        int effectCount = 0;
        juce::Array<int> entryPositions, effectIds, entrySizes;
        int descriptionStart = 0;

        /** Copies into target, whose arrays keep their storage. */
        void copyTo (Parse& target) const;
    };

    /** A chain's parse and description segment, as copyDescriptionSegment
        leaves and gives them. */
    struct ParsedChain
    {
        Parse parse;
        juce::MemoryBlock segment;
    };

    void walkChain (int n, bool keepPositions);
    void clearParse();
    juce::MemoryBlock copyParsedDescriptionSegment (int n) const;

    juce::CriticalSection lock;
    juce::int64 categorisedAtChange = -1; // the bank's change count the lists were sorted at
    juce::Array<int> categoryLists[numCategories];
    Parse parse; // of the chain parsed last

    // Every program load asks for its three chains' segments; the bank seldom
    // changes, so each valid chain is parsed once per change count.
    std::unordered_map<int, ParsedChain> parsedChains;
    juce::int64 parsedAtChange = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ObjFXChainClass)
};
