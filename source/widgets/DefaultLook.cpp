#include "widgets/DefaultLook.h"

#include "widgets/FaceOutlines.h"

#include <fontconfig/fontconfig.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
const char* const arialName = "Arial";
const char* const arialStandIn = "Liberation Sans";
constexpr int glyphsPerSlice = 8;

// The environment points at this entry (putenv keeps the string itself), so
// the folder is written into it later without touching the environment's
// table, which other threads may be reading by then.
const char fontPathName[] = "JUCE_FONT_PATH=";
constexpr size_t fontPathValueStart = sizeof (fontPathName) - 1;
char fontPathEntry[sizeof (fontPathName) + PATH_MAX] = "JUCE_FONT_PATH=";
bool fontPathReserved = false;

/** The family and file the system's font configuration gives for a family
    name: one look-up in its cache, no font file opened. */
struct FaceMatch
{
    juce::String family;
    juce::File file;

    /** Every face of the family, with the file and index it is in. */
    struct Style
    {
        juce::String style;
        juce::File file;
        int index = 0;
    };

    std::vector<Style> styles;
};

std::vector<FaceMatch::Style> listStyles (const juce::String& family)
{
    std::vector<FaceMatch::Style> styles;
    auto* pattern = FcPatternCreate();
    auto* wanted = FcObjectSetBuild (FC_STYLE, FC_FILE, FC_INDEX, nullptr);

    if (pattern != nullptr && wanted != nullptr
        && FcPatternAddString (pattern, FC_FAMILY, reinterpret_cast<const FcChar8*> (family.toRawUTF8())))
    {
        if (auto* faces = FcFontList (nullptr, pattern, wanted))
        {
            for (int i = 0; i < faces->nfont; ++i)
            {
                FcChar8* style = nullptr;
                FcChar8* file = nullptr;
                int index = 0;

                if (FcPatternGetString (faces->fonts[i], FC_STYLE, 0, &style) == FcResultMatch
                    && FcPatternGetString (faces->fonts[i], FC_FILE, 0, &file) == FcResultMatch
                    && FcPatternGetInteger (faces->fonts[i], FC_INDEX, 0, &index) == FcResultMatch)
                    styles.push_back ({ juce::String::fromUTF8 (reinterpret_cast<const char*> (style)),
                                        juce::File (juce::String::fromUTF8 (reinterpret_cast<const char*> (file))), index });
            }

            FcFontSetDestroy (faces);
        }
    }

    if (wanted != nullptr)
        FcObjectSetDestroy (wanted);

    if (pattern != nullptr)
        FcPatternDestroy (pattern);

    return styles;
}

FaceMatch matchFamily (const char* family)
{
    FaceMatch result;

    if (auto* pattern = FcNameParse (reinterpret_cast<const FcChar8*> (family)))
    {
        FcConfigSubstitute (nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute (pattern);
        FcResult outcome = FcResultNoMatch;

        if (auto* match = FcFontMatch (nullptr, pattern, &outcome))
        {
            FcChar8* value = nullptr;

            if (FcPatternGetString (match, FC_FAMILY, 0, &value) == FcResultMatch)
                result.family = juce::String::fromUTF8 (reinterpret_cast<const char*> (value));

            if (FcPatternGetString (match, FC_FILE, 0, &value) == FcResultMatch)
                result.file = juce::File (juce::String::fromUTF8 (reinterpret_cast<const char*> (value)));

            FcPatternDestroy (match);
        }

        FcPatternDestroy (pattern);
    }

    return result;
}

/** The face "Arial" is drawn with, resolved once: Arial itself when installed,
    else its metric twin when that is, else the name as asked. */
const FaceMatch& arialFace()
{
    static const FaceMatch face = []
    {
        FaceMatch found { arialName, {}, {} };

        for (auto* candidate : { arialName, arialStandIn })
        {
            auto match = matchFamily (candidate);

            if (match.family.equalsIgnoreCase (candidate))
            {
                found = match;
                found.styles = listStyles (found.family);
                break;
            }
        }

        // Nothing else in the program reads the font configuration: let go
        // of it now rather than hold its caches (and leak them) to the end.
        FcFini();
        return found;
    }();

    return face;
}

/** The printable ASCII characters and the ellipsis a cut text ends in. */
const juce::String& shownCharacters()
{
    static const juce::String characters = []
    {
        juce::String all;

        for (int c = 0x20; c < 0x7f; ++c)
            all << juce::String::charToString ((juce::juce_wchar) c);

        return all + juce::String::charToString ((juce::juce_wchar) 0x2026);
    }();

    return characters;
}

/** The face of the style the framework opens for the resolved family: the one
    face of that style (its name in any case) in the font folder it reads, when
    that folder is the resolved face's own. */
const FaceMatch::Style* fileOfStyle (const juce::String& style)
{
    const auto& face = arialFace();
    const auto folder = face.file.getParentDirectory();

    if (! face.file.existsAsFile() || juce::SystemStats::getEnvironmentVariable ("JUCE_FONT_PATH", {}) != folder.getFullPathName())
        return nullptr;

    const FaceMatch::Style* found = nullptr;

    for (const auto& candidate : face.styles)
    {
        if (candidate.style.equalsIgnoreCase (style) && candidate.file.isAChildOf (folder))
        {
            if (found != nullptr || ! candidate.file.hasFileExtension ("ttf;pfb;pcf;otf"))
                return nullptr;

            found = &candidate;
        }
    }

    return found;
}
} // namespace

