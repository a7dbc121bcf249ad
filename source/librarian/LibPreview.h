#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ObjProgramBankClass;

/** The preview of an arrangement: its name and, for each of the sixteen
    channels, the program's number, name and category picture. Used by the
    library panel and the preset bank panel. Hidden until the first preview. */
class LibPreview : public juce::Component
{
public:
    static constexpr int numChannels = 16;

    LibPreview();
    ~LibPreview() override;

    /** With hide the pane goes away (the title stays); otherwise the title is
        set and the pane shown. */
    void setTitle (const juce::String& title, bool hide);

    /** The sixteen programs of a single-program state chunk, channel 1 first;
        empty for a chunk without the tag or shorter than 329 bytes. */
    static juce::Array<int> readPrograms (const juce::MemoryBlock& state);

    /** Each channel's number (four digits at least), name and category from the
        program bank; a channel the array does not reach shows program 0. */
    void showPrograms (const juce::Array<int>& programs, const ObjProgramBankClass& bank);

    bool isHidden() const noexcept { return hidden; }
    const juce::String& getTitle() const noexcept { return title; }
    const juce::StringArray& getProgramNumbers() const noexcept { return programNumbers; }
    const juce::StringArray& getProgramNames() const noexcept { return programNames; }
    int getCategory (int channel) const noexcept { return categories[channel]; }
    int getSubCategory (int channel) const noexcept { return subCategories[channel]; }

    void paint (juce::Graphics& g) override;
    void resized() override {}

private:
    juce::String title;
    juce::StringArray channelLabels, programNumbers, programNames;
    juce::Array<int> categories, subCategories;
    juce::Image iconSheet;
    bool hidden = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibPreview)
};
