/*
 * Edits the program of one MIDI channel when that program is not an organ program. The screen
 * shows an LCD, an info line, the Common and FX strips, the layer summary and six buttons. It can
 * also host an arpeggiator editor and a pads panel over itself. Change messages from the panels
 * are relayed into the public events list, while update codes from the program objects reload the
 * parts they touch. Button clicks post event words or open the hosted panels. buttons[0] is EXIT;
 * it is hidden while either hosted panel is open, because each of those panels has its own.
 */
#include "program_editor/ProgramEdit.h"

#include "arp_editor/Arp_Cont.h"
#include "arp_editor/Edit_Arp.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "object_model/RZ7Class.h"
#include "processor/MivaroAudioProcessor.h"
#include "program_editor/ProgramScreenParts.h"
#include "transfer/FIFO_Class.h"


juce::String programTypeText (const ObjProgramEditClass& program)
{
    // Organ-mode programs give "DW5", and every other program gives "ZARN".
    return program.isDW5Program() ? "DW5" : "ZARN";
}

ProgramEdit::ProgramEdit (MivaroAudioProcessor* processorToUse)
    : processor (processorToUse)
{
    setOpaque (true);
    auto* engine = &getEngine();

    commonPanel = std::make_unique<ProgComm_CommonCont> (engine);
    addAndMakeVisible (*commonPanel);
    commonPanel->addChangeListener (this);

    fxPanel = std::make_unique<ProgComm_FXCont> (engine);
    addAndMakeVisible (*fxPanel);
    fxPanel->addChangeListener (this);

    layerSummary = std::make_unique<LayerSumCont> (engine);
    addAndMakeVisible (*layerSummary);
    layerSummary->addChangeListener (this);

    ProgramScreens::addButtons (*this, buttons,
                                { { "EXIT", exitId }, { "INFO", infoId }, { "ARP", arpId }, { "WRITE", writeId },
                                  { "IMPORT LAYER", importId }, { "PADS", padsId } },
                                this);

    lcd = std::make_unique<LCD_Comp> (-1, 212, 104);
    addAndMakeVisible (*lcd);
    lcd->setDisplay (0, 0, 0, "Nam", {}, {}, {});
    lcd->setPositionAndScale (40, 4, 1.0f);

    // Listens to all sixteen program objects, so switching channels needs no re-registration;
    // update codes for other channels are dropped later.
    for (auto* edit : engine->model.programEdits)
        edit->addUpdateListener (this);

    infoBox = std::make_unique<InfoDescClass> (InfoDescClass::programKind, false, false, engine);
    addAndMakeVisible (*infoBox);
    infoBox->backgroundColour = 0xff222222;
}

ProgramEdit::~ProgramEdit()
{
    // The pads panel exists only between the first PADS click and its close, so its listener is
    // removed only when it is present.
    if (padsPanel != nullptr)
        padsPanel->removeChangeListener (this);

    for (auto* edit : getEngine().model.programEdits)
        edit->removeUpdateListener (this);

    commonPanel->removeChangeListener (this);
    fxPanel->removeChangeListener (this);
    layerSummary->removeChangeListener (this);
}

MidiCntrState& ProgramEdit::getEngine() const
{
    return processor->getEngine();
}

ObjProgramEditClass* ProgramEdit::getProgram() const
{
    return ProgramPanels::programOf (&getEngine(), channel);
}

//==============================================================================
void ProgramEdit::showScreen (int newChannel, int x, int y, int w, int h)
{
    auto* program = ProgramPanels::programOf (&getEngine(), newChannel);

    // Organ-mode programs belong to the DW5 screen, so this one stays as it was for them and for
    // any channel without a program.
    if (program == nullptr || program->isDW5Program())
        return;

    // A show while shown on the same channel is a new area (a resize, a
    // restore): it asks the instrument for nothing.
    const bool opening = ! shown || newChannel != channel;

    // The pads and the arpeggiator of another channel's program have no place here.
    if (newChannel != channel)
    {
        // hideScreen closes only the arp editor, so a pads panel opened on this channel is still
        // open after a hide and a show on the same channel.
        closePadsPanel();
        closeArpEditor();
    }

    channel = newChannel;
    shown = true;
    ProgramScreens::bringIn (*this, getEngine(), screenId);
    loadProgram (channel);
    setBounds (x, y, w, h);

    if (opening)
    {
        // The info line shows the title until the program's info arrives;
        // later reloads leave it alone.
        infoBox->setInfoText (channel, ObjProgramEditClass::getDescriptionTitle());
        requestProgram();
    }

    repaint();
}

void ProgramEdit::hideScreen()
{
    closeArpEditor();
    storedBounds = getBounds();
    shown = false;
    ProgramScreens::park (*this);
}