DefaultLook::DefaultLook()
{
    setDefaultSansSerifTypefaceName (arialFace().family);
}

void DefaultLook::reserveFontFolder()
{
    if (! fontPathReserved && std::getenv ("JUCE_FONT_PATH") == nullptr)
        fontPathReserved = putenv (fontPathEntry) == 0;
}

void DefaultLook::useFontFolder()
{
    reserveFontFolder();

    if (! fontPathReserved)
        return;

    // Every face the program draws with lives in the folder of the resolved
    // one, so that folder is all the font list needs to read.
    const auto& face = arialFace();

    if (! face.file.existsAsFile())
        return;

    const auto folder = face.file.getParentDirectory().getFullPathName().toStdString();

    if (folder.size() < sizeof (fontPathEntry) - fontPathValueStart)
        std::memcpy (fontPathEntry + fontPathValueStart, folder.c_str(), folder.size() + 1);
}

juce::String DefaultLook::resolveTypefaceName (const juce::String& requestedName)
{
    if (requestedName.equalsIgnoreCase (arialName))
        return arialFace().family;

    return requestedName;
}

juce::Typeface::Ptr DefaultLook::getTypefaceForFont (const juce::Font& font)
{
    // The default face is the one "Arial" is drawn with: both share one
    // typeface, so each glyph (and its kerning against every other) is
    // loaded once rather than once a name. The framework's typeface cache
    // calls this under its lock.
    const auto asked = font.getTypefaceName();
    const auto mapped = asked == juce::Font::getDefaultSansSerifFontName() ? arialFace().family : resolveTypefaceName (asked);

    if (mapped == asked)
        return LookAndFeel_V2::getTypefaceForFont (font);

    const auto style = font.getTypefaceStyle();
    const juce::ScopedLock hold (facesLock);

    for (const auto& shared : sharedFaces)
        if (shared.name == mapped && shared.style == style)
            return shared.typeface;

    juce::Font substitute (font);
    substitute.setTypefaceName (mapped);
    auto typeface = juce::Typeface::createSystemTypefaceFor (substitute);
    bool loadedAhead = false;

    if (auto* custom = dynamic_cast<juce::CustomTypeface*> (typeface.get()); custom != nullptr && mapped == arialFace().family)
        if (const auto* file = fileOfStyle (style))
            loadedAhead = FaceOutlines::load (*custom, file->file, file->index, mapped, style, shownCharacters());

    sharedFaces.push_back ({ mapped, style, typeface, loadedAhead });
    return typeface;
}

bool DefaultLook::wasLoadedAhead (const juce::Typeface* typeface)
{
    const juce::ScopedLock hold (facesLock);

    for (const auto& shared : sharedFaces)
        if (shared.typeface.get() == typeface)
            return shared.loadedAhead;

    return false;
}

bool DefaultLook::prepareGlyphSlice (int slice)
{
    // In "Arial" and in the default face, plain and bold. Faces whose
    // characters were loaded as their typeface was made cost next to nothing:
    // all of them are measured whole in the first slice, the others a few
    // characters a slice after it.
    const auto& characters = shownCharacters();
    const int slicesPerFace = (characters.length() + glyphsPerSlice - 1) / glyphsPerSlice;
    auto* look = dynamic_cast<DefaultLook*> (&juce::LookAndFeel::getDefaultLookAndFeel());
    std::vector<juce::Font> slowFaces;

    for (int face = 0; face < 4; ++face)
    {
        const auto style = (face & 1) != 0 ? juce::Font::bold : juce::Font::plain;
        const juce::Font font = face < 2 ? juce::Font (arialName, 14.0f, style) : juce::Font (14.0f, style);

        if (look == nullptr || ! look->wasLoadedAhead (font.getTypefacePtr().get()))
            slowFaces.push_back (font);
        else if (slice == 0)
            juce::ignoreUnused (font.getStringWidthFloat (characters));
    }

    if (slice == 0)
        return true;

    const int part = slice - 1;

    if (part < 0 || part >= (int) slowFaces.size() * slicesPerFace)
        return false;

    const int start = (part % slicesPerFace) * glyphsPerSlice;
    juce::ignoreUnused (slowFaces[(size_t) (part / slicesPerFace)].getStringWidthFloat (characters.substring (start, start + glyphsPerSlice)));
    return true;
}
