#include "ProgramEditorFixture.h"

#include "object_model/RZ7Class.h"

#include <map>

using namespace testsupport;
using Common = ProgComm_CommonCont;
using Fx = ProgComm_FXCont;

namespace
{
struct ProgramEditScreen : public ProgramEditorFixture
{
    /** Factory program 3002 (four layers, a description) on the channel, here
        and in the instrument. */
    void putFactoryProgram (int channel)
    {
        engine().copyBankProgramToChannel (channel, 3002);
        ASSERT_EQ (program (channel).getProgramName().trimEnd(), "Four Layer Pad");
        programs->setProgram (channel, program (channel).getProgramImage());
    }

    juce::MemoryBlock programWith (const std::function<void (factorygen::ProgramPlan&)>& change)
    {
        auto plan = planOf (3002);
        change (plan);
        return factorygen::buildProgramImage (plan).bytes;
    }

    static juce::MemoryBlock commonBytes (const juce::MemoryBlock& image) { return { image.begin() + 25, 133 }; }
};
} // namespace

TEST_F (ProgramEditScreen, OpeningAsksForTheProgramOnceAndItsAnswersAskForNothing)
{
    putFactoryProgram (3);
    makeScreen();

    // The program request, then the current-program-and-info request.
    auto sent = capture ([&] { screen->showScreen (3, 0, 64, 1024, 684); });
    EXPECT_EQ (toHex (sent), toHex (SendingFixture::join ({ programRequest (3, 0), programRequest (3, 4) })));
    EXPECT_EQ (engine().currentScreenId, ProgramEdit::screenId);

    // The answers (common block, four layers, the info) come in on the MIDI
    // thread; none of them, a resize or a layer update asks again.
    settle();
    EXPECT_EQ (screen->getInfoBox()->getInfoText(), "Warm pad four layers");
    sent = capture ([&]
                    {
                        screen->showScreen (3, 0, 64, 1200, 700);
                        program (3).setLayerImage (program (3).getLayer (1)->getImageBlock(), 1, true);
                        pumpMessages (40);
                    });
    EXPECT_TRUE (sent.isEmpty()) << toHex (sent);
    EXPECT_EQ (programs->getRequestCount (0), 1);
    EXPECT_EQ (programs->getRequestCount (4), 1);
    EXPECT_EQ (screen->getWidth(), 1200);

    saveRender (renderComponent (*screen), "ProgramEdit");

    // Hidden, then opened again: one more pair.
    screen->hideScreen();
    EXPECT_EQ (screen->getBounds(), juce::Rectangle<int> (-4000, -3000, 50, 50));
    sent = capture ([&] { screen->showScreen (3, 0, 64, 1024, 684); });
    EXPECT_EQ (toHex (sent), toHex (SendingFixture::join ({ programRequest (3, 0), programRequest (3, 4) })));

    // An organ program is not this screen's: nothing changes, nothing is sent.
    screen->hideScreen();
    putProgram (5, factorygen::buildProgramImage (planOf (3009)).bytes);
    sent = capture ([&] { screen->showScreen (5, 0, 64, 1024, 684); });
    EXPECT_TRUE (sent.isEmpty());
    EXPECT_FALSE (screen->isVisible());
    EXPECT_EQ (screen->getChannel(), 3);
}

