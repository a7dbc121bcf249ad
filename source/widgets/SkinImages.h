#pragma once

#include <juce_graphics/juce_graphics.h>

#include <atomic>

/** The skin pictures compiled into the program (resources/skin, drawn by
    tools/skin_gen). */
namespace SkinImages
{
/** The picture stored as resources/skin/<name>.png, shared through the
    framework's image cache by every widget that asks for it. Its pixels are
    decoded when first drawn or read, so a widget that is never shown costs no
    decoding. An unknown name gives an invalid image, which draws nothing. */
juce::Image get (const char* name);

/** The same picture kept at the size it is shown at: decoded when first drawn
    and scaled once, as drawing the whole picture at that size would scale it. */
juce::Image getAtSize (const char* name, int width, int height);

/** Decodes pictures on a thread of its own and keeps them for as long as it
    lives, so the first screen that shows one does not wait for it (the LCD
    sheet takes a good part of a second). Its destructor waits for a picture
    being decoded. */
class Preloader : private juce::Thread
{
public:
    explicit Preloader (juce::StringArray pictureNames);
    ~Preloader() override;

    /** Whether every picture has been decoded. */
    bool isDone() const noexcept { return done; }

private:
    void run() override;

    const juce::StringArray names;
    juce::Array<juce::Image> kept; // touched by the thread only
    std::atomic<bool> done { false };
};
} // namespace SkinImages
