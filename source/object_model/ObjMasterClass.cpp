/*
 * Keeps the instrument's four master segments as byte images behind one lock, so the MIDI input
 * thread can replace them while the message thread reads copies or single fields. Each store
 * copies under the lock, records which image changed when asked to notify, and then announces it;
 * the getters read big-endian words from images 3 and 4.
 */
#include "object_model/ObjMasterClass.h"

#include "object_model/ObjectImage.h"

ObjMasterClass::ObjMasterClass()
{
    for (auto& image : images)
        image.setSize ((size_t) initialImageSize, true);
}

void ObjMasterClass::storeImage (int imageNumber, const juce::MemoryBlock& bytes, bool notify)
{
    {
        const juce::ScopedLock sl (lock);
        copyBlock (images[imageNumber - 1], bytes);

        if (notify)
            changeCode = imageNumber;
    }

    // Sent only after the locked block has closed.
    if (notify)
        sendChangeMessage();
}

void ObjMasterClass::storeImage1 (const juce::MemoryBlock& bytes, bool notify) { storeImage (1, bytes, notify); }
void ObjMasterClass::storeImage2 (const juce::MemoryBlock& bytes, bool notify) { storeImage (2, bytes, notify); }
void ObjMasterClass::storeImage3 (const juce::MemoryBlock& bytes, bool notify) { storeImage (3, bytes, notify); }
void ObjMasterClass::storeImage4 (const juce::MemoryBlock& bytes, bool notify) { storeImage (4, bytes, notify); }

int ObjMasterClass::getTempo() const
{
    const juce::ScopedLock sl (lock);
    const auto& image = images[2];
    // Bytes 0x2E and 0xE0 form 12000, giving tempo 120; the division drops any remainder.
    return ((readByteAt (image, 23) << 8) | readByteAt (image, 24)) / 100;
}

int ObjMasterClass::getChannelProgram (int channel) const
{
    if (! juce::isPositiveAndBelow (channel, 16))
        return 0;

    const juce::ScopedLock sl (lock);
    const auto& image = images[3];
    // Channel 2 reads bytes 18 and 19, high byte first.
    return (readByteAt (image, 8 * channel + 2) << 8) | readByteAt (image, 8 * channel + 3);
}

juce::MemoryBlock ObjMasterClass::getImage (int imageNumber) const
{
    if (imageNumber < 1 || imageNumber > numImages)
        return {};

    const juce::ScopedLock sl (lock);
    return images[imageNumber - 1];
}

int ObjMasterClass::getChangeCode() const
{
    const juce::ScopedLock sl (lock);
    return changeCode;
}
