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
    return ProgramLayout::readName ([this] (int k) { return (int) image.readByte (k); }, nameOffset);
}

int SubObjLayerClass::getKeyZoneLow() const
{
    const juce::ScopedLock sl (lock);
    return image.readSignedByte (2);
}

int SubObjLayerClass::getKeyZoneHigh() const
{
    const juce::ScopedLock sl (lock);
    return image.readSignedByte (3);
}

int SubObjLayerClass::getLevel() const
{
    const juce::ScopedLock sl (lock);
    return image.readSignedByte (208);
}

int SubObjLayerClass::getKeyMap1() const
{
    const juce::ScopedLock sl (lock);
    return image.readSignedBe16 (142);
}

int SubObjLayerClass::getKeyMap2() const
{
    const juce::ScopedLock sl (lock);
    return image.readSignedBe16 (138);
}

int SubObjLayerClass::getKeyMap2Flag() const
{
    const juce::ScopedLock sl (lock);
    return (image.readByte (7) >> 5) & 1;
}