void ProgramEdit::loadProgram (int newChannel)
{
    if (newChannel != channel)
        return;

    ProgramScreens::showProgramOnLcd (*lcd, getEngine(), channel);
    layerSummary->loadProgram (channel);
    fxPanel->loadProgram (channel);
    commonPanel->loadProgram (channel);

    // The layer summary's row count follows the program's layer count after each reload.
    if (const auto* program = getProgram())
        layerSummary->refreshRows (program->getLayerCount());
}

void ProgramEdit::requestProgram()
{
    ProgramScreens::requestProgram (getEngine(), channel);
}

void ProgramEdit::handleUpdateCode (int codeChannel, int code)
{
    if (codeChannel != channel)
        return;

    auto* program = getProgram();

    // Every code numbered below commonBlockCode reloads the whole screen.
    if (code < ObjProgramEditClass::commonBlockCode)
    {
        loadProgram (channel);
        return;
    }

    switch (code)
    {
        case ObjProgramEditClass::commonBlockCode:
            // The layer count comes with it: the whole screen follows.
            loadProgram (channel);
            break;

        case ObjProgramEditClass::infoSegmentCode:
            if (program != nullptr)
                infoBox->readProgramInfo (program->getInfoSegment());
            break;

        case ObjProgramEditClass::padBlockCode:
            // Pad data is applied only while the pads panel exists; otherwise the code is dropped.
            if (padsPanel != nullptr)
                padsPanel->loadProgram (channel);
            break;

        case ObjProgramEditClass::arpSegmentCode:
            if (arpEditor != nullptr && program != nullptr)
                arpEditor->getPanel().loadArpSegment (program->getArpSegment());
            break;

        default:
            break;
    }
}

//==============================================================================
void ProgramEdit::openArpEditor()
{
    // The editor is built and hosted by openProgramArpEditor, and the channel passed in decides
    // which program it edits.
    openProgramArpEditor (arpEditor, *this, getEngine(), channel, *this, *this);
    // The screen's own EXIT sits over the panel's: it comes back with the screen.
    buttons[0]->setVisible (false);
}

void ProgramEdit::closeArpEditor()
{
    if (ProgramScreens::closeArpEditor (arpEditor, *this, *this, retired))
        buttons[0]->setVisible (padsPanel == nullptr);
}

void ProgramEdit::relayArpEvents (EventList& arpEvents, TavCont* askingControl)
{
    relayPanelEvents (arpEvents, askingControl);
}

void ProgramEdit::openPadsPanel()
{
    // The panel is built on the first PADS click and reused afterwards; each open also asks the
    // instrument for the channel's pads again.
    if (padsPanel == nullptr)
    {
        padsPanel = std::make_unique<Pad_Edit> (&getEngine());
        addChildComponent (*padsPanel);
        // Its EXIT reports to this screen, so the click arrives in dovButtonClicked, which closes
        // the panel.
        padsPanel->getExitButton()->addListener (this);
        padsPanel->addChangeListener (this);
    }

    // The panel has an EXIT of its own where the screen's would lie over it.
    buttons[0]->setVisible (false);
    padsPanel->setScreenBounds (1.0f, 0, 0, getWidth(), getHeight());
    padsPanel->setVisible (true);
    padsPanel->toFront (false);
    getEngine().sendObjectMessage (FIFO_Class::buildProgramPadsRequest (0, channel));
}

void ProgramEdit::closePadsPanel()
{
    if (padsPanel == nullptr)
        return;

    padsPanel->removeChangeListener (this);
    // Ownership moves into retired, which leaves padsPanel null, so every later check treats the
    // panel as closed.
    retired.retire (*this, std::move (padsPanel));
    buttons[0]->setVisible (true);
}

//==============================================================================
juce::PopupMenu ProgramEdit::buildImportMenu() const
{
    juce::PopupMenu menu;
    // Item ids run from 1 to the layer count, and a missing program gives an empty menu. With
    // three layers the menu holds ids 1, 2 and 3.
    const auto layers = getProgram() != nullptr ? getProgram()->getLayerCount() : 0;

    for (int k = 1; k <= layers; ++k)
        menu.addItem (k, "Copy to Layer " + juce::String (k));

    return menu;
}

void ProgramEdit::importMenuChosen (int result)
{
    // A result of 0 or below posts nothing. Choosing "Copy to Layer 2" (result 2) posts importKind
    // with layer index 1.
    if (result > 0)
        postEventWord (importKind, result - 1);
}

void ProgramEdit::postEventWord (int kind, int index)
{
    events.add (ProgramScreens::programEventWord (getEngine(), kind, index, channel));
    sendChangeMessage();
}