TEST_F (ProgramEditScreen, EveryKindOfControlReachesTheInstrumentAndSurvivesAReload)
{
    putProgram (4, programWith ([] (auto& plan)
                                {
                                    plan.modeFlags = 0b00010101; // mono, globals, legato
                                    plan.fxFlags = 0b110;        // both sends of type 1
                                    plan.aux1Send = 0x85;
                                    plan.aux2Send = 0x10;
                                    plan.insertChain = 3;
                                }));
    openAndSettle (4);
    auto* common = screen->getCommonPanel();
    auto* fx = screen->getFxPanel();

    struct Edit
    {
        bool onFx;
        int row, value;
        bool fromPopup; // set by the value popup, else a user change of the control
        std::array<int, 5> address;
        int sent;
    };

    // Channel index 4 goes out on MIDI channel 5. Rows that share a byte send
    // the whole byte with only their own bits changed.
    const Edit edits[] = {
        { false, Common::bendDownRow, 5, true, { 1, 0, 1, 0, 19 }, -5 },
        { false, Common::outGainRow, -12, false, { 1, 0, 1, 0, 20 }, -12 },
        { false, Common::xfadeRow, 1, false, { 1, 0, 1, 0, 28 }, 1 },
        { false, Common::monophonicRow, 0, false, { 1, 0, 1, 0, 24 }, 0 },
        { false, Common::drumRemapRow, 2, false, { 1, 0, 1, 0, 6 }, 2 },
        { true, Fx::insertChainRow, 9000, true, { 1, 0, 5, 0, 1 }, 8191 },
        { true, Fx::aux1SendRow, 100, false, { 1, 0, 5, 0, 2 }, 0x80 | 100 },
        { true, Fx::aux2TypeRow, 0, false, { 1, 0, 5, 0, 0 }, 0b010 },
        { true, Fx::insertOutputRow, 1, false, { 1, 0, 5, 0, 0 }, 0b011 },
        { true, Fx::aux2PrePostRow, 1, false, { 1, 0, 5, 0, 3 }, 0x80 | 0x10 },
        { true, Fx::aux2ChainRow, 12, true, { 1, 0, 5, 2, 1 }, 12 },
        { true, Fx::aux1OutputRow, 1, false, { 1, 0, 5, 1, 0 }, 1 },
    };

    for (const auto& e : edits)
    {
        auto* control = e.onFx ? fx->getControl (e.row) : common->getControl (e.row);
        SCOPED_TRACE (control->getLabel());
        const auto sent = capture ([&]
                                   {
                                       if (e.fromPopup)
                                           control->setValueAndNotify (e.value, true, true);
                                       else
                                           control->userSetValue (e.value);
                                   });
        EXPECT_EQ (toHex (sent), toHex (sequence (5, e.address, e.sent)));
        pumpMessages (10);
    }

    settle();
    EXPECT_EQ (programs->getUnknownParameterCount(), 0);
    EXPECT_EQ (program (4).getAux2SendType(), 0);
    EXPECT_EQ (program (4).getAux1SendType(), 1);

    // The instrument's copy and the local one agree byte for byte.
    EXPECT_EQ (toHex (commonBytes (programs->getProgram (4))), toHex (commonBytes (program (4).getProgramImage())));
    EXPECT_EQ (programs->getMonoSampleXfade (4), 1);

    // Opened again, the screen shows what the instrument now answers: the edits.
    screen->hideScreen();
    openAndSettle (4);
    EXPECT_EQ (programs->getRequestCount (0), 2);

    for (const auto& e : edits)
    {
        auto* control = e.onFx ? fx->getControl (e.row) : common->getControl (e.row);
        EXPECT_EQ (control->getValue(), juce::jlimit (control->getMinimum(), control->getMaximum(), e.value)) << control->getLabel();
    }

    // Mono is off now: its dependent rows are hidden.
    for (int row : { Common::rateRow, Common::portamentoRow, Common::attackRow, Common::legatoRow, Common::xfadeRow })
        EXPECT_FALSE (common->getControl (row)->isVisible()) << row;
}

