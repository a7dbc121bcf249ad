#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/DovBut.h"

/** A plain backdrop filled with one colour, optionally with an EXIT button that
    its owner listens to. */
class ContainerClass : public juce::Component
{
public:
    ContainerClass (bool notOpaque, bool filled, juce::uint32 fillColour, bool withExit);
    ~ContainerClass() override;

    /** Places the EXIT button (when there is one) at (exitX, exitY), 60 x 20, and
        shows it; then the container's own bounds. */
    void setLayout (int x, int y, int width, int height, int exitX, int exitY);

    void paint (juce::Graphics& g) override;
    void resized() override {}

    /** The EXIT button, or nullptr; owned by the container. */
    DovBut* exitButton = nullptr;

private:
    bool filled;
    juce::uint32 fillColour;
    bool hasExit;
    std::unique_ptr<DovBut> ownedExitButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContainerClass)
};
