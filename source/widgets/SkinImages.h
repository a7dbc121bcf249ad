#pragma once

#include <juce_graphics/juce_graphics.h>

#include <atomic>

/** The skin pictures compiled into the program (resources/skin, drawn by
    tools/skin_gen). */
namespace SkinImages
{
/** The picture stored as resources/skin/<name>.png, decoded once through the
    framework's image cache (shared by every widget that asks for it). An unknown
    name gives an invalid image, which draws nothing. */
juce::Image get (const char* name);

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
