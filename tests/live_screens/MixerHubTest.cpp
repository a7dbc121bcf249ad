#include "live_screens/ChMixerComp.h"
#include "shell/HubTestFixture.h"
#include "support/WidgetRender.h"

using namespace testsupport;
using Kind = SimulatedInstrument::Kind;
using Request = ConnectedHubFixture::ScreenRequest;

namespace
{
struct MixerHub : public ConnectedHubFixture
{
    void start()
    {
        hub = &makeHubAndInstrument();
        hub->getAppBar()->getButtonWithId (AppBar::mixerButton)->notifyButtonListeners();
        ASSERT_TRUE (pumpUntil ([&] { return hub->isMixerShown(); }));
        mixer = hub->getMixer();
        requests.clear();
    }

    DovCont& control (int channel, int slot) { return mixer->getStrip (channel).getControl (slot); }

    MainComp* hub = nullptr;
    ChMixerComp* mixer = nullptr;
};
} // namespace

TEST_F (MixerHub, TheMixerButtonShowsTheMixerOnTheLiveWindow)
{
    start();

    EXPECT_TRUE (mixer->isVisible());
    EXPECT_EQ (mixer->getBounds(), juce::Rectangle<int> (0, 64, 1024, 680)); // down to the footer
    EXPECT_EQ (engine().currentScreenId, 113);

    // The strips show the channels' programs and stored values.
    for (int c : { 0, 9, 15 })
    {
        EXPECT_EQ (mixer->getHeader().getProgramSlot (c).getNumberText(), ChMixerComp::programNumberText (engine().getChannelProgram (c)));
        const int level = engine().getParamMap().getValue (ChannelParamMap::stripRow (c, ChannelParamMap::levelSlot));
        EXPECT_EQ (control (c, ChannelParamMap::levelSlot).getValue(), level);
    }

    saveRender (renderComponent (*hub), "live_window_mixer");

    // Another screen hides it, parked; MIXER brings it back.
    hub->openScreen (MainComp::controlsScreen, true);
    EXPECT_FALSE (hub->isMixerShown());
    EXPECT_FALSE (mixer->isVisible());
    hub->handleBarRequest (AppBar::mixerButton);
    EXPECT_TRUE (mixer->isVisible());
}

TEST_F (MixerHub, AfterTheStartUpSplashTheMixerStandsAboveTheProgramSelection)
{
    auto& h = makeHub (true);
    ASSERT_TRUE (h.isAboutShowing());
    EXPECT_FALSE (h.isMixerShown());

    // The splash reports (the instrument answered, or the check gave up).
    h.changeListenerCallback (h.getAboutPanel());

    ASSERT_TRUE (h.isMixerShown());
    EXPECT_EQ (h.getMixer()->getBounds(), juce::Rectangle<int> (0, 64, 1024, 88));
    EXPECT_TRUE (h.getMixer()->isVisible());
    saveRender (renderComponent (h), "live_window_start");
}

