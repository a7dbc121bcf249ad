#pragma once

#include <gtest/gtest.h>

#include "MIDI_Engine/MidiCntrState.h"
#include "Main_Class/MainComp.h"
#include "object_model/RZ7Class.h"
#include "processor/MivaroAudioProcessor.h"
#include "support/EngineFixture.h"
#include "support/SimulatedInstrument.h"
#include "support/TestEnvironment.h"
#include "support/WidgetRender.h"
#include "widgets/Message_Box.h"
#include "widgets/i_Control.h"

#include <utility>
#include <vector>

namespace testsupport
{
/** A processor whose engine has the instrument's ports open on the fake
    backend, and a hub on it that records every openScreen call. */
struct ConnectedHubFixture : public EngineFixture
{
    inline static const juce::String inId { "fake:V7310 In" };
    inline static const juce::String outId { "fake:V7310 Out" };

    struct ScreenRequest
    {
        int kind;
        bool open;
        int objectType, c, d;
        bool operator== (const ScreenRequest& o) const
        {
            return kind == o.kind && open == o.open && objectType == o.objectType && c == o.c && d == o.d;
        }
    };

    void SetUp() override
    {
        EngineFixture::SetUp();
        fake->setDevices (true, juce::StringArray { "V7310 In" });
        fake->setDevices (false, juce::StringArray { "V7310 Out" });
        savePortNames ("V7310 In", "V7310 Out");
        processor = std::make_unique<MivaroAudioProcessor> (fake);
        ASSERT_TRUE (engine().getPorts()->isOutputOpen());
    }

    void TearDown() override
    {
        instrument = nullptr;
        ownedHub = nullptr;
        RZ7Class::setMenuRunner (nullptr);
        FileMan::setDialogRunner (nullptr);
        processor = nullptr;
        EngineFixture::TearDown();
    }

    MidiCntrState& engine() { return processor->getEngine(); }

    /** The hub at 1024 x 768; without the start-up splash unless asked for. */
    MainComp& makeHub (bool withSplash = false)
    {
        if (! withSplash)
            engine().aboutShown = true;

        ownedHub = std::make_unique<MainComp> (*processor, false);
        ownedHub->onQuit = [this] { ++quits; };
        ownedHub->onOpenScreen = [this] (int kind, bool open, int objectType, int c, int d)
        { requests.push_back ({ kind, open, objectType, c, d }); };
        ownedHub->setSize (1024, 768);
        return *ownedHub;
    }

    /** The hub, then the simulated instrument listening from now on: what the
        hub sent while it started is not in its record. */
    MainComp& makeHubAndInstrument()
    {
        auto& hub = makeHub();

        // The hub's identity request leaves on the port's sending thread; on a
        // slow run it could still reach an instrument listening already, which
        // would answer it and be asked for its master object.
        pumpUntil ([this]
                   {
                       for (const auto& m : fake->getSentTo (outId))
                           if (sameBytes (m.bytes, SimulatedInstrument::identityRequest()))
                               return true;
                       return false;
                   },
                   2000);

        instrument = std::make_unique<SimulatedInstrument> (*fake, outId, inId);
        pumpMessages (30);
        instrument->waitUntilIdle();
        instrument->clearReceived();
        requests.clear();
        return hub;
    }

    /** The numbers of the first programs the local bank holds. */
    std::vector<int> storedPrograms (size_t count)
    {
        std::vector<int> numbers;
        const auto* bank = engine().model.getBankOfType (138);
        for (int n : bank->listObjects (0, 0))
            if (numbers.size() < count && bank->isValid (n))
                numbers.push_back (n);
        return numbers;
    }

    /** The playing-mode values the instrument heard (parameter address 12 0 0 0 11). */
    static std::vector<int> modesHeard (const SimulatedInstrument& instrument)
    {
        std::vector<int> modes;
        for (const auto& m : instrument.getReceived (SimulatedInstrument::Kind::parameter))
            if (m.address == std::array<int, 5> { 12, 0, 0, 0, 11 })
                modes.push_back (m.value);
        return modes;
    }

