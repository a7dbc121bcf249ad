#include "live_screens/FxEditClass.h"
#include "program_editor/ProgramEdit.h"
#include "shell/HubTestFixture.h"
#include "support/InstrumentPrograms.h"
#include "support/WidgetRender.h"
#include "widgets/TavCont.h"

using namespace testsupport;
using Kind = SimulatedInstrument::Kind;
using Request = ConnectedHubFixture::ScreenRequest;

namespace
{
struct ProgramEditorHub : public ConnectedHubFixture
{
    void start()
    {
        hub = &makeHubAndInstrument();
        programs = std::make_unique<InstrumentPrograms> (*instrument);
    }

    void TearDown() override
    {
        // The instrument's thread runs the handlers the programs gave it.
        instrument = nullptr;
        programs = nullptr;
        ConnectedHubFixture::TearDown();
    }

    /** The program requests the instrument heard, as (channel, sub-code). */
    std::vector<std::pair<int, int>> programRequests (size_t atLeast)
    {
        std::vector<std::pair<int, int>> found;
        for (const auto& m : heard (*instrument, Kind::objectRequest, atLeast))
            if (m.number == 2)
                found.emplace_back (m.objectByte7, m.subCode);
        return found;
    }

    MainComp* hub = nullptr;
    std::unique_ptr<InstrumentPrograms> programs;
};

constexpr int editKind = 15;
} // namespace

TEST_F (ProgramEditorHub, EditInTheProgramSelectionOpensTheEditorAndExitReturns)
{
    start();
    engine().copyBankProgramToChannel (2, 3002);
    programs->setProgram (2, engine().model.programEdits[2]->getProgramImage());
    const int number = engine().getChannelProgram (2);

    // EDIT of the program selection for channel index 2.
    hub->prgSelEvent (EventWords::build (editKind, 11, 0, 2, 0));
    auto* editor = hub->getProgramEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (editor->isVisible());
    EXPECT_EQ (editor->getChannel(), 2);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 64, 1024, 768 - 88));
    EXPECT_EQ (programRequests (2), (std::vector<std::pair<int, int>> { { 2, 0 }, { 2, 4 } }));

    // A window resize lays it out again and asks for nothing more.
    hub->setSize (1100, 800);
    EXPECT_EQ (editor->getWidth(), 1100);
    pumpMessages (60);
    EXPECT_EQ (programRequests (0).size(), 2u);
    saveRender (renderComponent (*hub), "ProgramEditInHub");

    // A value popup asked for by a Common control opens over it.
    auto* gain = editor->getCommonPanel()->getControl (ProgComm_CommonCont::outGainRow);
    gain->requestValuePopup();
    ASSERT_TRUE (pumpUntil ([&] { return hub->isValuePopupShown(); }));
    EXPECT_EQ (hub->getValuePopup()->getControl(), gain);
    hub->openValuePopup (false, nullptr);

    // EXIT: the editor hides and the channel's program selection is asked for.
    requests.clear();
    editor->dovButtonClicked (editor->getButton (0), ProgramEdit::exitId);
    ASSERT_TRUE (pumpUntil ([&] { return ! editor->isVisible(); }));
    EXPECT_FALSE (editor->isShown());
    ASSERT_FALSE (requests.empty());
    EXPECT_EQ (requests.front(), (Request { 122, true, 11, engine().getChannelIndex(), engine().getChannelProgram (engine().getChannelIndex()) }));
    juce::ignoreUnused (number);

    // Opened again on another channel, the same editor asks for that program.
    engine().copyBankProgramToChannel (5, 3001);
    hub->showProgramEditor (true, 5);
    EXPECT_EQ (hub->getProgramEditor(), editor);
    EXPECT_EQ (editor->getChannel(), 5);
    EXPECT_EQ (programRequests (4).back(), (std::pair<int, int> { 5, 4 }));
}

TEST_F (ProgramEditorHub, AChosenChainReloadsTheFxStripOfItsChannel)
{
    start();
    engine().copyBankProgramToChannel (1, 3002);
    hub->showProgramEditor (true, 1);
    auto* editor = hub->getProgramEditor();
    ASSERT_NE (editor, nullptr);

    // The FX-chain selector's choice for the channel's Aux 2 (slot 6).
    hub->handleFxcSelEvent (EventWords::build (14, 6, 0, 1, 77), true);
    EXPECT_EQ (engine().model.programEdits[1]->getAux2Chain(), 77);
    EXPECT_EQ (editor->getFxPanel()->getControl (ProgComm_FXCont::aux2ChainRow)->getValue(), 77);

    // Another channel's choice leaves the strip on its own channel.
    hub->handleFxcSelEvent (EventWords::build (14, 0, 0, 4, 12), true);
    EXPECT_EQ (editor->getFxPanel()->getChannel(), 1);

    // A chain row's popup asks for the FX-chain selector over the editor, and
    // its EXIT gives the editor back.
    auto* chain = editor->getFxPanel()->getControl (ProgComm_FXCont::aux2ChainRow);
    chain->requestValuePopup();
    ASSERT_TRUE (pumpUntil ([&] { return hub->isFxChainSelectorShown(); }));
    EXPECT_FALSE (hub->isValuePopupShown());
    EXPECT_FALSE (editor->isVisible());
    EXPECT_EQ (hub->getFxChainSelector()->getSlotCode(), 6);
    EXPECT_EQ (hub->getFxChainSelector()->getChannel(), 1);

    hub->getFxChainSelector()->getExitButton()->notifyButtonListeners();
    ASSERT_TRUE (pumpUntil ([&] { return ! hub->isFxChainSelectorShown(); }));
    EXPECT_TRUE (editor->isVisible());
    EXPECT_EQ (hub->getProgramEditor(), editor);
}

