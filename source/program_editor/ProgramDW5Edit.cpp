/*
 * Shows and edits an organ-mode program for one MIDI channel, with an LCD, an info line, the FX
 * strip, the drawbar panel and four buttons. The screen listens to the FX panel and to every
 * channel's program object, and handleUpdateCode acts only on codes for the channel it is showing.
 * Button clicks and requests from the panels go into the public events list, and sendChangeMessage
 * tells listeners to read it. showScreen sets the channel, and loadProgram does nothing for any
 * other channel; before the first show that channel is 0. While the arpeggiator editor is open
 * over the screen, buttons[0] (EXIT) is hidden.
 */
#include "program_editor/ProgramDW5Edit.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "arp_editor/Arp_Cont.h"
#include "arp_editor/Edit_Arp.h"
#include "processor/MivaroAudioProcessor.h"
#include "program_editor/ProgramPanelRows.h"

// Every listener registered here must be removed in the destructor; the drawbars are handed the
// processor, while the other panels get the engine.
ProgramDW5Edit::ProgramDW5Edit (MivaroAudioProcessor* processorToUse)
    : processor (processorToUse)
{
    setOpaque (true);
    auto* engine = &getEngine();

    fxPanel = std::make_unique<ProgComm_FXCont> (engine);
    addAndMakeVisible (*fxPanel);
    fxPanel->addChangeListener (this);

    drawbars = std::make_unique<W5drawers> (processor);
    addAndMakeVisible (*drawbars);

    ProgramScreens::addButtons (*this, buttons,
                                { { "EXIT", exitId }, { "INFO", infoId }, { "ARP", arpId }, { "WRITE", writeId } }, this);

    lcd = std::make_unique<LCD_Comp> (-1, 212, 104);
    addAndMakeVisible (*lcd);
    lcd->setDisplay (0, 0, 0, "Nam", {}, {}, {});
    lcd->setPositionAndScale (40, 2, 1.0f);

    // Registering with all sixteen program objects means a channel switch needs no
    // re-registration; handleUpdateCode drops codes for other channels.
    for (auto* edit : engine->model.programEdits)
        edit->addUpdateListener (this);

    infoBox = std::make_unique<InfoDescClass> (InfoDescClass::programKind, false, false, engine);
    addAndMakeVisible (*infoBox);
    infoBox->backgroundColour = 0xff222222;
}

ProgramDW5Edit::~ProgramDW5Edit()
{
    // The unique_ptr members are destroyed only after this body runs, so fxPanel is still alive
    // when its listener is removed below.
    for (auto* edit : getEngine().model.programEdits)
        edit->removeUpdateListener (this);

    fxPanel->removeChangeListener (this);
}

MidiCntrState& ProgramDW5Edit::getEngine() const
{
    return processor->getEngine();
}

//==============================================================================
void ProgramDW5Edit::showScreen (int newChannel, int x, int y, int w, int h)
{
    // programOf returns null for a channel outside 0–15. Such a channel, a missing program or a
    // non-organ program leaves the screen exactly as it was.
    const auto* program = ProgramPanels::programOf (&getEngine(), newChannel);

    if (program == nullptr || ! program->isDW5Program())
        return;

    // For example, a screen shown on channel 3 and shown again on 3 only reloads and takes the new
    // area, while a show on channel 5 counts as opening.
    const bool opening = ! shown || newChannel != channel;

    // An arpeggiator editor belongs to the channel it was opened for.
    if (newChannel != channel)
        closeArpEditor();

    channel = newChannel;
    shown = true;
    ProgramScreens::bringIn (*this, getEngine(), screenId);
    // This must come after channel is assigned, because loadProgram ignores any channel but the
    // stored one.
    loadProgram (channel);
    setBounds (x, y, w, h);

    if (opening)
    {
        infoBox->setInfoText (channel, ObjProgramEditClass::getDescriptionTitle());
        ProgramScreens::requestProgram (getEngine(), channel);
    }

    repaint();
}

void ProgramDW5Edit::hideScreen()
{
    closeArpEditor();
    storedBounds = getBounds();
    shown = false;
    ProgramScreens::park (*this);
}

// Calls for other channels return at once, so callers may pass any channel's number.
void ProgramDW5Edit::loadProgram (int newChannel)
{
    if (newChannel != channel)
        return;

    ProgramScreens::showProgramOnLcd (*lcd, getEngine(), channel);
    fxPanel->loadProgram (channel);
    drawbars->loadProgram (channel);
}

