#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A step counter drawn as a row of small boxes on a dark veil over its
    owner, with a line above them that says what is awaited. The owner
    advances it one step at a time and is told by a change broadcast when the
    last step is reached or when the veil is clicked; it then removes and
    deletes the bar (after the broadcast, which is asynchronous). */
class progBarSM : public juce::Component,
                  public juce::ChangeBroadcaster
{
public:
    progBarSM (int segmentCount, int x, int y, int width, int height);
    ~progBarSM() override = default;

    /** Steps completed; reaching the segment count broadcasts instead of
        repainting. */
    void setProgress (int value);

    /** The line shown above the boxes. */
    void setCaption (const juce::String& text);
    const juce::String& getCaption() const noexcept { return caption; }
    juce::Rectangle<int> getCaptionBounds() const noexcept;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    int getProgress() const noexcept { return progress; }
    int getSegmentCount() const noexcept { return segmentCount; }
    /** Where segment i is drawn. */
    juce::Rectangle<int> getSegmentBounds (int i) const noexcept;

    static constexpr int segmentWidth = 24;
    static constexpr int segmentHeight = 12;
    static constexpr int segmentPitch = 30;

private:
    int progress = 0;
    juce::String caption;
    const int segmentCount;
    const int left;
    const int top;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (progBarSM)
};