void ProgramEdit::dovButtonClicked (DovBut* button, int id)
{
    if (arpEditor != nullptr && button == &arpEditor->getPanel().getExitButton())
    {
        closeArpEditor();
        return;
    }

    // Both hosted panels' EXIT buttons are checked before the contains test, because neither of
    // them is in buttons.
    if (padsPanel != nullptr && button == padsPanel->getExitButton())
    {
        closePadsPanel();
        return;
    }

    if (! buttons.contains (button))
        return;

    switch (id)
    {
        case exitId: postEventWord (exitKind, 0); break;
        case writeId: postEventWord (writeKind, 0); break;
        case infoId: postEventWord (infoKind, 0); break;
        case importSecondModeId: postEventWord (importSecondModeKind, 0); break;
        case arpId: openArpEditor(); break;
        case padsId: openPadsPanel(); break;

        case importId:
        {
            auto menu = buildImportMenu();
            // look is declared in this block, so the look-and-feel lives for the whole showMenu
            // call made below.
            const auto look = ParDes::makePopupLookAndFeel();
            menu.setLookAndFeel (look.get());
            importMenuChosen (RZ7Class::showMenu (menu, juce::PopupMenu::Options().withTargetComponent (button)));
            break;
        }

        default:
            break;
    }
}

//==============================================================================
void ProgramEdit::relayPanelEvents (EventList& panelEvents, TavCont* askingControl)
{
    if (ProgramScreens::relayRequest (panelEvents, askingControl, events, popupControl))
        sendChangeMessage();
}

void ProgramEdit::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Sources are tried in order: the arp panel, FX, Common, the layer summary and the pads panel.
    // Only after those come the program objects, whose index in programEdits serves as the
    // channel.
    if (arpEditor != nullptr && source == &arpEditor->getPanel())
    {
        auto& panel = arpEditor->getPanel();
        relayArpEvents (panel.events, panel.getPopupControl());
        return;
    }

    if (source == fxPanel.get())
    {
        relayPanelEvents (fxPanel->events, fxPanel->getControl (fxPanel->popupIndex));
        return;
    }

    if (source == commonPanel.get())
    {
        relayPanelEvents (commonPanel->events, commonPanel->getControl (commonPanel->popupIndex));
        return;
    }

    if (source == layerSummary.get())
    {
        relayPanelEvents (layerSummary->events, layerSummary->getAskingControl());
        return;
    }

    if (padsPanel != nullptr && source == padsPanel.get())
    {
        relayPanelEvents (padsPanel->events, padsPanel->getPopupControl());
        return;
    }

    auto& edits = getEngine().model.programEdits;
    const int c = edits.indexOf (dynamic_cast<ObjProgramEditClass*> (source));

    if (c < 0)
        return;

    // The instrument answers a program with its common block and every layer
    // at once: one reload serves all those codes taken together.
    bool reloaded = false;

    // Trace for codes [layer, layer, commonBlockCode, infoSegmentCode] on the shown channel: the
    // first layer code sets reloaded and reloads once, the next two codes are skipped, and the
    // info code is handled. On any other channel reloaded stays false, and each code reaches
    // handleUpdateCode, which returns at once.
    for (auto code : edits[c]->takeUpdateCodes (this))
    {
        if (code <= ObjProgramEditClass::commonBlockCode)
        {
            if (reloaded)
                continue;

            reloaded = c == channel;
        }

        handleUpdateCode (c, code);
    }
}

//==============================================================================
void ProgramEdit::resized()
{
    layoutPanels();
}

void ProgramEdit::layoutPanels()
{
    const int a = ProgramScreens::contentX (getWidth());

    commonPanel->setBounds (a + 10, 58, ProgComm_CommonCont::panelWidth, ProgComm_CommonCont::panelHeight);
    fxPanel->setBounds (a + 10, 174, ProgComm_FXCont::panelWidth, ProgComm_FXCont::panelHeight);
    // Within the screen: its seven rows and its scroll strip end above EXIT.
    layerSummary->setBounds (a + 10, 290, juce::jmin (1000, getWidth() - a - 10), juce::jlimit (0, 400, getHeight() - 290 - 4));
    lcd->moveBy (a, 0);

    // The loop skips EXIT at index 0. The five other buttons start at a+375 and step by 115, and
    // their 100-pixel width leaves 15-pixel gaps.
    for (int i = 1; i < buttons.size(); ++i)
        buttons[i]->setButtonBounds (a + 260 + 115 * i, 2, 100, 36);

    infoBox->setPanelBounds (a + 290, 37, 604, 20);

    ProgramScreens::placeExitButton (*buttons[0], getWidth(), getHeight());

    if (arpEditor != nullptr)
        arpEditor->setScreenBounds (1.0f, 0, 0, getWidth(), getHeight());

    // Both hosted panels cover the whole screen, so each one follows every resize.
    if (padsPanel != nullptr)
        padsPanel->setScreenBounds (1.0f, 0, 0, getWidth(), getHeight());
}

void ProgramEdit::paint (juce::Graphics& g)
{
    if (shown)
        ProgramScreens::paintScreen (g, buttons);
}
