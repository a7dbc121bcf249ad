#include "object_model/ZoneRecordWalk.h"

int ZoneRecordWalk::typedEntryLength (int type) noexcept
{
    switch (type)
    {
        case 0:
            return 10;
        case 1:
            return 12;
        case 2:
            return 21;
        case 3:
            return 39;
        case 4:
            return 9;
        default:
            return 6;
    }
}

ZoneRecordWalk ZoneRecordWalk::walk (ObjectImage& image, int start)
{
    ZoneRecordWalk w;
    w.start = start;

    const int size = image.getSize();
    auto byteAt = [&image] (int pos)
    { return (int) image.readByte (pos); };

    if (start < 0 || start >= size)
        return w;

    // Each loop stops once its position has left the image: a count of two
    // billion then costs a few hundred steps instead of hanging the caller.
    bool overrun = false;

    // Continuous controllers: 3-byte empty entries, 53-byte full ones.
    const int a = start + controllerBlockOffset;
    w.controllerCount = image.readBe32 (a + 5);
    int e = a + 8;

    for (int i = 0; i < w.controllerCount; ++i)
    {
        if (e >= size)
        {
            overrun = true;
            break;
        }

        e += (byteAt (e + 3) == 0xff) ? 3 : 53;
    }

    // Switches: 4-byte empty entries, 157-byte full ones.
    w.switchBlock = e;
    w.switchCount = overrun ? 0 : image.readBe32 (e + 5);
    e += 8;

    for (int i = 0; i < w.switchCount && ! overrun; ++i)
    {
        if (e >= size)
        {
            overrun = true;
            break;
        }

        e += (byteAt (e + 4) == 0xff) ? 4 : 157;
    }

    // Eight typed entries, their length by type.
    w.typedEntries = e;
    int t = e;

    for (int i = 0; i < 8 && ! overrun; ++i)
    {
        if (t >= size)
        {
            overrun = true;
            break;
        }

        t += typedEntryLength (image.readBe32 (t + 3));
    }

    const int p = t + 4;
    w.arpStart = p;

    // The arpeggiator segment has two forms, told apart by its Mode byte.
    int q = 0;

    if (byteAt (p + 42) == 1)
    {
        int u = p + 52;
        u += byteAt (u) + 6;
        u += byteAt (u) + 6;
        u += byteAt (u) + 4;
        u += 6;
        u += byteAt (u) + 4;
        q = u - 8;
    }
    else
    {
        int h = p + 49;

        for (int k = 0; k < 4; ++k)
        {
            const int n = ((juce::int8) byteAt (h) > 0) ? (int) image.readBe16 (h + 2) : 0;

            if (k < 3)
                h += 6 + n;
            else
                q = h + 3 + n;
        }
    }

    w.riffStart = q;
    const int l = q + 52;
    w.controllerList = l;

    const int listCount = (int) image.readBe16 (l);
    w.end = l + 4 + 4 * listCount;
    w.fits = ! overrun && w.end <= size;

    // The instrument expects Volume and Pan in front; a list that starts with
    // controller 1 has its first entry moved behind the next two.
    if (w.fits && listCount >= 3 && l + 13 < size && byteAt (l + 3) == 1)
    {
        const auto old = image.copyRange (l + 2, 12);
        auto* b = static_cast<const juce::uint8*> (old.getData());

        for (int i = 0; i < 8; ++i)
            image.writeByte (l + 2 + i, b[4 + i]);

        for (int i = 0; i < 4; ++i)
            image.writeByte (l + 10 + i, b[i]);

        w.rotated = true;
    }

    return w;
}
