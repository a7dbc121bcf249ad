#include "Main_Class/MainComp.h"

#include "processor/MivaroAudioProcessor.h"

// The library manager: a window of its own beside the main window, over the
// same processor.

void MainComp::openLibraryManager (bool open)
{
    if (! open)
    {
        // Asked for from the manager's own broadcast: it goes once that has
        // returned (and at once if the hub goes first).
        if (libraryManager != nullptr)
        {
            libraryManager->getManager()->removeChangeListener (this);
            retireScreen (std::move (libraryManager));
        }

        return;
    }

    if (libraryManager != nullptr)
    {
        libraryManager->toFront (true);
        libraryManager->setVisible (false);
        libraryManager->setVisible (true);
        return;
    }

    // At the main window's x, on the top edge of the screen, as big as the main window.
    const auto* top = getTopLevelComponent();
    const int x = top->getX(), w = top->getWidth(), h = top->getHeight();

    libraryManager = std::make_unique<Lib_Manager_Win> (mivaroProcessor);
    libraryManager->getManager()->setBounds (0, 0, w, h);
    libraryManager->setBounds (x, 0, w, h);
    libraryManager->getManager()->addChangeListener (this);
    libraryManager->toFront (true);
    libraryManager->setVisible (true);
}

juce::StringArray MainComp::saveLibraryManagerFiles()
{
    if (libraryManager != nullptr)
        if (auto* library = libraryManager->getManager()->getLibraryPage())
            if (! library->saveLibrary())
                return { library->getList().getLibraryFile().getFileName() };

    return {};
}

void MainComp::handleLibraryManagerCode (int code)
{
    if (code == Lib_Manager_Comp::closeCode)
        openLibraryManager (false);
}
