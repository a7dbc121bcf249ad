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
    const auto* in = static_cast<const juce::uint8*> (bytes.getData());
    const auto size = bytes.getSize();
    const auto isText = [] (juce::uint8 c) { return c != 0 && c < 0x80; };

    // Counted, gathered into one block of that size and made a string once: a
    // string grown by characters allocates again every few, and a text can be
    // most of a megabyte.
    size_t length = 0;

    for (size_t i = 0; i < size; ++i)
        if (isText (in[i]))
            length += in[i] == '@' && ! singleLine ? 2 : 1;

    if (length == 0)
        return {};

    juce::HeapBlock<char> text (length);
    auto* out = text.get();

    for (size_t i = 0; i < size; ++i)
    {
        const auto c = in[i];

        if (! isText (c))
            continue;

        if (c != '@')
        {
            *out++ = (char) c;
        }
        else if (singleLine)
        {
            *out++ = ' ';
        }
        else
        {
            *out++ = '\r';
            *out++ = '\n';
        }
    }

    // Characters 1 to 127 only: the bytes are the string's as they stand.
    return juce::String (juce::CharPointer_UTF8 (text.get()), length);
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
