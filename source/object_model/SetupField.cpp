/*
 * Reads and writes one setup field in an object image at base plus the field's offset, choosing
 * the byte width and sign from its kind.
 */
#include "object_model/SetupField.h"

int SetupField::read (const ObjectImage& image, int base) const
{
    const int pos = base + offset;

    switch (kind)
    {
        case unsignedByte:
            return (int) image.readByte (pos);
        // The byte 0xFE reads as -2 here and as 254 for an unsigned byte.
        case signedByte:
            return (int) (juce::int8) image.readByte (pos);
        case signed16:
            return (int) (juce::int16) image.readBe16 (pos);
        case unsigned16:
            return image.readBe16 (pos);
        case signed32:
            return (int) image.readBe32 (pos);
    }

    return 0;
}

void SetupField::write (ObjectImage& image, int base, int value) const
{
    if (! writable)
        return;

    const int pos = base + offset;

    switch (kind)
    {
        // The signed and unsigned kinds of one width share a write, since only the low bits of
        // value are stored.
        case unsignedByte:
        case signedByte:
            image.writeByte (pos, value);
            break;
        case signed16:
        case unsigned16:
            image.writeBe16 (pos, value);
            break;
        case signed32:
            image.writeBe32 (pos, value);
            break;
    }
}
