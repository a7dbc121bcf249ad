/*
 * A row component that builds its controls from a table, loads them from one zone of the setup
 * edit buffer and shows only those its mode calls for. buildControls fills two parallel arrays in
 * table order, the controls and their Shown bits, so a control's index is its table index. setZone
 * loads every control and, on meeting the Mode or Velocity control, calls setMode or
 * applySwitchType. Those two methods and isCaptionDrawn keep one set of visibility rules, so paint
 * draws captions only for controls that are shown.
 */
#include "setup_editor/ControllerRow.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "object_model/ObjMultiClass.h"
#include "widgets/TavCont.h"

ControllerRow::ControllerRow (MidiCntrState* engineToUse, const juce::String& rowCaption, int index)
    : engine (engineToUse),
      caption (rowCaption),
      controllerIndex (index)
{
    setOpaque (true);
}

ControllerRow::~ControllerRow()
{
    controls.clear();
}

void ControllerRow::buildControls (const RowControlDef* table, int count, Address address, int stride, int lift)
{
    idStride = stride;
    captionLift = lift;

    for (int i = 0; i < count; ++i)
    {
        const auto& def = table[i];
        auto* control = controls.add (new TavCont (engine));
        addChildComponent (control);
        control->setup (def.parameter, def.label, def.minimum, def.maximum, def.format);
        control->setSendAddress (address.a0, address.modelPage, 0, 0, address.a2, address.a3, def.a4);
        control->setBoundsAndStyle ((float) def.x, (float) def.y, (float) def.width, 24.0f, TavCont::listStyle);
        // Same index as the control just added, which setMode, applySwitchType and isCaptionDrawn
        // rely on.
        shownIn.add (def.shownIn);
        // Everything but the always-shown controls stays hidden until setMode runs.
        control->setVisible ((def.shownIn & always) != 0);
    }
}

int ControllerRow::fieldIdOf (int controlIndex) const
{
    // Slider rows use stride 10, so controller 2's Curve (field 6) is 2 x 10 + 6 = 26; switch rows
    // use 100, so controller 1's Velocity (field 18) is 118.
    return controllerIndex * idStride + controls[controlIndex]->parameterNumber;
}

//==============================================================================
void ControllerRow::setZone (int zone)
{
    auto& multi = *engine->model.multiEdit;

    for (int i = 0; i < controls.size(); ++i)
    {
        auto& control = *controls[i];
        control.a1 = (juce::uint8) zone;
        // The buffer answers 0 for a zone it does not hold.
        control.setValue (multi.getParameter (control.modelPage, zone, fieldIdOf (i)));

        // Mode comes before Velocity in every row table, so applySwitchType reads the mode just
        // loaded for this zone; loading passes request false, so no zone image is asked for.
        if (control.formatId == modeControlFormat)
            setMode (control.getValue(), false);
        else if (control.formatId == velocityControlFormat)
            applySwitchType (control.getValue());
    }
}

void ControllerRow::setMode (int newMode, bool request)
{
    // Rows start in buildingMode, so the constructors' first setMode (offMode) is not skipped.
    if (newMode == mode)
        return;

    mode = newMode;

    for (int i = 0; i < controls.size(); ++i)
    {
        const int s = shownIn[i];

        if ((s & always) != 0)
            continue;

        // In notes mode the per-key velocity controls are left alone for applySwitchType to
        // decide; mode values other than these three change nothing.
        if (mode == offMode)
            controls[i]->setVisible (false);
        else if (mode == midiCcMode)
            controls[i]->setVisible ((s & inMidiCcMode) != 0);
        else if (mode == notesMode && (s & perKeyVelocity) == 0)
            controls[i]->setVisible ((s & inNotesMode) != 0);
    }

    if (request && ! controls.isEmpty())
        engine->requestZoneImage (controls[0]->a1);
    else
        repaint();
}

void ControllerRow::applySwitchType (int value)
{
    velocitySetting = value;
    const bool show = value == -1 && mode == notesMode;

    for (int i = 0; i < controls.size(); ++i)
        if ((shownIn[i] & perKeyVelocity) != 0)
            controls[i]->setVisible (show);

    repaint();
}

void ControllerRow::refreshValues (int)
{
    // indexOf matches the exact bit value, which only the per-key velocity columns carry;
    // applySwitchType shows or hides them together, so the first one's visibility stands for all.
    const int first = shownIn.indexOf (perKeyVelocity);

    if (first < 0 || ! controls[first]->isVisible())
        return;

    const auto table = engine->model.multiEdit->getSwitchKeyTable();

    for (int i = first, k = 0; i < controls.size(); ++i)
    {
        if (shownIn[i] != perKeyVelocity)
            continue;

        // Eight table bytes per controller: controller 2's fourth key reads byte 2 x 8 + 3 = 19,
        // taken as a signed byte; an index past the table loads 0.
        const int at = controllerIndex * 8 + k++;
        controls[i]->setValue (juce::isPositiveAndBelow (at, (int) table.getSize()) ? (int) (juce::int8) table[(size_t) at] : 0);
    }
}

void ControllerRow::setRowBounds (int x, int y, int w, int h)
{
    area = { x, y, w, h };
    setBounds (area);
}

//==============================================================================
bool ControllerRow::isCaptionDrawn (int controlIndex) const
{
    const int s = shownIn[controlIndex];

    if ((s & always) != 0)
        return true;

    if (mode == midiCcMode)
        return (s & inMidiCcMode) != 0;

    if (mode == notesMode)
        return (s & inNotesMode) != 0 || ((s & perKeyVelocity) != 0 && velocitySetting == -1);

    return false;
}

void ControllerRow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff191919));
    engine->feelAndLook.drawTiledTexture (g, 0, 0, getWidth(), getHeight(), 0x44000000);

    g.setColour (juce::Colour (0xffeeeeee));
    g.setFont (juce::Font ("Arial", 12.0f, juce::Font::bold));
    g.drawText (caption, 20, 34, 200, 12, juce::Justification::centredLeft);

    if (controls.isEmpty())
        return;

    g.setColour (juce::Colour (controls[0]->labelColour));
    g.setFont (juce::Font ("Arial", controls[0]->labelFontHeight, juce::Font::plain));

    for (int i = 0; i < controls.size(); ++i)
    {
        if (! isCaptionDrawn (i))
            continue;

        const auto b = controls[i]->getBounds();
        // The caption is centred in a 200-pixel box over the control: a control at x 126 and width
        // 80 centres at 166, so the box starts at 66, captionLift pixels above the control.
        g.drawText (controls[i]->getLabel(), b.getX() + b.getWidth() / 2 - 100, b.getY() - captionLift, 200, 12,
                    juce::Justification::centred);
    }
}