TEST_F (ProgramEditorHub, AChosenChainReloadsTheOrganScreensFxStripToo)
{
    start();
    engine().copyBankProgramToChannel (2, 3002);
    engine().copyBankProgramToChannel (4, 3009);
    hub->showProgramEditor (true, 2);
    hub->showProgramEditor (true, 4);
    auto* organ = hub->getOrganEditor();
    auto* ordinary = hub->getProgramEditor();
    ASSERT_NE (organ, nullptr);
    ASSERT_NE (ordinary, nullptr);
    ASSERT_TRUE (organ->isVisible());

    // The organ strip's Aux 1 chain asks for the selector, which opens over it.
    auto* chain = organ->getFxPanel()->getControl (ProgComm_FXCont::aux1ChainRow);
    chain->requestValuePopup();
    ASSERT_TRUE (pumpUntil ([&] { return hub->isFxChainSelectorShown(); }));
    EXPECT_EQ (hub->getFxChainSelector()->getSlotCode(), 3);
    EXPECT_EQ (hub->getFxChainSelector()->getChannel(), 4);

    // A chain chosen there is the program's and the organ strip shows it; the
    // ordinary screen stays on its own channel and program.
    const int before = ordinary->getFxPanel()->getControl (ProgComm_FXCont::aux1ChainRow)->getValue();
    hub->handleFxcSelEvent (EventWords::build (14, 3, 0, 4, 55), true);
    EXPECT_EQ (engine().model.programEdits[4]->getAux1Chain(), 55);
    EXPECT_EQ (chain->getValue(), 55);
    EXPECT_EQ (ordinary->getFxPanel()->getChannel(), 2);
    EXPECT_EQ (ordinary->getFxPanel()->getControl (ProgComm_FXCont::aux1ChainRow)->getValue(), before);

    hub->getFxChainSelector()->getExitButton()->notifyButtonListeners();
    ASSERT_TRUE (pumpUntil ([&] { return ! hub->isFxChainSelectorShown(); }));
    EXPECT_TRUE (organ->isVisible());
    EXPECT_EQ (chain->getValue(), 55);
}

TEST_F (ProgramEditorHub, TheChainSelectorsEditLeadsToTheRoutingPanelAndBackToTheEditor)
{
    start();
    engine().copyBankProgramToChannel (1, 3002);
    hub->showProgramEditor (true, 1);
    auto* editor = hub->getProgramEditor();
    ASSERT_NE (editor, nullptr);

    editor->getFxPanel()->getControl (ProgComm_FXCont::aux2ChainRow)->requestValuePopup();
    ASSERT_TRUE (pumpUntil ([&] { return hub->isFxChainSelectorShown(); }));
    auto* selector = hub->getFxChainSelector();
    ASSERT_NE (selector->getEditButton(), nullptr);

    selector->getEditButton()->notifyButtonListeners();
    ASSERT_TRUE (pumpUntil ([&] { return hub->isFxEditShown(); }));
    EXPECT_EQ (hub->getFxEditPanel()->getDisplay().line3, "Ch. 2   AUX 2");
    EXPECT_FALSE (selector->isVisible());
    EXPECT_FALSE (editor->isVisible());

    hub->getFxEditPanel()->getExitButton().notifyButtonListeners();
    ASSERT_TRUE (pumpUntil ([&] { return ! hub->isFxEditShown(); }));
    EXPECT_EQ (hub->getFxChainSelector(), selector);
    EXPECT_TRUE (selector->isVisible());
    EXPECT_FALSE (editor->isVisible());

    selector->getExitButton()->notifyButtonListeners();
    ASSERT_TRUE (pumpUntil ([&] { return ! hub->isFxChainSelectorShown(); }));
    EXPECT_TRUE (editor->isVisible());
    EXPECT_EQ (hub->getProgramEditor(), editor);
}