TEST_F (MixerHub, StripEditsReachTheInstrumentAndValuesFromElsewhereMoveTheRightStrip)
{
    start();

    // Pan of channel 6, one notch left of where it stands.
    const int panRow = ChannelParamMap::stripRow (5, ChannelParamMap::panSlot);
    const int pan = control (5, ChannelParamMap::panSlot).getValue();
    wheelOver (control (5, ChannelParamMap::panSlot), -1.0f);

    const auto parameters = heard (*instrument, Kind::parameter, 1);
    ASSERT_EQ (parameters.size(), 1u);
    EXPECT_EQ (parameters[0].channel, 5);
    EXPECT_EQ (parameters[0].address, (std::array<int, 5> { 1, 0, 1, 0, 22 }));
    EXPECT_EQ (parameters[0].value, pan - 1);
    const auto controllers = instrument->getReceived (Kind::controller);
    ASSERT_EQ (controllers.size(), 1u);
    EXPECT_EQ (controllers[0].number, 10);
    EXPECT_EQ (engine().getParamMap().getValue (panRow), pan - 1);

    // The Aux 1 output switch of channel 2 now reaches the instrument too.
    clickAt (control (1, ChannelParamMap::aux1OutSlot), { 5.0f, 5.0f });
    const auto afterSwitch = heard (*instrument, Kind::parameter, 2);
    ASSERT_EQ (afterSwitch.size(), 2u);
    EXPECT_EQ (afterSwitch[1].channel, 1);
    EXPECT_EQ (afterSwitch[1].address, (std::array<int, 5> { 1, 0, 5, 0, 2 }));
    EXPECT_EQ (afterSwitch[1].value & 0x80, control (1, ChannelParamMap::aux1OutSlot).getValue() == 1 ? 0x80 : 0);

    // A value set elsewhere comes back as a parameter event and moves channel 7's fader.
    engine().setParameterAndSend (ChannelParamMap::stripRow (6, ChannelParamMap::levelSlot), -12, false);
    ASSERT_TRUE (pumpUntil ([&] { return control (6, ChannelParamMap::levelSlot).getValue() == -12; }));
    EXPECT_EQ (control (6, ChannelParamMap::levelSlot).getValueText(), "-12 dB");
    EXPECT_NE (control (7, ChannelParamMap::levelSlot).getValue(), -12);

    // A note from the instrument lights the meter of its channel's strip.
    instrument->send (juce::MidiMessage::noteOn (4, 60, (juce::uint8) 90));
    ASSERT_TRUE (pumpUntil ([&] { return mixer->getStrip (3).getMeter().getLevel() > 0; }));
    EXPECT_EQ (mixer->getStrip (2).getMeter().getLevel(), 0);
}

TEST_F (MixerHub, AProgramChangeFromTheInstrumentShowsOnItsChannelsSlot)
{
    start();
    const auto programs = storedPrograms (40);
    int program = 0;

    for (int p : programs)
        if (p < 128 && p != engine().getChannelProgram (3))
            program = p;

    ASSERT_GT (program, 0);
    instrument->send (juce::MidiMessage::programChange (4, program));

    auto& slot = mixer->getHeader().getProgramSlot (3);
    ASSERT_TRUE (pumpUntil ([&] { return slot.getNumberText() == ChMixerComp::programNumberText (program); }));

    NameSlot expected (NameSlot::programMode, 3);
    expected.setNameLines (engine().model.programEdits[3]->getProgramName());
    EXPECT_EQ (slot.getNameLine1(), expected.getNameLine1());
    EXPECT_EQ (slot.getNameLine2(), expected.getNameLine2());
}

TEST_F (MixerHub, AProgramPickedFromAStripSlotReachesTheInstrumentAndTheSlot)
{
    start();
    engine().model.editMode = 1;
    const auto programs = storedPrograms (6);
    ASSERT_EQ (programs.size(), 6u);
    const int picked = programs[5] != engine().getChannelProgram (2) ? programs[5] : programs[4];

    // The slot of channel 3 asks for the program selection of its channel.
    clickAt (mixer->getHeader().getProgramSlot (2), { 10.0f, 10.0f });
    ASSERT_TRUE (pumpUntil ([&] { return ! requests.empty(); }));
    EXPECT_EQ (requests.front(), (Request { 0, true, 11, 2, engine().getChannelProgram (2) }));
    EXPECT_EQ (engine().getChannelIndex(), 2);
    ASSERT_EQ (heard (*instrument, Kind::channelSelect, 1).size(), 1u);

    // In program mode the mixer stays as the band above the selection.
    EXPECT_TRUE (hub->isMixerShown());
    EXPECT_EQ (mixer->getHeight(), 88);

    // The selection picks a program for the channel.
    hub->prgSelEvent (EventWords::build (7, 11, 0, 2, picked));

    const auto selects = heard (*instrument, Kind::programSelect, 1);
    ASSERT_EQ (selects.size(), 1u);
    EXPECT_EQ (selects[0].channel, 2);
    EXPECT_EQ (selects[0].value, picked);

    auto& slot = mixer->getHeader().getProgramSlot (2);
    ASSERT_TRUE (pumpUntil ([&] { return slot.getNumberText() == ChMixerComp::programNumberText (picked); }));
    NameSlot expected (NameSlot::programMode, 2);
    expected.setNameLines (engine().model.getBankOfType (138)->getObjectName (picked));
    EXPECT_EQ (slot.getNameLine1(), expected.getNameLine1());
    EXPECT_EQ (slot.getNameLine2(), expected.getNameLine2());
}

