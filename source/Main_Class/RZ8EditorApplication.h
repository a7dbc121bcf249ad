#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/DefaultLook.h"

/** The program's entry on the desktop: it opens the one main window and deletes
    it when the application quits. */
class RZ8EditorApplication : public juce::JUCEApplication
{
public:
    RZ8EditorApplication() = default;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    static const char* const applicationName;
    static const char* const applicationVersion;

    /** True when a display is there to open the window on. */
    static bool hasDisplay();

    /** The borderless, resizable top-level window. */
    class MainWindow : public juce::DocumentWindow
    {
    public:
        explicit MainWindow (const juce::String& name);
        ~MainWindow() override;

        void closeButtonPressed() override;

        static constexpr int initialWidth = 1024;
        static constexpr int initialHeight = 768;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
    };

private:
    DefaultLook look;
    std::unique_ptr<MainWindow> mainWindow;
};