TEST_F (ProgramEditScreen, EveryRowShowsWhatItSentAtBothEndsAndBetweenAfterEitherReload)
{
    const auto original = programWith ([] (auto& plan) { plan.modeFlags = 0b00000011; });
    putProgram (4, original);
    openAndSettle (4);

    struct Row
    {
        bool onFx;
        int row;
    };

    // The type rows come before their sends, whose range follows the type.
    const Row rows[] = {
        { false, Common::bendUpRow },     { false, Common::bendDownRow },  { false, Common::rateRow },
        { false, Common::outGainRow },    { false, Common::panModeRow },   { false, Common::outPanRow },
        { false, Common::globalsRow },    { false, Common::monophonicRow }, { false, Common::legatoRow },
        { false, Common::portamentoRow }, { false, Common::attackRow },    { false, Common::drumRemapRow },
        { false, Common::xfadeRow },      { true, Fx::aux1TypeRow },       { true, Fx::aux2TypeRow },
        { true, Fx::insertChainRow },     { true, Fx::insertOutputRow },   { true, Fx::aux1SendRow },
        { true, Fx::aux2SendRow },        { true, Fx::aux1ModRow },        { true, Fx::aux1ChainRow },
        { true, Fx::aux2ChainRow },       { true, Fx::aux1OutputRow },     { true, Fx::aux2OutputRow },
        { true, Fx::aux1PrePostRow },     { true, Fx::aux2PrePostRow },
    };

    auto controlOf = [this] (const Row& r)
    { return r.onFx ? screen->getFxPanel()->getControl (r.row) : screen->getCommonPanel()->getControl (r.row); };
    auto getterOf = [] (const Row& r)
    { return r.onFx ? Fx::rows[r.row].get : Common::rows[r.row].get; };

    enum Point { lowest, middle, highest };

    for (auto point : { lowest, middle, highest })
    {
        std::map<const TavCont*, int> set;

        for (const auto& r : rows)
        {
            auto* c = controlOf (r);
            const int value = point == lowest ? c->getMinimum() : point == highest ? c->getMaximum()
                                                                                   : (c->getMinimum() + c->getMaximum()) / 2;
            c->setValueAndNotify (value, true, true);
            set[c] = value;
            pumpMessages (5);
        }

        settle();
        SCOPED_TRACE (point);

        // What the instrument took, read as the screen reads it.
        ObjProgramEditClass held;
        ASSERT_TRUE (held.setProgramImage (programs->getProgram (4)));

        for (const auto& r : rows)
        {
            const auto* c = controlOf (r);
            const int sent = r.row == Common::xfadeRow && ! r.onFx ? programs->getMonoSampleXfade (4) : (held.*getterOf (r))();
            EXPECT_EQ (sent, set[c]) << "sent: " << c->getLabel();
        }

        // Loaded again from the channel's program.
        screen->loadProgram (4);

        for (const auto& r : rows)
            EXPECT_EQ (controlOf (r)->getValue(), set[controlOf (r)]) << "local: " << controlOf (r)->getLabel();

        // Opened again over the program as it was, so only the instrument's
        // answer can bring the values back (the cross-fade is not in it).
        settle();
        ASSERT_TRUE (program (4).setProgramImage (original));
        screen->hideScreen();
        openAndSettle (4);

        for (const auto& r : rows)
            if (r.onFx || r.row != Common::xfadeRow)
            {
                EXPECT_EQ (controlOf (r)->getValue(), set[controlOf (r)]) << "instrument: " << controlOf (r)->getLabel();
            }
    }
}

TEST_F (ProgramEditScreen, TheAux2ModSourceIsShownFromTheProgramAndTakesNoEdit)
{
    auto image = programWith ([] (auto&) {});
    image[116] = (char) 200; // the Aux 2 mod source byte
    putProgram (3, image);
    openAndSettle (3);

    auto* fx = screen->getFxPanel();
    auto* mod = fx->getControl (Fx::aux2ModRow);
    EXPECT_EQ (mod->getValue(), 200);
    EXPECT_EQ (mod->a0, 0); // no address to send to

    // The strip, not the row, takes a press or a wheel turn over it.
    EXPECT_EQ (fx->getComponentAt (mod->getBounds().getCentre()), fx);

    // What the instrument answers is shown.
    image[116] = (char) 17;
    programs->setProgram (3, image);
    screen->hideScreen();
    openAndSettle (3);
    EXPECT_EQ (mod->getValue(), 17);
    EXPECT_EQ (program (3).getAux2SendModSource(), 17);
}

TEST_F (ProgramEditScreen, MonoAndPortamentoDecideTheDependentRows)
{
    struct Case
    {
        int flags;
        bool portamentoLegatoXfade, rateAttack;
    };

    makeScreen();

    for (const auto& c : { Case { 0b00000, false, false }, Case { 0b00010, false, false }, Case { 0b00001, true, false },
                           Case { 0b00011, true, true }, Case { 0b00001, true, false } })
    {
        SCOPED_TRACE (c.flags);
        putProgram (0, programWith ([&] (auto& plan) { plan.modeFlags = c.flags; }));
        screen->loadProgram (0);
        auto* common = screen->getCommonPanel();

        for (int row : { Common::portamentoRow, Common::legatoRow, Common::xfadeRow })
            EXPECT_EQ (common->getControl (row)->isVisible(), c.portamentoLegatoXfade) << row;

        for (int row : { Common::rateRow, Common::attackRow })
            EXPECT_EQ (common->getControl (row)->isVisible(), c.rateAttack) << row;
    }

    // By hand: Portamento off hides Rate and Attack, Mono off hides all five.
    putProgram (0, programWith ([] (auto& plan) { plan.modeFlags = 0b00011; }));
    screen->loadProgram (0);
    auto* common = screen->getCommonPanel();
    common->getControl (Common::portamentoRow)->userSetValue (0);
    pumpMessages (20);
    EXPECT_FALSE (common->getControl (Common::rateRow)->isVisible());
    EXPECT_TRUE (common->getControl (Common::legatoRow)->isVisible());
    common->getControl (Common::monophonicRow)->userSetValue (0);
    pumpMessages (20);
    EXPECT_FALSE (common->getControl (Common::portamentoRow)->isVisible());

    // Hidden rows keep their values; Out Gain and the FX strip are untouched.
    EXPECT_EQ (common->getControl (Common::portamentoRow)->getValue(), 0);
    EXPECT_FALSE (common->getControl (Common::songRow)->isVisible());
    EXPECT_FALSE (common->getControl (Common::globalsRow)->getBounds().intersects (common->getLocalBounds()));
}