void ProgramDW5Edit::handleUpdateCode (int codeChannel, int code)
{
    if (codeChannel != channel)
        return;

    // Layers and pads have no place on this screen; the drawbars follow the
    // instrument's controllers, not the program's blocks.
    switch (code)
    {
        // Only the FX strip depends on the common block here; the LCD is refreshed by loadProgram
        // alone.
        case ObjProgramEditClass::commonBlockCode:
            fxPanel->loadProgram (channel);
            break;

        case ObjProgramEditClass::infoSegmentCode:
            if (const auto* program = ProgramPanels::programOf (&getEngine(), channel))
                infoBox->readProgramInfo (program->getInfoSegment());
            break;

        case ObjProgramEditClass::arpSegmentCode:
            // The arp segment is forwarded only while the editor exists; with no editor open the
            // code is dropped.
            if (arpEditor != nullptr)
                if (const auto* program = ProgramPanels::programOf (&getEngine(), channel))
                    arpEditor->getPanel().loadArpSegment (program->getArpSegment());
            break;

        default:
            break;
    }
}

//==============================================================================
void ProgramDW5Edit::openArpEditor()
{
    openProgramArpEditor (arpEditor, *this, getEngine(), channel, *this, *this);
    buttons[0]->setVisible (false);
}

void ProgramDW5Edit::closeArpEditor()
{
    // EXIT is shown again only when closeArpEditor reports that an editor was actually closed.
    if (ProgramScreens::closeArpEditor (arpEditor, *this, *this, retired))
        buttons[0]->setVisible (true);
}

void ProgramDW5Edit::relayArpEvents (EventList& arpEvents, TavCont* askingControl)
{
    relayPanelEvents (arpEvents, askingControl);
}

void ProgramDW5Edit::postEventWord (int kind, int index)
{
    // Appends the event and broadcasts; listeners read the public events list.
    events.add (ProgramScreens::programEventWord (getEngine(), kind, index, channel));
    sendChangeMessage();
}

void ProgramDW5Edit::dovButtonClicked (DovBut* button, int id)
{
    // The arp panel's EXIT is not in buttons, so it has to be matched before the contains check
    // below, which would otherwise drop the click.
    if (arpEditor != nullptr && button == &arpEditor->getPanel().getExitButton())
    {
        closeArpEditor();
        return;
    }

    if (! buttons.contains (button))
        return;

    switch (id)
    {
        case exitId: postEventWord (exitKind, 0); break;
        case writeId: postEventWord (writeKind, 0); break;
        case infoId: postEventWord (infoKind, 0); break;
        case arpId: openArpEditor(); break;
        default: break;
    }
}

//==============================================================================
void ProgramDW5Edit::relayPanelEvents (EventList& panelEvents, TavCont* askingControl)
{
    // A broadcast goes out only when relayRequest reports that something was relayed into events.
    if (ProgramScreens::relayRequest (panelEvents, askingControl, events, popupControl))
        sendChangeMessage();
}

void ProgramDW5Edit::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Sources are tried in a fixed order: the arp panel, then the FX panel, and finally the
    // program objects, whose index in programEdits is taken as the channel.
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

    auto& edits = getEngine().model.programEdits;
    const int c = edits.indexOf (dynamic_cast<ObjProgramEditClass*> (source));

    // A source that is none of the above, or a failed cast, gives an index below zero and is
    // ignored.
    if (c < 0)
        return;

    for (auto code : edits[c]->takeUpdateCodes (this))
        handleUpdateCode (c, code);
}

//==============================================================================
void ProgramDW5Edit::resized()
{
    layoutPanels();
}

void ProgramDW5Edit::layoutPanels()
{
    const int a = ProgramScreens::contentX (getWidth());

    lcd->moveBy (a, 4);
    fxPanel->setBounds (a, 58, ProgComm_FXCont::panelWidth, ProgComm_FXCont::panelHeight);
    // Down to just above EXIT, not past the screen's foot.
    drawbars->setBounds (a, 180, W5drawers::panelWidth, juce::jlimit (0, W5drawers::panelHeight, getHeight() - 180 - 64));

    // The loop starts at 1 because EXIT, at index 0, is placed separately. For i = 1, 2 and 3 the
    // x positions are a+355, a+450 and a+545, and the 80-pixel width leaves 15-pixel gaps.
    for (int i = 1; i < buttons.size(); ++i)
        // Level with the program editor's: clear of the info line below.
        buttons[i]->setButtonBounds (a + 260 + 95 * i, 2, 80, 36);

    infoBox->setPanelBounds (a + 290, 37, 604, 20);
    ProgramScreens::placeExitButton (*buttons[0], getWidth(), getHeight());

    if (arpEditor != nullptr)
        arpEditor->setScreenBounds (1.0f, 0, 0, getWidth(), getHeight());
}

void ProgramDW5Edit::paint (juce::Graphics& g)
{
    // The buttons' backdrop is painted only while the screen is shown.
    if (shown)
        ProgramScreens::paintScreen (g, buttons);
}
