#include "widgets/SkinImages.h"

#if V7310_HAS_RESOURCES
#include <BinaryData.h>
#endif

namespace SkinImages
{
juce::Image get (const char* name)
{
#if V7310_HAS_RESOURCES
    // BinaryData names a file "knob_strip.png" as "knob_strip_png"
    const auto resourceName = juce::String (name) + "_png";
    int size = 0;
    if (const auto* data = BinaryData::getNamedResource (resourceName.toRawUTF8(), size))
        return juce::ImageCache::getFromMemory (data, size);
#else
    juce::ignoreUnused (name);
#endif
    return {};
}

Preloader::Preloader (juce::StringArray pictureNames)
    : juce::Thread ("skin preloader"),
      names (std::move (pictureNames))
{
    startThread (juce::Thread::Priority::low);
}

Preloader::~Preloader()
{
    stopThread (-1);
}

void Preloader::run()
{
    // The framework's image cache is shared between threads; holding the
    // pictures keeps the cache from letting them go.
    for (auto& name : names)
    {
        if (threadShouldExit())
            return;

        kept.add (get (name.toRawUTF8()));
    }

    done = true;
}
} // namespace SkinImages
