#include "Main_Class/MainComp.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "parameter_display/ParDes.h"
#include "processor/MivaroAudioProcessor.h"

// The application menu and the arrangement menu (an arrangement file is one
// single-program state chunk of the processor), and two small choosers.

namespace
{
constexpr int loadArrangementDialog = 8;
constexpr int saveArrangementDialog = 108;

// Every menu here is modal and drawn in the popup look; the look lives as
// long as the menu is shown.
int showInPopupLook (juce::PopupMenu& menu, const juce::PopupMenu::Options& options = {})
{
    const auto look = ParDes::makePopupLookAndFeel();
    menu.setLookAndFeel (look.get());
    return RZ7Class::showMenu (menu, options);
}
} // namespace

void MainComp::showAppMenu()
{
    const auto name = engine.plugBank.getProgramName (mivaroProcessor.getCurrentProgram());

    juce::PopupMenu menu;
    menu.addItem (loadArrangementItem, "Load Arrangement");
    menu.addItem (saveProgramItem, "Save " + name);
    menu.addSeparator();
    menu.addItem (aboutItem, "About");
    menu.addItem (quitItem, "Quit");

    auto options = juce::PopupMenu::Options();

    if (appBar != nullptr)
        options = options.withTargetComponent (appBar->getButtons()[0]);

    switch (showInPopupLook (menu, options))
    {
        case aboutItem:
            toggleAboutPanel();
            break;
        case quitItem:
            quit();
            break;
        default:
            // Loading and saving from this menu act on nothing; the arrangement menu does both.
            break;
    }
}

void MainComp::showArrangementMenu()
{
    juce::PopupMenu menu;
    menu.addItem (saveArrangementFileItem, "Save Current Arragement");
    menu.addItem (loadArrangementFileItem, "Load Arragement");

    const int chosen = showInPopupLook (menu);

    if (chosen == loadArrangementFileItem)
    {
        // A file of another kind fails the processor's tag test and changes nothing.
        if (fileMan.browseForFile (FileMan::openMode, loadArrangementDialog, {}))
            mivaroProcessor.loadCurrentProgramFromFile (fileMan.chosenFile);
    }
    else if (chosen == saveArrangementFileItem)
    {
        // Written beside the old file first, so a failed save keeps it; the
        // user is told and may try again.
        if (fileMan.browseForFile (FileMan::saveMode, saveArrangementDialog, "Untitled"))
        {
            const auto file = fileMan.chosenFile;
            saveGuard.saveThen ([this, file]
                                {
                                    return mivaroProcessor.saveCurrentProgramToFile (file) ? juce::StringArray()
                                                                                           : juce::StringArray (file.getFileName());
                                },
                                {}, {}, "give this save up");
        }
    }
}

int MainComp::showNoteMenu()
{
    juce::PopupMenu menu;

    for (int note = 0; note < 128; ++note)
        menu.addItem (note + 1, ParDes::noteNameText (note));

    return showInPopupLook (menu) - 1;
}

int MainComp::showValueMenu()
{
    juce::PopupMenu menu;

    for (int value : { 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 127 })
        menu.addItem (value + 1, juce::String (value));

    return showInPopupLook (menu) - 1;
}
