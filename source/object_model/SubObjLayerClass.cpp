#include "object_model/SubObjLayerClass.h"

#include "object_model/ProgramLayout.h"

SubObjLayerClass::SubObjLayerClass (const juce::CriticalSection& ownerLock)
    : lock (ownerLock)
{
}

SubObjLayerClass::~SubObjLayerClass() = default;

int SubObjLayerClass::setImage (const juce::MemoryBlock& bytes)
{
    const juce::ScopedLock sl (lock);
    image.assign (bytes);
    return image.getSize();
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

int SubObjLayerClass::getKeyZoneLow() const { return readSigned (2, false); }
int SubObjLayerClass::getKeyZoneHigh() const { return readSigned (3, false); }
int SubObjLayerClass::getLevel() const { return readSigned (208, false); }
int SubObjLayerClass::getKeyMap1() const { return readSigned (142, true); }
int SubObjLayerClass::getKeyMap2() const { return readSigned (138, true); }

int SubObjLayerClass::getKeyMap2Flag() const
{
    const juce::ScopedLock sl (lock);
    return (image.readByte (7) >> 5) & 1;
}
