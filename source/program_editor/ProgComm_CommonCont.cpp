/*
 * Describes each control of the Common strip in the rows table: parameter number, label, range,
 * style, place, and the program getter and setter it reads and writes. ProgramRowControls builds
 * the controls from that table, fills them from the channel's program and routes their edits,
 * while this strip only sets styles and visibility. After each load, and after an edit of the mono
 * or portamento switch, updateDependentRows shows or hides the rows that depend on them. paint
 * draws the strip and, above four rows whose own labels are hidden, draws their labels itself.
 */
#include "program_editor/ProgComm_CommonCont.h"

#include "MIDI_Engine/MidiCntrState.h"

using P = ObjProgramEditClass;

// Mono Sample Xfade shares parameter number 103 with Legato Play (the number
// only labels event words); the address names the flag, so both keep apart.
const ProgramPanelRow ProgComm_CommonCont::rows[numRows] = {
    { 37, "Pitch Bend Range Up", -123, 123, 104, 1, 0, 1, 0, 3, 122, 0, 810, 27, 60, 20, TavCont::listStyle, &P::getPitchBendRangeUp, &P::setPitchBendRangeUp },
    { 53, "Pitch Bend Range Dn", -123, 123, 104, 1, 0, 1, 0, 19, 122, 6, 810, 72, 60, 20, TavCont::listStyle, &P::getPitchBendRangeDown, &P::setPitchBendRangeDown },
    { 38, "Rate", 0, 127, 103, 1, 0, 1, 0, 4, 110, 0, 664, 55, 90, 20, TavCont::listStyle, &P::getPortamentoRate, &P::setPortamentoRate },
    { 55, "Out Gain", -96, 24, 784, 1, 0, 1, 0, 20, 122, 0, 310, 10, 60, 80, TavCont::knobStyle, &P::getOutGain, &P::setOutGain },
    { 57, "Out Pan Mode", 0, 1, 106, 1, 0, 1, 0, 21, 122, 0, 470, 27, 60, 20, TavCont::listStyle, &P::getOutPanMode, &P::setOutPanMode },
    { 58, "Out Pan", -64, 64, 107, 1, 0, 1, 0, 22, 122, 0, 390, 10, 60, 80, TavCont::knobStyle, &P::getOutPan, &P::setOutPan },
    { 100, "Globals", 0, 1, 778, 1, 0, 1, 0, 2, 100, 3, -230, 41, 70, 34, TavCont::ledBelowStyle, &P::getGlobalsFlag, &P::setGlobalsFlag },
    { 102, "Monophonic", 0, 1, 778, 1, 0, 1, 0, 24, 110, 1, 564, 7, 100, 20, TavCont::ledStyle, &P::getMonophonicFlag, &P::setMonophonicFlag },
    { 103, "Legato Play", 0, 1, 778, 1, 0, 1, 0, 27, 110, 5, 664, 7, 100, 20, TavCont::ledStyle, &P::getLegatoPlayFlag, &P::setLegatoPlayFlag },
    { 104, "Portamento", 0, 1, 778, 1, 0, 1, 0, 25, 110, 2, 564, 55, 100, 20, TavCont::ledStyle, &P::getPortamentoFlag, &P::setPortamentoFlag },
    { 105, "Attack", 0, 1, 778, 1, 0, 1, 0, 26, 110, 4, 564, 76, 63, 20, TavCont::ledStyle, &P::getPortamentoAttackFlag, &P::setPortamentoAttackFlag },
    { 40, "Drum Remap", 0, 2, 109, 1, 0, 1, 0, 6, 110, 0, 470, 72, 60, 20, TavCont::listStyle, &P::getDrumRemap, &P::setDrumRemap },
    { 8, "Song", 1, 8191, 2300, 1, 0, 0, 0, 2, 122, 0, 570, 10, 170, 38, TavCont::barStyle, &P::getSongNumber, nullptr },
    { 103, "Mono Sample Xfade", 0, 1, 778, 1, 0, 1, 0, 28, 110, 5, 564, 31, 140, 20, TavCont::ledStyle, &P::getMonoSampleXfadeFlag, &P::setMonoSampleXfadeFlag },
};

namespace
{
// Rows whose labels the strip draws itself, above the control.
constexpr int selfLabelledRows[] = { ProgComm_CommonCont::bendUpRow, ProgComm_CommonCont::bendDownRow,
                                     ProgComm_CommonCont::panModeRow, ProgComm_CommonCont::drumRemapRow };
} // namespace

ProgComm_CommonCont::ProgComm_CommonCont (MidiCntrState* engineToUse)
    : engine (engineToUse), controls (engineToUse, rows, numRows)
{
    // An opaque component must paint its whole area, which paint does through paintStrip.
    setOpaque (true);
    buildControls();
}

ProgComm_CommonCont::~ProgComm_CommonCont()
{
    controls.removeListener (this);
}

void ProgComm_CommonCont::buildControls()
{
    controls.build (*this, this);
    // The song row has no setter, so it is read-only, and it is hidden just below.
    controls[songRow]->applyStyleColours (1);

    for (int row : { bendUpRow, bendDownRow, rateRow, panModeRow, drumRemapRow })
        controls[row]->labelHidden = true;

    controls[songRow]->setVisible (false);
}

void ProgComm_CommonCont::loadProgram (int newChannel)
{
    controls.setChannel (newChannel);
    // Values are loaded before the dependent rows are updated, since those rules read the freshly
    // loaded switch values.
    controls.load();
    updateDependentRows();
}

void ProgComm_CommonCont::updateDependentRows()
{
    const bool mono = controls[monophonicRow]->getValue() == 1;
    const bool portamento = controls[portamentoRow]->getValue() == 1;

    // With mono on and portamento off, Portamento, Legato and Xfade show while Rate and Attack
    // hide; with mono off, all five hide whatever portamento holds.
    for (int row : { portamentoRow, legatoRow, xfadeRow })
        controls[row]->setVisible (mono);

    for (int row : { rateRow, attackRow })
        controls[row]->setVisible (mono && portamento);
}

void ProgComm_CommonCont::setScreenBounds (float scale, int newChannel, int x, int y, int w, int h)
{
    fontScale = scale;
    contentArea = { (w - 950) / 2, 20, w, h };
    loadProgram (newChannel);
    // The panel always takes its fixed size; w and h only feed contentArea.
    setBounds (x, y, panelWidth, panelHeight);
}

void ProgComm_CommonCont::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Called with the edited row; only the two switches change which rows are visible.
    const auto edited = [this] (int row)
    {
        if (row == monophonicRow || row == portamentoRow)
            updateDependentRows();
    };

    // When handleChange returns true the parent is told, and it reads events and popupIndex.
    if (controls.handleChange (source, events, popupIndex, edited))
        sendChangeMessage();
}

void ProgComm_CommonCont::paint (juce::Graphics& g)
{
    ProgramPanels::paintStrip (g, engine, panelWidth, panelHeight, "Common", 32, fontScale);

    const auto* first = controls[bendUpRow];
    // The labels take the font height and colour of the bend-up control, scaled by fontScale.
    g.setFont (juce::Font ("Arial", first->labelFontHeight * fontScale, juce::Font::plain));
    g.setColour (juce::Colour (first->labelColour));

    for (int row : selfLabelledRows)
    {
        const auto& r = rows[row];
        // Each label is centred in a 200-pixel box over the control's centre, 16 pixels above its
        // top. For example, bend up (x 810, w 60, y 27) gives a box from x 740 at y 11.
        g.drawText (r.label, r.x + r.w / 2 - 100, r.y - 16, 200, 12, juce::Justification::centred, false);
    }
}