TEST_F (ProgramEditScreen, ValuesShowAsTheProgramHoldsThem)
{
    putProgram (2, programWith ([] (auto& plan)
                                {
                                    plan.pitchBendDown = -12;
                                    plan.portamentoRate = 99;
                                    plan.fxFlags = 0b010;
                                    plan.aux1Send = 0x85;
                                    plan.aux2Send = 0x7f;
                                }));
    openAndSettle (2);

    EXPECT_EQ (screen->getCommonPanel()->getControl (Common::bendDownRow)->getValue(), 12);
    EXPECT_EQ (screen->getCommonPanel()->getControl (Common::rateRow)->getValue(), 99);

    // Aux 1 of type 1: 0..100 in per cent; the pre/post bit is its own row.
    const auto* aux1 = screen->getFxPanel()->getControl (Fx::aux1SendRow);
    EXPECT_EQ (aux1->getValue(), 5);
    EXPECT_EQ (aux1->getMaximum(), 100);
    EXPECT_EQ (aux1->formatId, 782);
    EXPECT_EQ (screen->getFxPanel()->getControl (Fx::aux1PrePostRow)->getValue(), 1);

    // Aux 2 of type 0: 0..120; a level of 127 is clamped.
    const auto* aux2 = screen->getFxPanel()->getControl (Fx::aux2SendRow);
    EXPECT_EQ (aux2->getMaximum(), 120);
    EXPECT_EQ (aux2->formatId, 119);
    EXPECT_EQ (aux2->getValue(), 120);

    // Switching Aux 1 to type 0 by hand gives it the 0..120 range and the
    // program's level again; Aux 2 is untouched.
    screen->getFxPanel()->getControl (Fx::aux1TypeRow)->userSetValue (0);
    pumpMessages (20);
    EXPECT_EQ (aux1->getMaximum(), 120);
    EXPECT_EQ (aux1->getValue(), 5);
    EXPECT_EQ (aux2->getValue(), 120);

    // No value beyond what the two 7-bit halves carry: the chain rows stop at 8191.
    EXPECT_EQ (screen->getFxPanel()->getControl (Fx::aux1ChainRow)->getMaximum(), 8191);
}

TEST_F (ProgramEditScreen, LayoutFollowsTheWidth)
{
    struct Case
    {
        int width, a;
    };

    makeScreen();

    for (const auto& c : { Case { 900, 10 }, Case { 985, 10 }, Case { 986, 11 }, Case { 1028, 32 } })
    {
        SCOPED_TRACE (c.width);
        screen->setBounds (0, 64, c.width, 700);
        EXPECT_EQ (screen->getCommonPanel()->getPosition(), juce::Point<int> (c.a + 10, 58));
        EXPECT_EQ (screen->getFxPanel()->getPosition(), juce::Point<int> (c.a + 10, 174));
        EXPECT_EQ (screen->getLcd()->getPosition(), juce::Point<int> (c.a + 40, 4));
        EXPECT_EQ (screen->getButton (1)->getBounds(), juce::Rectangle<int> (c.a + 375, 2, 100, 36));
        EXPECT_EQ (screen->getButton (5)->getX(), c.a + 835);
        EXPECT_EQ (screen->getInfoBox()->getBounds(), juce::Rectangle<int> (c.a + 290, 37, 604, 20));
        EXPECT_EQ (screen->getButton (0)->getBounds(), juce::Rectangle<int> (c.width - 80, 640, 60, 36));
    }
}

