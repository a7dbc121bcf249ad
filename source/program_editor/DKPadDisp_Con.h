#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The drum pad set display: "DP: " and the set's name, a drop arrow, a minus
    and a plus. A press, a release and a double click each leave their code
    and broadcast. */
class DKPadDisp_Con : public juce::Component,
                      public juce::ChangeBroadcaster
{
public:
    DKPadDisp_Con();

    static constexpr int pressCode = 1206, releaseCode = 1205, doubleClickCode = 1203;

    void setText (const juce::String& name);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    int code = 0;
    const juce::String& getText() const noexcept { return shownSetName; }

private:
    void report (int newCode);

    juce::String shownSetName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DKPadDisp_Con)
};
