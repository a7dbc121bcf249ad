#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The instrument's master object: four segments as received, the tempo and
    each MIDI channel's program. The MIDI input thread stores the segments while
    the message thread reads them, so every access takes the holder's lock. */
class ObjMasterClass : public juce::Component, public juce::ChangeBroadcaster
{
public:
    ObjMasterClass();

    /** Image N becomes a copy of the bytes; with notify, the change code becomes
        N and a change message goes out (delivered on the message thread). */
    void storeImage1 (const juce::MemoryBlock& bytes, bool notify);
    void storeImage2 (const juce::MemoryBlock& bytes, bool notify);
    void storeImage3 (const juce::MemoryBlock& bytes, bool notify);
    void storeImage4 (const juce::MemoryBlock& bytes, bool notify);

    /** Image 3 bytes 23 and 24 (tempo times 100) divided by 100. */
    int getTempo() const;
    /** Image 4 bytes 8 * channel + 2 and + 3; 0 for a channel outside 0 to 15. */
    int getChannelProgram (int channel) const;

    /** A copy of image 1 to 4 (empty for any other number). */
    juce::MemoryBlock getImage (int imageNumber) const;
    /** 1 to 4: the image last replaced with notification; 0 before the first. */
    int getChangeCode() const;

    static constexpr int initialImageSize = 200;
    static constexpr int numImages = 4;

private:
    void storeImage (int imageNumber, const juce::MemoryBlock& bytes, bool notify);

    juce::CriticalSection lock;
    juce::MemoryBlock images[numImages];
    int changeCode = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ObjMasterClass)
};
