#include "librarian/Lib_Manager_Win.h"

Lib_Manager_Win::Lib_Manager_Win (MivaroAudioProcessor& processor)
    : juce::DocumentWindow ({}, juce::Colours::black, 0, true)
{
    setUsingNativeTitleBar (false);
    setTitleBarHeight (0);

    manager = new Lib_Manager_Comp (processor);
    setContentOwned (manager, true);
    manager->window = this;
}

Lib_Manager_Win::~Lib_Manager_Win()
{
    // The manager goes first: its library page writes the library then.
    clearContentComponent();
}
