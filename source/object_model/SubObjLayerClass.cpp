/*
 * Holds one layer's byte image and reads or writes its fields at fixed positions, with every call
 * under the lock it shares with its owner. setImage and clearImage move the image between empty
 * and filled. They keep the storage of the image emptied last in spare so it can be used again.
 * They change the owner's count of filled layers only on such a change.
 */
#include "object_model/SubObjLayerClass.h"

#include "object_model/ProgramLayout.h"

SubObjLayerClass::SubObjLayerClass (const juce::CriticalSection& ownerLock, int* heldCount)
    : lock (ownerLock), held (heldCount)
{
}

SubObjLayerClass::~SubObjLayerClass() = default;

int SubObjLayerClass::setImage (const juce::MemoryBlock& bytes)
{
    return setImage (bytes.getData(), bytes.getSize());
}

int SubObjLayerClass::setImage (const void* data, size_t numBytes)
{
    const juce::ScopedLock sl (lock);

    // Null or empty input empties the layer; clearImage takes the same lock again, which a JUCE
    // CriticalSection allows on one thread.
    if (data == nullptr || numBytes == 0)
    {
        clearImage();
        return 0;
    }

    // Only an empty image takes the storage back from spare, and only when the sizes match.
    const auto wasEmpty = image.isEmpty();

    if (wasEmpty && (size_t) spare.getSize() == numBytes)
        std::swap (image, spare);

    image.assign (data, numBytes);

    // The count rises only on the change from empty to filled, and replacing a filled image leaves
    // it alone, so it matches the single decrement in clearImage.
    if (wasEmpty && held != nullptr && ! image.isEmpty())
        ++*held;

    return image.getSize();
}

void SubObjLayerClass::clearImage()
{
    const juce::ScopedLock sl (lock);

    if (image.isEmpty())
        return;

    std::swap (image, spare);
    image.clear();

    if (held != nullptr)
        --*held;
}

int SubObjLayerClass::copyImageTo (juce::MemoryBlock& out) const
{
    const juce::ScopedLock sl (lock);
    out = image.getBlock();
    return image.getSize();
}

juce::MemoryBlock SubObjLayerClass::getImageBlock() const
{
    const juce::ScopedLock sl (lock);
    return image.getBlock();
}

juce::String SubObjLayerClass::getLayerName() const
{
    const juce::ScopedLock sl (lock);
    return ProgramLayout::readName ([this] (int k)
                                    { return (int) image.readByte (k); },
                                    nameOffset);
}

int SubObjLayerClass::readSigned (int position, bool word) const
{
    const juce::ScopedLock sl (lock);
    return word ? image.readSignedBe16 (position) : image.readSignedByte (position);
}

void SubObjLayerClass::write (int position, bool word, int value)
{
    const juce::ScopedLock sl (lock);

    // A word is a big-endian 16-bit value, as used by the key map fields at 142 and 138.
    if (word)
        image.writeBe16 (position, value);
    else
        image.writeByte (position, value);
}

void SubObjLayerClass::setKeyZoneLow (int key) { write (2, false, key); }
void SubObjLayerClass::setKeyZoneHigh (int key) { write (3, false, key); }
void SubObjLayerClass::setLevel (int level) { write (208, false, level); }
void SubObjLayerClass::setKeyMap1 (int keymap) { write (142, true, keymap); }
void SubObjLayerClass::setKeyMap2 (int keymap) { write (138, true, keymap); }

int SubObjLayerClass::getKeyZoneLow() const { return readSigned (2, false); }
int SubObjLayerClass::getKeyZoneHigh() const { return readSigned (3, false); }
int SubObjLayerClass::getLevel() const { return readSigned (208, false); }
int SubObjLayerClass::getKeyMap1() const { return readSigned (142, true); }
int SubObjLayerClass::getKeyMap2() const { return readSigned (138, true); }

int SubObjLayerClass::getKeyMap2Flag() const
{
    const juce::ScopedLock sl (lock);
    // Bit 5 of byte 7: 0x20 gives 1, and 0x1F gives 0.
    return (image.readByte (7) >> 5) & 1;
}
