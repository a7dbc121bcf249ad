#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A backdrop of the on-screen keyboard drawn from a skin picture: kind 1 the
    top bar (also the panel's grab bar), kind 2 the side panel behind the wheels. */
class i_Image : public juce::Component,
                public juce::ChangeBroadcaster
{
public:
    enum Kind
    {
        topBar = 1,
        sidePanel = 2
    };

    explicit i_Image (int kind);

    int getKind() const noexcept { return kind; }

    void paint (juce::Graphics&) override;
    void resized() override {}

private:
    int kind;
    juce::Image image;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (i_Image)
};
