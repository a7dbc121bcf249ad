#pragma once

#include "librarian/Lib_Manager_Comp.h"

/** The library manager's own borderless window beside the main window. */
class Lib_Manager_Win : public juce::DocumentWindow
{
public:
    explicit Lib_Manager_Win (MivaroAudioProcessor& processor);
    ~Lib_Manager_Win() override;

    Lib_Manager_Comp* getManager() const noexcept { return manager; }

    /** No frame: the manager fills the whole window. */
    juce::BorderSize<int> getBorderThickness() override { return {}; }
    juce::BorderSize<int> getContentComponentBorder() override { return {}; }

private:
    Lib_Manager_Comp* manager = nullptr; // owned as the content

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lib_Manager_Win)
};
