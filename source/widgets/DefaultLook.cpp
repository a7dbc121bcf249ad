#include "widgets/DefaultLook.h"

namespace
{
const char* const arialName = "Arial";
const char* const arialStandIn = "Liberation Sans";

bool isInstalled (const juce::String& faceName)
{
    static const juce::StringArray installed = juce::Font::findAllTypefaceNames();
    return installed.contains (faceName, true);
}
} // namespace

DefaultLook::DefaultLook()
{
    setDefaultSansSerifTypefaceName (resolveTypefaceName (arialName));
}

juce::String DefaultLook::resolveTypefaceName (const juce::String& requestedName)
{
    if (requestedName.equalsIgnoreCase (arialName) && ! isInstalled (arialName)
        && isInstalled (arialStandIn))
        return arialStandIn;

    return requestedName;
}

juce::Typeface::Ptr DefaultLook::getTypefaceForFont (const juce::Font& font)
{
    auto mapped = resolveTypefaceName (font.getTypefaceName());

    if (mapped != font.getTypefaceName())
    {
        juce::Font substitute (font);
        substitute.setTypefaceName (mapped);
        return juce::Typeface::createSystemTypefaceFor (substitute);
    }

    return LookAndFeel_V2::getTypefaceForFont (font);
}