    /** The same once at least that many have arrived (the sends travel on the
        output's own thread), and a little later, so a surplus shows too. */
    static std::vector<int> modesHeard (SimulatedInstrument& instrument, size_t atLeast)
    {
        pumpUntil ([&] { return modesHeard (instrument).size() >= atLeast; }, 2000);
        pumpMessages (20);
        instrument.waitUntilIdle();
        return modesHeard (instrument);
    }

    /** Messages of a kind, once at least that many have arrived. */
    static std::vector<SimulatedInstrument::Message> heard (SimulatedInstrument& instrument, SimulatedInstrument::Kind kind,
                                                            size_t atLeast)
    {
        pumpUntil ([&] { return instrument.getReceived (kind).size() >= atLeast; }, 2000);
        pumpMessages (20);
        instrument.waitUntilIdle();
        return instrument.getReceived (kind);
    }

    /** The hub's sizes a musician meets: the usual one, the smallest the
        window allows and the window maximised on the display. */
    static std::vector<std::pair<juce::String, juce::Point<int>>> hubSizes()
    {
        const auto maximised = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        return { { "1024x768", { 1024, 768 } },
                 { "smallest", MainComp::minimumSize() },
                 { "maximised", { maximised.getWidth(), maximised.getHeight() } } };
    }

    /** The sizes placement is checked at: maximised on a full HD display and
        on a 1280 x 1024 one, the usual size and the smallest. */
    static std::vector<juce::Point<int>> placementSizes()
    {
        return { { 1920, 1080 }, { 1280, 1024 }, { 1024, 768 }, MainComp::minimumSize() };
    }

    /** The hub at that size, laid out; its name ("1920x1080") for traces and pictures. */
    static juce::String resizeHub (MainComp& hub, juce::Point<int> size)
    {
        hub.setSize (size.x, size.y);
        pumpMessages (30);
        return juce::String (size.x) + "x" + juce::String (size.y);
    }

    /** Until the instrument has answered what it heard and the answers, and
        what they asked for in turn, have been handled. */
    void settle()
    {
        for (int i = 0; i < 4; ++i)
        {
            pumpMessages (25);
            instrument->waitUntilIdle();
            fake->waitUntilInputDelivered();
        }
        pumpMessages (25);
    }

    std::unique_ptr<MivaroAudioProcessor> processor;
    std::unique_ptr<MainComp> ownedHub;
    std::unique_ptr<SimulatedInstrument> instrument;
    std::vector<ScreenRequest> requests;
    int quits = 0;
};
/** What the start-up splash holds back: the click that ends it shows the
    notice box, and the box is then the one shown. */
inline Message_Box* noticeAfterTheSplash (MainComp& hub)
{
    EXPECT_TRUE (hub.isAboutShowing());
    EXPECT_EQ (hub.getSaveGuard().getNoticeBox(), nullptr) << "not under the splash";
    hub.getAboutPanel()->mouseDown (mouseEventAt (*hub.getAboutPanel(), { 300.0f, 300.0f }));
    EXPECT_TRUE (pumpUntil ([&] { return ! hub.isAboutShowing(); }, 1000));
    pumpMessages (30);

    auto* notice = hub.getSaveGuard().getNoticeBox();
    EXPECT_TRUE (notice != nullptr && notice->isVisible());
    return notice;
}
/** The hub in a real top-level window at the screen's corner, as the
    program's main window holds it; shown at once. */
struct HubWindow : public juce::DocumentWindow
{
    explicit HubWindow (juce::Component& hub)
        : juce::DocumentWindow ("V7310-61 Controller", juce::Colours::black, 0)
    {
        setUsingNativeTitleBar (false);
        setTitleBarHeight (0);
        setContentNonOwned (&hub, true);
        setTopLeftPosition (0, 0);
        setVisible (true);
    }

    ~HubWindow() override { clearContentComponent(); }
};
} // namespace testsupport
