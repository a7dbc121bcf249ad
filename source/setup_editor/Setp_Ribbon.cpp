/*
 * Builds the ribbon page from a "Number of Sections" list and three sector rows. Each sector mixes
 * controls addressed to the setup's common part with controls addressed to one controller entry of
 * the first zone. Every row loads from zone 0, whatever zone the editor shows. The section count
 * shows or hides sectors 2 and 3, and each change to it reloads all the rows.
 */
#include "setup_editor/Setp_Ribbon.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "widgets/TavCont.h"

namespace
{
constexpr int ribbonCommonPage = 3, ribbonEntryPage = 37;
constexpr int firstRibbonController = 11;

// A sector's destination is the same field as a slider's: "NONE" (-1) is one
// the instrument holds and the user must be able to choose and see.
std::vector<RowControlDef> ribbonRowTable (int s)
{
    // Each sector takes four common fields and ten entry fields. For sector 2, common is 34 and
    // entry is (11 + 2) * 10 = 130, so Destination is 130, Scale 132 and Exit 135.
    const int common = 26 + 4 * s, entry = (firstRibbonController + s) * 10;
    constexpr int all = ControllerRow::always;

    // clang-format off
    return {
        { "Configuration", common,     0,    1, 339, 0,  95, 32, 130, all },
        { "Spring",        common + 1, 0,    1, 379, 1, 240, 32,  60, all },
        { "Center",        common + 2, 0,  127, 783, 2, 315, 32,  60, all },
        { "Destination",   entry,     -1,  181, 337, 0,  95, 92, 130, all },
        { "Scale",         entry + 2, -300, 300, 782, 1, 250, 92,  50, all },
        { "Add",           entry + 3, -1,  127, 783, 2, 325, 92,  50, all },
        { "Curve",         entry + 6,  1,    9, 377, 7, 400, 92,  80, all },
        { "Entry",         entry + 4, -1,  127, 783, 5, 515, 92,  50, all },
        { "Exit",          entry + 5, -1,  127, 783, 6, 600, 92,  50, all },
    };
    // clang-format on
}
} // namespace

Multi_Ribbon::Multi_Ribbon (MidiCntrState* engineToUse, const juce::String& rowCaption, int sectorIndex)
    : ControllerRow (engineToUse, rowCaption, firstRibbonController + sectorIndex),
      sector (sectorIndex)
{
    const auto table = ribbonRowTable (sector);
    // Every control first gets the entry-page address with the sector's controller number; the
    // loop below then re-addresses the first three.
    buildControls (table.data(), (int) table.size(), { 5, ribbonEntryPage, 2, firstRibbonController + sector }, 0, 17);

    // The section's behaviour lives in the setup's common part.
    for (int i = configurationControl; i <= centerControl; ++i)
        controls[i]->setSendAddress (4, ribbonCommonPage, 0, 0, 1, sector, table[(size_t) i].a4);
}

void Multi_Ribbon::reloadValues()
{
    // Zone 0 for every control, so each sector reads the first zone and the common part.
    for (auto* c : controls)
        c->loadValueFromSetup (0);
}

//==============================================================================
Setp_Ribbon::Setp_Ribbon (MidiCntrState* engineToUse)
    : ControllerPage (engineToUse, 130, {})
{
    sections = std::make_unique<TavCont> (engine);
    addChildComponent (*sections);
    sections->setup (15, "Number of Sections", 0, 1, 340);
    sections->setSendAddress (4, ribbonCommonPage, 0, 0, 0, 0, 2);
    sections->setBoundsAndStyle (26.0f, 36.0f, 110.0f, 40.0f, TavCont::listStyle);
    sections->setVisible (true);
    sections->addChangeListener (this);

    // Rows get sector indexes 0, 1 and 2 in display order.
    addRows<Multi_Ribbon> ({ { "Sector 1", 0 }, { "Sector 2", 1 }, { "Sector 3", 2 } });
}

Setp_Ribbon::~Setp_Ribbon()
{
    // Undoes the listener registration made in the constructor.
    sections->removeChangeListener (this);
}

void Setp_Ribbon::setScreenBounds (float, int x, int y, int w, int h)
{
    // Rows stack 130 high from y 100, so sector 3 sits at y 360; the scale argument is not used.
    for (int s = 0; s < getNumRows(); ++s)
        getRow (s)->setRowBounds (0, 100 + 130 * s, w - 60, 130);

    setBounds (x, y, w, h);
}

void Setp_Ribbon::setZone (int)
{
    applySections();
    repaint();
}

void Setp_Ribbon::applySections()
{
    sections->loadValueFromSetup (0);
    // Any nonzero value means three sections; 0 leaves only sector 1 showing.
    const bool three = sections->getValue() != 0;

    getRow (1)->setVisible (three);
    getRow (2)->setVisible (three);

    // Every row reloads with zone 0.
    for (int s = 0; s < getNumRows(); ++s)
        getRow (s)->setZone (0);
}

void Setp_Ribbon::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != sections.get())
    {
        // All other sources go to the base page's handling of the rows.
        ControllerPage::changeListenerCallback (source);
        return;
    }

    // The control has sent the value; the buffer keeps it, and no popup is
    // offered for two values.
    sections->events.clear();
    // Stored first, so applySections reloads the new count from the buffer.
    sections->storeValueToSetup (0);
    applySections();
}

void Setp_Ribbon::paint (juce::Graphics& g)
{
    ControllerPage::paint (g);

    const auto b = sections->getBounds();
    g.setColour (juce::Colour (sections->labelColour));
    g.setFont (juce::Font ("Arial", sections->labelFontHeight, juce::Font::plain));
    // The label is centred on the control and drawn 17 above its top.
    g.drawText (sections->getLabel(), b.getX() + b.getWidth() / 2 - 100, b.getY() - 17, 200, 12, juce::Justification::centred);
}
