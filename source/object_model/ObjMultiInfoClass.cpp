#include "object_model/ObjMultiInfoClass.h"

#include "object_model/ObjectImage.h"
#include "object_model/SeptetPacking.h"

namespace
{
constexpr int payloadStart = 11;
constexpr int infoTextStart = 10;
constexpr juce::uint8 multiInfoEnd = 0xf7;
} // namespace

juce::String ObjMultiInfoClass::getInfoText (int n, bool singleLine) const
{
    const auto bytes = bank.copyObject (n);
    juce::String text;

    for (size_t i = 0; i < bytes.getSize(); ++i)
    {
        const auto c = (juce::uint8) bytes[i];

        if (c == 0 || c >= 0x80)
            continue;

        if (c == '@')
            text << (singleLine ? " " : "\r\n");
        else
            text << (char) c;
    }

    return text;
}

juce::MemoryBlock ObjMultiInfoClass::extractInfoText (const juce::MemoryBlock& payload)
{
    if (readByteAt (payload, 8) == 0 && readByteAt (payload, 9) == 0)
        return {};

    return readTextBytesFrom (payload, infoTextStart, (int) payload.getSize());
}

void ObjMultiInfoClass::storeInfoMessage (const juce::MemoryBlock& message)
{
    const int size = (int) message.getSize();

    if (size <= payloadStart || readByteAt (message, size - 1) != multiInfoEnd)
        return;

    const int n = readByteAt (message, 5) * 128 + readByteAt (message, 6);
    const auto payload = unpackSeptets (copyBytesFrom (payloadStart, message));

    if (payload.getSize() < (size_t) infoTextStart)
        return;

    bank.insertObject (n, extractInfoText (payload));
}
