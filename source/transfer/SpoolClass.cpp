#include "transfer/SpoolClass.h"

void SpoolClass::addMessage (const juce::MemoryBlock& message, const juce::String& label, int tag)
{
    if (message.isEmpty())
        return;

    startOffsets.add ((int) block.getSize());
    lengths.add ((int) message.getSize());
    block.append (message.getData(), message.getSize());
    labels.add (label);
    tags.add (tag);
    ++count;
}

void SpoolClass::clear()
{
    count = 0;
    position = 0;
    startOffsets.clearQuick();
    lengths.clearQuick();
    block.reset();
    labels.clearQuick();
    tags.clearQuick();
}

juce::MemoryBlock SpoolClass::getMessage (int index) const
{
    if (! juce::isPositiveAndBelow (index, count))
        return {};

    return { static_cast<const char*> (block.getData()) + startOffsets[index], (size_t) lengths[index] };
}
