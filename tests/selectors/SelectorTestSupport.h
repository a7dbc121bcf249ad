#pragma once

#include <gtest/gtest.h>

#include "MIDI_Engine/MidiCntrState.h"
#include "support/EngineFixture.h"
#include "widgets/EventWord.h"

#include <vector>

namespace selectortest
{
/** A stored object of n bytes named name (with category byte 30 set for
    programs); the other bytes 0. */
inline juce::MemoryBlock selectorObject (const juce::String& name, int size = 200, int category = 0)
{
    juce::MemoryBlock bytes ((size_t) size, true);
    name.copyToUTF8 (static_cast<char*> (bytes.getData()), 21);
    bytes[20] = 0;
    bytes[30] = (char) category;
    return bytes;
}

/** The kinds of a list of event words, in order. */
inline std::vector<int> kindsOf (const EventList& words)
{
    std::vector<int> kinds;
    for (auto w : words)
        kinds.push_back (EventWords::eventKind (w));
    return kinds;
}

/** The numbers a list holds. */
inline std::vector<int> numbersOf (const juce::Array<int>& ids)
{
    return { ids.begin(), ids.end() };
}

/** An engine on the fake backend in an empty data folder. */
struct EngineTest : public testsupport::EngineFixture
{
    void SetUp() override
    {
        EngineFixture::SetUp();
        engine = startEngine();
    }

    void TearDown() override
    {
        engine = nullptr;
        EngineFixture::TearDown();
    }

    std::unique_ptr<MidiCntrState> engine;
};
} // namespace selectortest
