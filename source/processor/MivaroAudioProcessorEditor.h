#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class MainComp;
class MivaroAudioProcessor;

/** The editor a plug-in host gets: the application's hub component with a
    corner resizer; the processor keeps its last size. */
class MivaroAudioProcessorEditor : public juce::AudioProcessorEditor,
                                   public juce::ChangeListener
{
public:
    explicit MivaroAudioProcessorEditor (MivaroAudioProcessor& ownerProcessor);
    ~MivaroAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    MainComp* getHub() const noexcept { return hub.get(); }

    /** Empties the engine's host text and number lists. */
    void clearEngineHostLists();

    static constexpr int minimumWidth = 452;
    static constexpr int minimumHeight = 150;
    static constexpr int maximumWidth = 1233;
    static constexpr int maximumHeight = 1092;

private:
    MivaroAudioProcessor& owner;
    juce::ComponentBoundsConstrainer constrainer;
    juce::TooltipWindow tooltipWindow { nullptr, 700 };
    std::unique_ptr<MainComp> hub;
    std::unique_ptr<juce::ResizableCornerComponent> resizer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MivaroAudioProcessorEditor)
};
