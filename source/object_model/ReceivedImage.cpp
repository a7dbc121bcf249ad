/*
 * Every accessor takes the lock that set holds, so each reader gets a whole value; a set without
 * notify replaces only the bytes and keeps the last notified code and number.
 */
#include "object_model/ReceivedImage.h"

void ReceivedImage::set (const juce::MemoryBlock& bytes, int code, int number, bool notify)
{
    const juce::ScopedLock sl (lock);
    image = bytes;

    if (notify)
    {
        changeCode = code;
        objectNumber = number;
    }
}

juce::MemoryBlock ReceivedImage::getImage() const
{
    const juce::ScopedLock sl (lock);
    return image;
}

int ReceivedImage::getCode() const
{
    const juce::ScopedLock sl (lock);
    return changeCode;
}

int ReceivedImage::getNumber() const
{
    const juce::ScopedLock sl (lock);
    return objectNumber;
}
