/*
 * Builds each controller page of the setup editor from a list of caption and number pairs, and
 * maps a page type to a new controller page. Each constructor hands ControllerPage the row height
 * of its row class and a Scrolling value, then adds rows of one kind (slider, switch or key) in
 * the order listed. makeSetupControllerPage is where SetupEdit::makePage goes for every type it
 * does not build itself.
 */
#include "setup_editor/SetupControllerPages.h"

#include "setup_editor/Multi_Key.h"
#include "setup_editor/Multi_Slider.h"
#include "setup_editor/Multi_Switch.h"
#include "setup_editor/SetupEdit.h"
#include "setup_editor/Setp_Ribbon.h"

namespace
{
// A value-initialised Scrolling, shared by the four pages with few rows; every other page passes
// its own three values.
constexpr ControllerPage::Scrolling pageFitsRows {};
} // namespace

Setp_Wheel::Setp_Wheel (MidiCntrState* e)
    : ControllerPage (e, Multi_Slider::rowHeight, pageFitsRows)
{
    addRows<Multi_Slider> ({ { "Pitch Up", 0 }, { "Pitch Down", 1 }, { "Mod Wheel", 2 } });
}

Setp_PedalSW::Setp_PedalSW (MidiCntrState* e)
    : ControllerPage (e, Multi_Switch::rowHeight, pageFitsRows)
{
    // Rows appear in list order, not number order: Pedal SW 1b (17) sits between 1a (5) and 2a
    // (6).
    addRows<Multi_Switch> ({ { "Pedal SW 1a", 5 }, { "Pedal SW 1b", 17 }, { "Pedal SW 2a", 6 }, { "Pedal SW 2b", 7 } });
}

Setp_CCPedal::Setp_CCPedal (MidiCntrState* e)
    : ControllerPage (e, Multi_Slider::rowHeight, pageFitsRows)
{
    addRows<Multi_Slider> ({ { "CC Pedal 1", 8 }, { "CC Pedal 2", 9 } });
}

Setp_Pressure::Setp_Pressure (MidiCntrState* e)
    : ControllerPage (e, Multi_Slider::rowHeight, pageFitsRows)
{
    addRows<Multi_Slider> ({ { "Pressure", 3 } });
}

Setp_Switches::Setp_Switches (MidiCntrState* e)
    : ControllerPage (e, Multi_Switch::rowHeight, { 1000, 40, 1 })
{
    // The numbers are per page, not unique across pages: Switch 1 to 4 here use 8 to 11, and Knob
    // 1 to 9 use 19 to 27, inside the range the Key rows use.
    addRows<Multi_Switch> ({ { "CC Sequencer", 1 }, { "Variation Sw.", 4 }, { "Arp Sw.", 3 }, { "Arp Latch", 2 },
                             { "Switch 1", 8 }, { "Switch 2", 9 }, { "Switch 3", 10 }, { "Switch 4", 11 },
                             { "Switch 5", 12 }, { "Switch 6", 13 }, { "Switch 7", 14 }, { "Switch 8", 15 },
                             { "Switch 9", 16 } });
}

Setp_Sliders::Setp_Sliders (MidiCntrState* e)
    : ControllerPage (e, Multi_Slider::rowHeight, { 420, 1, 1 })
{
    addRows<Multi_Slider> ({ { "Slider 1", 4 }, { "Slider 2", 5 }, { "Slider 3", 6 }, { "Slider 4", 7 },
                             { "Slider 5", 14 }, { "Slider 6", 15 }, { "Slider 7", 16 }, { "Slider 8", 17 },
                             { "Slider 9", 18 } });
}

Setp_Knobs::Setp_Knobs (MidiCntrState* e)
    : ControllerPage (e, Multi_Slider::rowHeight, { 228, 20, 1 })
{
    addRows<Multi_Slider> ({ { "Knob 1", 19 }, { "Knob 2", 20 }, { "Knob 3", 21 }, { "Knob 4", 22 }, { "Knob 5", 23 },
                             { "Knob 6", 24 }, { "Knob 7", 25 }, { "Knob 8", 26 }, { "Knob 9", 27 } });
}

Setp_KeyTrig::Setp_KeyTrig (MidiCntrState* e)
    : ControllerPage (e, Multi_Key::rowHeight, { 440, 1, 2 })
{
    addRows<Multi_Key> ({ { "Key 1", 18 }, { "Key 2", 19 }, { "Key 3", 20 }, { "Key 4", 21 }, { "Key 5", 22 },
                          { "Key 6", 23 }, { "Key 7", 24 }, { "Key 8", 25 }, { "Key 9", 26 }, { "Key 10", 27 },
                          { "Key 11", 28 }, { "Key 12", 29 } });
}

Setp_Pads::Setp_Pads (MidiCntrState* e)
    : ControllerPage (e, Multi_Switch::rowHeight, { 1400, 60, 1 })
{
    addRows<Multi_Switch> ({ { "Pad 1", 30 }, { "Pad 2", 31 }, { "Pad 3", 32 }, { "Pad 4", 33 }, { "Pad 5", 34 },
                             { "Pad 6", 35 }, { "Pad 7", 36 }, { "Pad 8", 37 }, { "Pad 9", 38 }, { "Pad 10", 39 },
                             { "Pad 11", 40 }, { "Pad 12", 41 }, { "Pad 13", 42 }, { "Pad 14", 43 }, { "Pad 15", 44 },
                             { "Pad 16", 45 } });
}

//==============================================================================
std::unique_ptr<SetupPage> makeSetupControllerPage (int pageType, MidiCntrState* engine)
{
    // The ribbon page is built here as well, though its class comes from its own header.
    switch (pageType)
    {
        case SetupEdit::wheelPage:
            return std::make_unique<Setp_Wheel> (engine);
        case SetupEdit::swPedalPage:
            return std::make_unique<Setp_PedalSW> (engine);
        case SetupEdit::ccPedalPage:
            return std::make_unique<Setp_CCPedal> (engine);
        case SetupEdit::pressurePage:
            return std::make_unique<Setp_Pressure> (engine);
        case SetupEdit::switchPage:
            return std::make_unique<Setp_Switches> (engine);
        case SetupEdit::sliderPage:
            return std::make_unique<Setp_Sliders> (engine);
        case SetupEdit::knobPage:
            return std::make_unique<Setp_Knobs> (engine);
        case SetupEdit::keysPage:
            return std::make_unique<Setp_KeyTrig> (engine);
        case SetupEdit::ribbonPage:
            return std::make_unique<Setp_Ribbon> (engine);
        case SetupEdit::padsPage:
            return std::make_unique<Setp_Pads> (engine);
        // Any other type, such as zonePage or arpPage, makes no page; SetupEdit::openPage then
        // leaves its page null.
        default:
            return nullptr;
    }
}