namespace
{
/** One text of the mixer, the area it may draw in (in its component's
    coordinates) and how to blank it and bring it back. */
struct TextBox
{
    juce::Component* owner;
    juce::Rectangle<int> area;
    std::function<void (bool blank)> blank;
};

TextBox valueTextBox (DovCont& control, juce::Rectangle<int> area)
{
    return { &control, area, [&control, kept = juce::String()] (bool blank) mutable
             {
                 if (blank)
                     kept = control.getValueText();
                 control.setValueWithText (control.getValue(), blank ? juce::String() : kept);
             } };
}

/** Where the strip's and its program slot's texts may draw: a chain name, the
    category caption and the program name inside their boxes' frames, the
    other value texts inside the area the control gives them less a column
    each side (a text cut at the control's edge shows there). */
std::vector<TextBox> textBoxesOf (Mixer_Channel& strip, NameSlot& programSlot)
{
    std::vector<TextBox> boxes;

    // The 54 x 13 box at the control's foot; its frame is its outer pixel
    // and the rounded corners' second.
    for (int slot : { ChannelParamMap::insertChainSlot, ChannelParamMap::aux1ChainSlot, ChannelParamMap::aux2ChainSlot })
    {
        auto& box = strip.getControl (slot);
        boxes.push_back (valueTextBox (box, { (box.getWidth() - 54) / 2 + 2, box.getHeight() - 12, 50, 11 }));
    }

    for (int slot : { ChannelParamMap::aux1LevelSlot, ChannelParamMap::aux2LevelSlot })
    {
        auto& knob = strip.getControl (slot);
        boxes.push_back (valueTextBox (knob, { 1, 42, knob.getWidth() - 2, 14 }));
    }

    auto& pan = strip.getControl (ChannelParamMap::panSlot);
    boxes.push_back (valueTextBox (pan, { 1, 60, pan.getWidth() - 2, 14 }));

    auto& level = strip.getControl (ChannelParamMap::levelSlot);
    boxes.push_back (valueTextBox (level, { 1, level.getHeight() - 14, level.getWidth() - 8, 12 }));

    // The caption's rounded box: its frame is the slot's second column from each side.
    auto& caption = strip.getCaptionSlot();
    boxes.push_back ({ &caption, caption.getLocalBounds().reduced (2, 1), [&caption, kept = juce::String()] (bool blank) mutable
                       {
                           if (blank)
                               kept = caption.getCaption();
                           caption.setCategoryText (blank ? juce::String() : kept);
                       } });

    // The program name's two lines.
    boxes.push_back ({ &programSlot, { 6, 16, NameSlot::nameLineWidth, 24 }, [&programSlot, kept = juce::String()] (bool blank) mutable
                       {
                           if (blank)
                               kept = (programSlot.getNameLine1() + " " + programSlot.getNameLine2()).trim();
                           programSlot.setProgram (programSlot.getNumberText(), blank ? juce::String() : kept, programSlot.getCategory(), programSlot.getSubCategory());
                       } });
    return boxes;
}
} // namespace