TEST_F (ProgramEditorHub, EditOnAnOrganProgramOpensTheOrganEditorWhoseDrawbarsFollowTheInstrument)
{
    start();
    engine().copyBankProgramToChannel (4, 3009);
    programs->setProgram (4, engine().model.programEdits[4]->getProgramImage());
    engine().copyBankProgramToChannel (2, 3002);

    hub->prgSelEvent (EventWords::build (editKind, 11, 0, 4, 0));
    auto* organ = hub->getOrganEditor();
    ASSERT_NE (organ, nullptr);
    EXPECT_TRUE (organ->isVisible());
    EXPECT_EQ (hub->getProgramEditor(), nullptr);
    EXPECT_EQ (organ->getBounds(), hub->getProgramEditorArea());
    EXPECT_EQ (programRequests (2).front(), (std::pair<int, int> { 4, 0 }));

    // The factory organ program pulls out 8' only.
    auto* drawbars = organ->getDrawbars();
    EXPECT_EQ (drawbars->getDrawbar (2)->getValue(), 127);
    EXPECT_EQ (drawbars->getDrawbar (0)->getValue(), 0);

    // The instrument moves 16' (CC 12 on MIDI channel 5); CC 12 of another channel moves nothing.
    instrument->send (juce::MidiMessage::controllerEvent (5, 12, 77));
    instrument->send (juce::MidiMessage::controllerEvent (6, 12, 11));
    ASSERT_TRUE (pumpUntil ([&] { return drawbars->getDrawbar (0)->getValue() == 77; }));
    pumpMessages (30);
    EXPECT_EQ (drawbars->getDrawbar (0)->getValue(), 77);

    // A drag reaches the instrument as the drawbar's controller.
    drawbars->getDrawbar (8)->notifyListeners (DovCont::proposedKind, 42);
    const auto controllers = heard (*instrument, Kind::controller, 1);
    ASSERT_FALSE (controllers.empty());
    EXPECT_EQ (controllers.back().channel, 4);
    EXPECT_EQ (controllers.back().number, 28);
    EXPECT_EQ (controllers.back().value, 42);
    saveRender (renderComponent (*hub), "ProgramDW5EditInHub");

    // An ordinary program on another channel takes the ordinary editor; the organ one hides.
    hub->showProgramEditor (true, 2);
    ASSERT_NE (hub->getProgramEditor(), nullptr);
    EXPECT_TRUE (hub->getProgramEditor()->isVisible());
    EXPECT_FALSE (organ->isVisible());

    // Back on the organ program, EXIT hides it.
    hub->showProgramEditor (true, 4);
    EXPECT_TRUE (organ->isVisible());
    EXPECT_FALSE (hub->getProgramEditor()->isVisible());
    organ->dovButtonClicked (organ->getButton (0), ProgramDW5Edit::exitId);
    ASSERT_TRUE (pumpUntil ([&] { return ! organ->isVisible(); }));
    EXPECT_FALSE (organ->isShown());
}

TEST_F (ProgramEditorHub, ImportLayerOpensTheImportScreenAndExitBringsTheEditorBack)
{
    start();
    engine().copyBankProgramToChannel (3, 3002);
    programs->setProgram (3, engine().model.programEdits[3]->getProgramImage());
    hub->showProgramEditor (true, 3);
    auto* editor = hub->getProgramEditor();
    ASSERT_NE (editor, nullptr);

    // "Copy to Layer 2" of the IMPORT LAYER menu.
    editor->importMenuChosen (2);
    ASSERT_TRUE (pumpUntil ([&] { return hub->getLayerImport() != nullptr; }));
    auto* import = hub->getLayerImport();
    EXPECT_TRUE (import->isVisible());
    EXPECT_FALSE (editor->isVisible());
    EXPECT_EQ (import->getChannel(), 3);
    EXPECT_EQ (import->getDestinationLayer(), 1);
    EXPECT_GT (import->getGrid()->getNumListedRows(), 0);

    import->showSourceProgram (3004);
    import->getLayerList()->getRow (5)->sendChangeMessage();
    pumpMessages (30);
    EXPECT_TRUE (import->getLabel()->getText().endsWith (" - Copied."));
    saveRender (renderComponent (*hub), "LayerImportInHub");

    // Over the content area, lower than the list's full height: EXIT and the
    // list's last row are on the screen, the heading clear of the status line.
    EXPECT_EQ (import->getBounds(), hub->getContentArea());
    EXPECT_TRUE (import->getLocalBounds().contains (import->getButton (0)->getBounds())) << import->getButton (0)->getBounds().toString();
    EXPECT_TRUE (import->getButton (0)->isVisible());
    EXPECT_LE (import->getLayerList()->getBottom(), import->getButton (0)->getY());
    EXPECT_GE (import->getLabel()->getX(), Prg_Copy::listX);
    auto* bar = import->getScrollBar();
    bar->scrollBy (bar->maximum);
    pumpMessages (20);
    EXPECT_LE (import->getLayerList()->getRow (31)->getBottom(), import->getShownListHeight());

    juce::Component::SafePointer<Prg_Copy> gone (import);
    import->dovButtonClicked (import->getButton (0), Prg_Copy::exitId);
    ASSERT_TRUE (pumpUntil ([&] { return gone == nullptr; }));
    EXPECT_EQ (hub->getLayerImport(), nullptr);
    EXPECT_TRUE (editor->isVisible());
}
