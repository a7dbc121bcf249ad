#pragma once

#include <gtest/gtest.h>

#include "MIDI_Engine/MidiCntrState.h"
#include "SetupImageBuilder.h"
#include "object_model/ObjMultiClass.h"
#include "setup_editor/SetupEdit.h"
#include "support/InstrumentSetup.h"
#include "support/SendingFixture.h"
#include "support/WidgetRender.h"
#include "widgets/TavCont.h"

#include <numeric>
#include <utility>
#include <vector>

namespace testsupport
{
/** The engine on fake ports, the simulated instrument holding a setup in its
    edit buffer, and the setup edit screen on the engine. */
struct SetupEditFixture : public SendingFixture
{
    using Request = std::pair<int, int>; // (sub-code, zone); the master request is (-4, 0)

    void SetUp() override
    {
        SendingFixture::SetUp();
        instrumentSetup.attach (*instrument);
    }

    void TearDown() override
    {
        editor = nullptr;
        pumpMessages (10);
        SendingFixture::TearDown();
    }

    ObjMultiClass& multi() { return *engine->model.multiEdit; }

    /** A built setup: zones differ from seed to seed. */
    static juce::MemoryBlock builtSetup (int zones, juce::uint32 seed, std::vector<factorygen::ZoneLayout>* layouts = nullptr)
    {
        return factorygen::SetupImageBuilder::buildSetup ("SETUP " + juce::String (zones), zones, seed, layouts);
    }

    /** The edit buffer holds a setup of so many zones (the local copy). */
    void localHolds (int zones, juce::uint32 seed = 3)
    {
        multi().setMultiImage (builtSetup (zones, seed));
        multi().takeUpdateCodes();
    }

    using ZoneFields = std::vector<std::pair<int, int>>;

    /** The instrument holds a built setup, each zone with the zone parameters
        (id, value) `fields` gives it; returns the setup's image as built. */
    juce::MemoryBlock instrumentHolds (int zones, juce::uint32 seed, const std::function<ZoneFields (int)>& fields = {})
    {
        const auto image = instrumentSetup.loadBuiltSetup ("SETUP " + juce::String (zones), zones, seed);

        if (fields)
        {
            for (int z = 0; z < zones; ++z)
            {
                subObjZone zone;
                zone.setImage (instrumentSetup.getZone (z));
                for (auto [id, value] : fields (z))
                    zone.setZoneParameter (id, value);
                juce::MemoryBlock record;
                zone.getImage (record);
                instrumentSetup.setZone (z, record);
            }
        }

        return image;
    }

    std::vector<int> visibleZoneButtons() const
    {
        std::vector<int> out;
        for (int z = 0; z < SetupEdit::maxZones; ++z)
            if (editor->getZoneButton (z)->isVisible())
                out.push_back (z);
        return out;
    }

    SetupEdit& openEditor (int number = 0)
    {
        editor = std::make_unique<SetupEdit> (engine.get());
        editor->showScreen (number, 0, 64, 1024, 704);
        return *editor;
    }

    /** Waits until the instrument and the screen have nothing left to do:
        requests answered, replies stored, update codes applied. */
    void settle()
    {
        size_t heard = 0;

        for (int quiet = 0, round = 0; quiet < 3 && round < 200; ++round)
        {
            instrument->waitUntilIdle();
            fake->waitUntilInputDelivered();
            pumpMessages (15);

            const auto now = instrument->getReceived().size();
            quiet = now == heard ? quiet + 1 : 0;
            heard = now;
        }
    }

    /** The setup and master requests the instrument heard, in order. */
    std::vector<Request> requestsHeard() const
    {
        std::vector<Request> out;
        for (auto& m : instrument->getReceived (Kind::objectRequest))
            out.emplace_back (m.number == 4 ? -4 : m.subCode, m.zone);
        return out;
    }

    /** What the action put on the wire once it and its consequences are over. */
    std::vector<Request> requestsOf (const std::function<void()>& action)
    {
        settle();
        instrument->clearReceived();
        action();
        settle();
        return requestsHeard();
    }

    /** Every byte of the setup as the edit buffer holds it. */
    juce::MemoryBlock editBufferBytes()
    {
        juce::MemoryBlock all;
        auto add = [&all] (const juce::MemoryBlock& b) { all.append (b.getData(), b.getSize()); };
        const juce::ScopedLock sl (multi().getLock());
        add (multi().getCommon().getImage().getBlock());
        for (int z = 0; z < 16; ++z)
        {
            juce::MemoryBlock zone;
            multi().getZone (z)->getImage (zone);
            add (zone);
        }
        add (multi().getSwitchKeyTable());
        add (multi().getZoneTailBytes());
        add (multi().getDescription());
        return all;
    }

    juce::MemoryBlock localZone (int zone)
    {
        juce::MemoryBlock out;
        multi().getZoneImage (zone, out);
        return out;
    }

    /** The bytes as numbers, so a failure prints them. */
    static std::vector<int> toVector (const juce::MemoryBlock& b)
    {
        std::vector<int> out;
        for (size_t i = 0; i < b.getSize(); ++i)
            out.push_back ((juce::uint8) b[i]);
        return out;
    }

    InstrumentSetup instrumentSetup;
    std::unique_ptr<SetupEdit> editor;
};
} // namespace testsupport
