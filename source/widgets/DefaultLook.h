#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The program-wide default look. Every screen draws its text in "Arial"; where
    that face is not installed (Linux) it is drawn in "Liberation Sans", which has
    the same metrics, so layouts measured for Arial still fit. */
class DefaultLook : public juce::LookAndFeel_V2
{
public:
    DefaultLook();

    /** Makes room in the environment for the font folder (JUCE_FONT_PATH),
        unless the user has chosen the folders: an empty value until
        useFontFolder fills it. It changes the environment's table, which no
        other thread may be reading then: call it before any thread starts. */
    static void reserveFontFolder();

    /** Points the framework's font list at the folder of the face "Arial" is
        drawn with (without it the list opens every font file of every font
        folder on its first use). It writes the value reserved above, not the
        table, so other threads may run; none may read that setting then. Call
        it before any look is built; it reserves first when nothing has, and
        then must come before any thread starts. */
    static void useFontFolder();

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    /** The face name "Arial" is drawn with on this machine. */
    static juce::String resolveTypefaceName (const juce::String& requestedName);

    /** Loads the outlines of one slice of the characters the screens draw,
        in the faces they draw them in, so that a screen's first paint finds them
        loaded (the face reads each character's kerning against every other
        one when it first meets it). Returns false once there is no such
        slice. Each slice is short enough not to keep a click waiting. */
    static bool prepareGlyphSlice (int slice);

private:
    struct SharedFace
    {
        juce::String name, style;
        juce::Typeface::Ptr typeface;
        bool loadedAhead = false; // its shown characters loaded as it was made
    };

    /** True when the typeface is one of ours whose shown characters were
        loaded as it was made. */
    bool wasLoadedAhead (const juce::Typeface* typeface);

    juce::CriticalSection facesLock;

    std::vector<SharedFace> sharedFaces;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DefaultLook)
};