// The strips' texts at their longest (chain names of 17 to 20 letters, the
// widest send, pan and level texts, the longest category names, program
// names that fill their lines), at 1024 x 768, at the smallest size and
// maximised: every text stays inside its box; a chain name too long for its
// box is fitted or ends in "...".
TEST_F (MixerHub, EveryStripTextStaysInsideItsBoxAtEverySize)
{
    start();

    // A chain with a name of the bank's full 20 characters.
    auto& chains = engine().model.fxChains->bank;
    constexpr int renamed = 8;
    auto chain = chains.extractObject (renamed);
    ASSERT_GE (chain.getSize(), 20u);
    chain.copyFrom ("Cathedral Grand Hall", 0, 20);
    ASSERT_TRUE (chains.replaceObject (renamed, chain));

    struct Values
    {
        int insert, aux1, aux1Send, aux2, aux2Send, pan, level;
        const char* category;
        const char* program;
    };
    const Values table[] = {
        // "4 Wide Chorus Delay", "100%", "-95 dB", "L: 64", "-96 dB"
        { 4, 5, 100, renamed, 1, -64, -96, "GUITAR / BASS", "SuperSawLeadWideMono" },
        // "20 Slow Phaser Verb", "0%", "24 dB", "R: 64", "-88 dB"
        { renamed, 20, 0, 4, 120, 64, -88, "BRASS / WIND", "Wurly Tremolo Deluxe" },
    };

    auto setRow = [this] (int channel, int slot, int value)
    {
        const int row = ChannelParamMap::stripRow (channel, slot);
        engine().setParameterAndSend (row, value, false);
        const auto text = engine().getParameterValueText (row, value);
        ASSERT_TRUE (pumpUntil ([&]
                                { return control (channel, slot).getValueText() == text; }))
            << text;
    };

    std::vector<TextBox> boxes;

    for (int c = 0; c < ChannelParamMap::numChannels; ++c)
    {
        const auto& v = table[c % 2];
        setRow (c, ChannelParamMap::insertChainSlot, v.insert);
        setRow (c, ChannelParamMap::aux1ChainSlot, v.aux1);
        setRow (c, ChannelParamMap::aux1LevelSlot, v.aux1Send);
        setRow (c, ChannelParamMap::aux2ChainSlot, v.aux2);
        setRow (c, ChannelParamMap::aux2LevelSlot, v.aux2Send);
        setRow (c, ChannelParamMap::panSlot, v.pan);
        setRow (c, ChannelParamMap::levelSlot, v.level);
        mixer->getStrip (c).getCaptionSlot().setCategoryText (v.category);
        auto& programSlot = mixer->getHeader().getProgramSlot (c);
        programSlot.setProgram (programSlot.getNumberText(), v.program, programSlot.getCategory(), programSlot.getSubCategory());

        for (auto& box : textBoxesOf (mixer->getStrip (c), programSlot))
            boxes.push_back (std::move (box));
    }

    EXPECT_EQ (control (0, ChannelParamMap::aux2ChainSlot).getValueText().trimEnd(), "8 Cathedral Grand Hall");
    EXPECT_EQ (control (1, ChannelParamMap::aux1ChainSlot).getValueText().trimEnd(), "20 Slow Phaser Verb");

    for (const auto& [name, size] : hubSizes())
    {
        SCOPED_TRACE (name);
        hub->setSize (size.x, size.y);
        pumpMessages (20);

        // What differs from the same mixer with these texts blank is what they drew.
        const auto shown = renderComponent (*hub);
        saveRender (shown, "mixer_long_texts_" + name);
        for (auto& box : boxes)
            box.blank (true);
        const auto blank = renderComponent (*hub);
        for (auto& box : boxes)
            box.blank (false);

        juce::RectangleList<int> allowed;

        for (const auto& box : boxes)
        {
            const auto area = hub->getLocalArea (box.owner, box.area);
            allowed.add (area);

            // Each text is shown, not cut away whole.
            bool drawn = false;
            for (int y = area.getY(); y < area.getBottom() && ! drawn; ++y)
                for (int x = area.getX(); x < area.getRight() && ! drawn; ++x)
                    drawn = shown.getPixelAt (x, y) != blank.getPixelAt (x, y);
            EXPECT_TRUE (drawn) << "nothing drawn in " << area.toString();
        }

        int outside = 0;
        for (int y = 0; y < shown.getHeight(); ++y)
            for (int x = 0; x < shown.getWidth(); ++x)
                if (shown.getPixelAt (x, y) != blank.getPixelAt (x, y) && ! allowed.containsPoint ({ x, y }) && outside++ < 10)
                    ADD_FAILURE() << "text drawn outside its box at (" << x << ", " << y << ")";
    }
}
