#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/DefaultLook.h"
#include "widgets/FaceOutlines.h"

#include <fontconfig/fontconfig.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace
{
struct TextPanel : juce::Component
{
    juce::String face;
    explicit TextPanel (juce::String f) : face (std::move (f)) { setSize (300, 60); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff191919));
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (face, 28.0f, juce::Font::plain));
        g.drawText ("PROGRAM 4096", 0, 0, getWidth(), getHeight(), juce::Justification::centredLeft);
    }
};

juce::Image render (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

/** The file and face index the system's font configuration gives for a family and style. */
std::pair<juce::File, int> fontFileOf (const juce::String& family, const juce::String& style)
{
    std::pair<juce::File, int> found { {}, 0 };
    auto* pattern = FcPatternCreate();
    FcPatternAddString (pattern, FC_FAMILY, reinterpret_cast<const FcChar8*> (family.toRawUTF8()));
    FcPatternAddString (pattern, FC_STYLE, reinterpret_cast<const FcChar8*> (style.toRawUTF8()));
    FcConfigSubstitute (nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute (pattern);
    FcResult outcome = FcResultNoMatch;

    if (auto* match = FcFontMatch (nullptr, pattern, &outcome))
    {
        FcChar8* file = nullptr;

        if (FcPatternGetString (match, FC_FILE, 0, &file) == FcResultMatch)
            found.first = juce::File (juce::String::fromUTF8 (reinterpret_cast<const char*> (file)));

        FcPatternGetInteger (match, FC_INDEX, 0, &found.second);
        FcPatternDestroy (match);
    }

    FcPatternDestroy (pattern);

    // The configuration this loaded is let go, as the program lets go of its
    // own: held to the end it is reported as leaked.
    FcFini();
    return found;
}

int countTextPixels (const juce::Image& img)
{
    int n = 0;
    for (int y = 0; y < img.getHeight(); ++y)
        for (int x = 0; x < img.getWidth(); ++x)
            if (img.getPixelAt (x, y).getBrightness() > 0.5f)
                ++n;
    return n;
}
} // namespace

TEST (DefaultLook, ArialIsDrawnWithTheStandInWhenMissing)
{
    const bool arialInstalled = juce::Font::findAllTypefaceNames().contains ("Arial");
    const auto resolved = DefaultLook::resolveTypefaceName ("Arial");

    if (arialInstalled)
        EXPECT_EQ (resolved, "Arial");
    else
        EXPECT_EQ (resolved, "Liberation Sans");

    EXPECT_EQ (DefaultLook::resolveTypefaceName ("DejaVu Sans"), "DejaVu Sans");

    // The font handed to the renderer carries real metrics (an unresolved face has no descent).
    juce::Font arial ("Arial", 28.0f, juce::Font::plain);
    EXPECT_GT (arial.getDescent(), 0.0f);
}

TEST (DefaultLook, OffscreenRenderOfArialMatchesTheStandInPixelForPixel)
{
    TextPanel arial ("Arial");
    TextPanel standIn (DefaultLook::resolveTypefaceName ("Arial"));

    auto a = render (arial);
    auto b = render (standIn);
    ASSERT_EQ (a.getWidth(), 300);
    ASSERT_EQ (a.getHeight(), 60);

    EXPECT_EQ (a.getPixelAt (295, 2), juce::Colour (0xff191919)); // background corner
    EXPECT_GT (countTextPixels (a), 200);                          // glyphs were drawn

    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++differing;

    EXPECT_EQ (differing, 0);
}

// The default face is the one "Arial" is drawn with: one typeface serves
// both names in each style, so each glyph is loaded once, and both draw alike.
TEST (DefaultLook, ArialAndTheDefaultFaceShareOneTypeface)
{
    for (const auto style : { juce::Font::plain, juce::Font::bold })
    {
        const juce::Font arial ("Arial", 14.0f, style), byDefault (14.0f, style);
        EXPECT_EQ (arial.getTypefacePtr().get(), byDefault.getTypefacePtr().get()) << "style " << style;
        EXPECT_NE (arial.getTypefacePtr().get(), juce::Font ("Arial", 14.0f, style ^ juce::Font::bold).getTypefacePtr().get());
    }

    TextPanel arial ("Arial");
    TextPanel byDefault (juce::Font::getDefaultSansSerifFontName());
    const auto a = render (arial), b = render (byDefault);
    EXPECT_GT (countTextPixels (a), 200);

    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    EXPECT_EQ (differing, 0);
}

// Characters loaded ahead into the framework's typeface are what it would have
// loaded itself: the same outline and advance, and the same kerning against
// every character that follows (loaded ahead too, or later by the framework).
TEST (DefaultLook, CharactersLoadedAheadMatchTheFrameworksOwnLoading)
{
    const auto family = DefaultLook::resolveTypefaceName ("Arial");
    juce::String ahead, followers;

    for (juce::juce_wchar c = 0x20; c < 0x7f; ++c)
        ahead << juce::String::charToString (c);

    // The ellipsis, and a character the face does not have.
    ahead << juce::String::charToString (0x2026) << juce::String::charToString (0x4e00);

    for (juce::juce_wchar c = 0xa0; c < 0x180; ++c)
        followers << juce::String::charToString (c);

    followers = ahead + followers;

    for (const juce::String style : { "Regular", "Bold" })
    {
        const auto [file, index] = fontFileOf (family, style);
        ASSERT_TRUE (file.existsAsFile()) << style;

        const juce::Font font (family, 14.0f, style == "Bold" ? juce::Font::bold : juce::Font::plain);
        const auto own = juce::Typeface::createSystemTypefaceFor (font);
        const auto loaded = juce::Typeface::createSystemTypefaceFor (font);
        auto* loadedInto = dynamic_cast<juce::CustomTypeface*> (loaded.get());
        ASSERT_NE (loadedInto, nullptr);

        // Another face's file, or a name the file does not have, is refused.
        EXPECT_FALSE (FaceOutlines::load (*loadedInto, file, index, family + " Narrow", style, ahead));
        EXPECT_FALSE (FaceOutlines::load (*loadedInto, file, index, family, style == "Bold" ? "Regular" : "Bold", ahead));
        ASSERT_TRUE (FaceOutlines::load (*loadedInto, file, index, family, style, ahead));

        int compared = 0;

        for (auto c = ahead.getCharPointer(); ! c.isEmpty();)
        {
            const auto character = c.getAndAdvance();
            juce::Path ownShape, loadedShape;
            own->getOutlineForGlyph ((int) character, ownShape);
            loaded->getOutlineForGlyph ((int) character, loadedShape);
            ASSERT_EQ (ownShape.toString(), loadedShape.toString()) << style << " " << (int) character;

            for (auto f = followers.getCharPointer(); ! f.isEmpty();)
            {
                const auto pair = juce::String::charToString (character) + juce::String::charToString (f.getAndAdvance());
                ASSERT_EQ (own->getStringWidth (pair), loaded->getStringWidth (pair)) << style << " " << pair;
                ++compared;
            }
        }

        EXPECT_EQ (compared, ahead.length() * followers.length());

        // Kerning is there to compare: some pairs are drawn narrower than their characters.
        EXPECT_LT (own->getStringWidth ("AV"), own->getStringWidth ("A") + own->getStringWidth ("V"));
    }
}

namespace
{
/** The environment as this process was started with it. */
juce::StringPairArray initialEnvironment()
{
    juce::StringPairArray variables;
    juce::MemoryBlock block;
    juce::File ("/proc/self/environ").loadFileAsData (block);

    for (const auto& entry : juce::StringArray::fromTokens (block.toString().replaceCharacter (0, '\n'), "\n", {}))
        if (entry.containsChar ('='))
            variables.set (entry.upToFirstOccurrenceOf ("=", false, false), entry.fromFirstOccurrenceOf ("=", false, false));

    return variables;
}

std::vector<std::string> environmentNow()
{
    std::vector<std::string> entries;

    for (auto** entry = environ; *entry != nullptr; ++entry)
        entries.emplace_back (*entry);

    return entries;
}
} // namespace

// The framework's font list reads the folder of the face "Arial" is drawn
// with, set in the environment at the start, before any thread runs (here by
// the test program, as the application does); a folder the user chose stays.
// Building a look later, or filling in the folder again, leaves the
// environment's table alone: other threads may be reading it by then.
TEST (DefaultLook, TheFontFolderIsSetAtTheStartAndALookLeavesTheEnvironmentAlone)
{
    const auto family = DefaultLook::resolveTypefaceName ("Arial");
    const auto face = fontFileOf (family, "Regular").first;
    ASSERT_TRUE (face.existsAsFile()) << family;

    const auto initial = initialEnvironment();
    const auto expected = initial.containsKey ("JUCE_FONT_PATH") ? initial["JUCE_FONT_PATH"] : face.getParentDirectory().getFullPathName();
    EXPECT_EQ (juce::SystemStats::getEnvironmentVariable ("JUCE_FONT_PATH", {}), expected);

    auto* const table = environ;
    const auto before = environmentNow();
    {
        DefaultLook look;
    }
    DefaultLook::useFontFolder();
    EXPECT_EQ (environ, table);
    EXPECT_EQ (environmentNow(), before);
}
