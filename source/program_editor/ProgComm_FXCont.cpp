#include "program_editor/ProgComm_FXCont.h"

#include "MIDI_Engine/MidiCntrState.h"

using P = ObjProgramEditClass;

namespace
{
// Chain numbers stop at 8191, the highest value the two 7-bit halves carry.
constexpr int lastChain = MidiCntrState::highestSequenceValue;
constexpr int lastModSource = 255;

// The send level's range and display per send type.
constexpr int levelFormat = 119, percentFormat = 782;
constexpr int levelMaximum = 120, percentMaximum = 100;
} // namespace

// The insert output shares byte 108 with the two type rows, so it carries the
// target that sets only its own bit (bit 0). The Aux 2 chain sends where the
// mixer's Aux 2 chain row does. No address is known for the Aux 2 mod source:
// that row only shows what the program holds, since a guessed address could
// change another parameter on the instrument. A mod source is one byte of the
// program, so its rows stop at 255.
const ProgramPanelRow ProgComm_FXCont::rows[numRows] = {
    { 84, "Insert FX", 0, lastChain, 2200, 1, 0, 5, 0, 1, 122, 0, 60, 30, 160, 38, TavCont::barStyle, &P::getInsertChain, &P::setInsertChain },
    { 86, "Send", 0, levelMaximum, levelFormat, 1, 0, 5, 0, 2, 122, 1, 310, 10, 60, 80, TavCont::knobStyle, &P::getAux1SendLevel, &P::setAux1SendLevel },
    { 87, "Send", 0, levelMaximum, levelFormat, 1, 0, 5, 0, 3, 122, 1, 620, 10, 60, 80, TavCont::knobStyle, &P::getAux2SendLevel, &P::setAux2SendLevel },
    { 90, "Mod:", 0, lastModSource, 381, 1, 0, 5, 0, 6, 122, 0, 425, 50, 110, 38, TavCont::listStyle, &P::getAux1SendModSource, &P::setAux1SendModSource },
    { 91, "Mod:", 0, lastModSource, 381, 0, 0, 0, 0, 0, 122, 0, 735, 50, 110, 38, TavCont::listStyle, &P::getAux2SendModSource, nullptr },
    { 96, "Aux 1", 0, lastChain, 2200, 1, 0, 5, 1, 1, 122, 0, 375, 10, 160, 38, TavCont::barStyle, &P::getAux1Chain, &P::setAux1Chain },
    { 108, "Aux 2", 0, lastChain, 2200, 1, 0, 5, 2, 1, 122, 0, 685, 10, 160, 38, TavCont::barStyle, &P::getAux2Chain, &P::setAux2Chain },
    { 176, "Type", 0, 1, 126, 1, 0, 5, 0, 0, 122, 2, 375, 50, 40, 38, TavCont::knobListStyle, &P::getAux1SendType, &P::setAux1SendType },
    { 177, "Type", 0, 1, 126, 1, 0, 5, 0, 0, 122, 3, 685, 50, 40, 38, TavCont::knobListStyle, &P::getAux2SendType, &P::setAux2SendType },
    { 83, "Insert Output Main/Sec.", 0, 1, 121, 1, 0, 5, 0, 0, 122, 1, 230, 50, 34, 11, TavCont::abSwitchStyle, &P::getInsertOutputMainSec, &P::setInsertOutputMainSec },
    { 95, "Aux 1 Output Main/Sec.", 0, 1, 121, 1, 0, 5, 1, 0, 122, 0, 545, 30, 34, 11, TavCont::abSwitchStyle, &P::getAux1OutputMainSec, &P::setAux1OutputMainSec },
    { 107, "Aux 2 Output Main/Sec.", 0, 1, 121, 1, 0, 5, 2, 0, 122, 0, 855, 30, 34, 11, TavCont::abSwitchStyle, &P::getAux2OutputMainSec, &P::setAux2OutputMainSec },
    { 186, "Aux 1 Output Pre/Post", 0, 1, 120, 1, 0, 5, 0, 2, 122, 2, 545, 50, 34, 11, TavCont::prePostSwitchStyle, &P::getAux1SendPrePost, &P::setAux1SendPrePost },
    { 187, "Aux 2 Output Pre/Post", 0, 1, 120, 1, 0, 5, 0, 3, 122, 2, 855, 50, 34, 11, TavCont::prePostSwitchStyle, &P::getAux2SendPrePost, &P::setAux2SendPrePost },
};

ProgComm_FXCont::ProgComm_FXCont (MidiCntrState* engineToUse)
    : engine (engineToUse), controls (engineToUse, rows, numRows)
{
    setOpaque (true);
    buildControls();
}

ProgComm_FXCont::~ProgComm_FXCont()
{
    controls.removeListener (this);
}

void ProgComm_FXCont::buildControls()
{
    controls.build (*this, this);

    for (int row : { insertChainRow, aux1ChainRow, aux2ChainRow })
        controls[row]->applyStyleColours (1);
}

void ProgComm_FXCont::applySendType (Row sendRow, int type, int level)
{
    auto* send = controls[sendRow];
    const bool percent = type == 1;
    send->setup (rows[sendRow].parameter, rows[sendRow].label, 0, percent ? percentMaximum : levelMaximum,
                 percent ? percentFormat : levelFormat);
    send->setRange (0, percent ? percentMaximum : levelMaximum);
    send->setValue (level);
    send->repaint();
}

void ProgComm_FXCont::loadProgram (int newChannel)
{
    controls.setChannel (newChannel);
    auto* program = controls.getProgram();

    if (program == nullptr)
        return;

    // The send levels follow once their types are known.
    controls.load ([] (int row) { return row == aux1SendRow || row == aux2SendRow; });
    applySendType (aux1SendRow, program->getAux1SendType(), program->getAux1SendLevel());
    applySendType (aux2SendRow, program->getAux2SendType(), program->getAux2SendLevel());
}

void ProgComm_FXCont::updateSendRanges (TavCont* source)
{
    auto* program = controls.getProgram();

    if (program == nullptr)
        return;

    if (source == controls[aux1TypeRow])
        applySendType (aux1SendRow, source->getValue(), program->getAux1SendLevel());
    else if (source == controls[aux2TypeRow])
        applySendType (aux2SendRow, source->getValue(), program->getAux2SendLevel());
}

void ProgComm_FXCont::setScreenBounds (float scale, int newChannel, int x, int y, int w, int h)
{
    fontScale = scale;
    contentArea = { (w - 950) / 2, 20, w, h };
    loadProgram (newChannel);
    setBounds (x, y, panelWidth, panelHeight);
}

void ProgComm_FXCont::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The send rows' level and pre/post were merged into the program by the
    // engine already; storing them again changes nothing.
    if (controls.handleChange (source, events, popupIndex, [this] (int row) { updateSendRanges (controls[row]); }))
        sendChangeMessage();
}

void ProgComm_FXCont::paint (juce::Graphics& g)
{
    ProgramPanels::paintStrip (g, engine, panelWidth, panelHeight, "Program FX", 42, fontScale);
}
