/*
 * Builds the COMMON page's seven controls from one table. They load from zone 0 of the setup edit
 * buffer on reload or on a click that reaches the page. Each change is written back after it is
 * sent. The clock source is handled apart: its store takes what the engine sends and mirrors it
 * into the buffer's source and tempo fields. applyClockSource then hides Tempo and Fraction unless
 * the source is 0.
 */
#include "setup_editor/Setp_Common.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "object_model/ObjMultiClass.h"
#include "widgets/TavCont.h"

namespace
{
struct CommonRowDef
{
    const char* label;
    int parameter, minimum, maximum, format;
    int a0, a2, a4, modelPage, targetCode, style;
    int x, y, w, h;
    // Set only for Fraction: its own label is hidden, and paint draws it instead while the control
    // is visible.
    bool pageDrawsLabel;
};

constexpr int commonPage = 3, clockPage = 4;

// clang-format off
constexpr CommonRowDef commonRowTable[Setp_Common::numRows] = {
    { "Mutes",           16,  0,   1, 320, 4, 0,  3, commonPage, 0, TavCont::knobListStyle, -460,  64, 110, 40, false },
    { "AUX FX Channel",  22,  0,  15, 324, 4, 0,  9, commonPage, 0, TavCont::listStyle,     240,  64, 110, 40, false },
    { "DW5 Channel",     24,  0,  15, 324, 4, 0, 10, commonPage, 0, TavCont::listStyle,     370,  64, 110, 40, false },
    { "Tempo",          100, 20, 400, 359, 5, 5, 24, clockPage,  0, TavCont::knobStyle,      70, 114,  60, 80, false },
    { "Clock Source",   101,  0,   1, 368, 5, 5, 24, clockPage,  1, TavCont::listStyle,      80,  64, 100, 40, false },
    { "Fraction",       102,  0,  99,  99, 5, 5, 25, clockPage,  0, TavCont::listStyle,     150, 131,  40, 40, true  },
    { "Pads Control",    54,  0,  32, 386, 4, 0, 11, commonPage, 0, TavCont::listStyle,     500,  64, 110, 40, false },
};
// clang-format on

// The clock's address: the first zone's arpeggiator tempo.
constexpr int clockA0 = 5, clockA1 = 0, clockA2 = 5, clockA3 = 0, clockA4 = 24;
} // namespace

Setp_Common::Setp_Common (MidiCntrState* engineToUse)
    : SetupPage (engineToUse)
{
    buildControls();
}

Setp_Common::~Setp_Common()
{
    rows.clear();
}

void Setp_Common::buildControls()
{
    for (int i = 0; i < numRows; ++i)
    {
        const auto& def = commonRowTable[i];
        auto* row = rows.add (new TavCont (engine));
        addChildComponent (row);
        row->setup (def.parameter, def.label, def.minimum, def.maximum, def.format);
        row->setSendAddress (def.a0, def.modelPage, 0, 0, def.a2, 0, def.a4);
        row->targetCode = def.targetCode;
        row->labelHidden = def.pageDrawsLabel;
        row->setBoundsAndStyle ((float) def.x, (float) def.y, (float) def.w, (float) def.h, def.style);
    }

    for (auto* row : rows)
    {
        row->setVisible (true);
        row->addChangeListener (this);
    }

    // Mutes is built, listened to and reloaded like the others but kept hidden; its table x lies
    // off the page as well.
    rows[mutesRow]->setVisible (false);
}

//==============================================================================
void Setp_Common::reloadControls()
{
    // The clock source loads before applyClockSource reads it.
    for (int i : { clockSourceRow, fractionRow, tempoRow, mutesRow, auxFxChannelRow, dw5ChannelRow, padsControlRow })
        rows[i]->loadValueFromSetup (0);

    applyClockSource();
}

void Setp_Common::applyClockSource()
{
    tempoVisible = rows[clockSourceRow]->getValue() == 0;
    rows[tempoRow]->setVisible (tempoVisible);
    rows[fractionRow]->setVisible (tempoVisible);
    // Tempo sits at y 114, so the repaint covers y 84 to 184, which takes in Fraction and the
    // label drawn above it.
    repaint (50, rows[tempoRow]->getY() - 30, 160, 100);
}

void Setp_Common::storeClockSource()
{
    // The instrument was sent the master tempo (120 without one) or 0 for an
    // external clock: the buffer takes the same, so the page shows it.
    auto& multi = *engine->model.multiEdit;
    const int sent = engine->applyParameterLocally (1, 0, clockA0, clockA1, clockA2, clockA3, clockA4,
                                                    rows[clockSourceRow]->getValue());

    // The source field takes 1 when 0 was sent (external clock) and 0 otherwise; the tempo field
    // is written only for a nonzero value, so sending 120 stores source 0 and tempo 120.
    multi.setParameter (clockPage, 0, 101, sent == 0 ? 1 : 0);

    if (sent != 0)
        multi.setParameter (clockPage, 0, 100, sent);

    // Both reload from the buffer just written.
    rows[tempoRow]->loadValueFromSetup (0);
    rows[fractionRow]->loadValueFromSetup (0);
}

void Setp_Common::mouseDown (const juce::MouseEvent&)
{
    // A click that reaches the page itself reloads every control from the buffer.
    reloadControls();
}

void Setp_Common::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // A source that is not a TavCont casts to null, which indexOf does not find.
    const int index = rows.indexOf (dynamic_cast<TavCont*> (source));

    if (index < 0)
        return;

    relayControlEvents (*rows[index], [this, index]
                        {
                            if (index == clockSourceRow)
                            {
                                // Storing first reloads Tempo and Fraction before applyClockSource
                                // shows or hides them by the control's own value.
                                storeClockSource();
                                applyClockSource();
                            }
                            else
                            {
                                // Every other control writes its own value into zone 0.
                                rows[index]->storeValueToSetup (0);
                            }
                        });
}

//==============================================================================
void Setp_Common::paint (juce::Graphics& g)
{
    paintPageBackground (g);

    const auto clock = rows[clockSourceRow]->getBounds();
    g.setColour (juce::Colour (0x33aaaaaa));
    // The frame starts 40 left of and 30 above Clock Source: with that control at (80, 64), it
    // starts at (40, 34) and is 600 by 206.
    g.drawRoundedRectangle ((float) (clock.getX() - 40), (float) (clock.getY() - 30), 600.0f, 206.0f, 10.0f, 2.0f);

    g.setColour (juce::Colour (0xffdddddd));
    g.setFont (juce::Font ("Arial", 14.0f, juce::Font::bold));
    g.drawText ("Common", 44, 16, 90, 14, juce::Justification::centredLeft);

    g.setColour (juce::Colour (rows[mutesRow]->labelColour));
    g.setFont (juce::Font ("Arial", rows[mutesRow]->labelFontHeight, juce::Font::plain));

    for (int i = 0; i < numRows; ++i)
    {
        const auto& def = commonRowTable[i];

        // The label sits 16 pixels above the table position, not above the control's current
        // bounds.
        if (def.pageDrawsLabel && rows[i]->isVisible())
            g.drawText (def.label, def.x + def.w / 2 - 100, def.y - 16, 200, 12, juce::Justification::centred);
    }
}