TEST_F (ProgramEditScreen, UpdateCodesOfTheChannelReloadAndAskForNothing)
{
    putFactoryProgram (6);
    putFactoryProgram (7);
    openAndSettle (6);
    auto* gain = screen->getCommonPanel()->getControl (Common::outGainRow);
    const auto shown = gain->getValue();

    // Another channel's codes change nothing here.
    program (7).setOutGain (-40);
    program (7).setLayerImage (program (7).getLayer (0)->getImageBlock(), 0, true);
    pumpMessages (40);
    EXPECT_EQ (gain->getValue(), shown);

    // A layer of this channel reloads the screen, and sends nothing.
    program (6).setOutGain (-30);
    const auto sent = capture ([&]
                               {
                                   program (6).setLayerImage (program (6).getLayer (0)->getImageBlock(), 0, true);
                                   pumpMessages (40);
                               });
    EXPECT_TRUE (sent.isEmpty());
    EXPECT_EQ (gain->getValue(), -30);

    // The pad block without a pads panel, and an unknown code, change nothing.
    program (6).setPadBlock (juce::MemoryBlock (400, true), true);
    screen->handleUpdateCode (6, 34);
    pumpMessages (20);
    EXPECT_EQ (screen->getNumChildComponents(), 11); // no pads panel was added
}

TEST_F (ProgramEditScreen, ImportLayerMenuOffersEveryLayerAndPostsTheChoice)
{
    putProgram (2, programWith ([] (auto& plan) { plan.layers.resize (3); }));
    engine().getParamMap().setValue (ChannelParamMap::stripRow (2, ChannelParamMap::programSlot), 0);
    openAndSettle (2);

    const auto menu = screen->buildImportMenu();
    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.add (juce::String (it.getItem().itemID) + " " + it.getItem().text);
    EXPECT_EQ (items, juce::StringArray ({ "1 Copy to Layer 1", "2 Copy to Layer 2", "3 Copy to Layer 3" }));

    // Through the button and the (answered) menu: the third item posts kind 22
    // for layer index 2, with the program number at least 1.
    RZ7Class::setMenuRunner ([] (juce::PopupMenu&) { return 3; });
    screen->dovButtonClicked (screen->getButton (4), ProgramEdit::importId);
    RZ7Class::setMenuRunner ([] (juce::PopupMenu&) { return 0; });
    screen->dovButtonClicked (screen->getButton (4), ProgramEdit::importId);
    RZ7Class::setMenuRunner (nullptr);

    ASSERT_EQ (screen->events.size(), 1);
    EXPECT_EQ (screen->events[0], EventWords::build (22, 11, 2, 2, 1));

    // EXIT, WRITE and INFO post their kinds for the channel.
    screen->events.clear();
    for (int i : { 0, 3, 1 })
        screen->dovButtonClicked (screen->getButton (i), screen->getButton (i)->getButtonId());
    EXPECT_EQ (screen->events, (EventList { EventWords::build (13, 11, 0, 2, 1), EventWords::build (20, 11, 0, 2, 1),
                                            EventWords::build (16, 11, 0, 2, 1) }));
}

TEST_F (ProgramEditScreen, ValuePopupRequestsGoUpWithTheAskingControl)
{
    putFactoryProgram (1);
    openAndSettle (1);
    int broadcasts = 0;
    struct Counter : juce::ChangeListener
    {
        int& n;
        explicit Counter (int& count) : n (count) {}
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++n; }
    } counter (broadcasts);
    screen->addChangeListener (&counter);

    auto* gain = screen->getCommonPanel()->getControl (Common::outGainRow);
    gain->requestValuePopup();
    pumpMessages (30);
    EXPECT_EQ (screen->getCommonPanel()->popupIndex, Common::outGainRow);
    EXPECT_EQ (screen->popupControl, gain);
    ASSERT_EQ (screen->events.size(), 1);
    EXPECT_EQ (EventWords::eventKind (screen->events[0]), 19);
    EXPECT_EQ (EventWords::eventIndex (screen->events[0]), 55);

    auto* chain = screen->getFxPanel()->getControl (Fx::aux2ChainRow);
    chain->requestValuePopup();
    pumpMessages (30);
    EXPECT_EQ (screen->getFxPanel()->popupIndex, Fx::aux2ChainRow);
    EXPECT_EQ (screen->popupControl, chain);
    EXPECT_EQ (EventWords::eventIndex (screen->events.getLast()), 108);

    // An edit is no request: nothing more goes up.
    const auto before = broadcasts;
    gain->userSetValue (gain->getValue() - 1);
    pumpMessages (30);
    EXPECT_EQ (broadcasts, before);
    screen->removeChangeListener (&counter);
}
