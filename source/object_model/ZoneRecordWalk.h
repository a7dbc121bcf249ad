#pragma once

#include "object_model/ObjectImage.h"

/** Walks one zone record of a setup. A zone record has no length field: its
    extent follows from the counts and markers inside it, so the walk is the
    only way to find where it ends and where its variable parts lie.

    The counts come from files and SysEx, so the walk trusts none of them: it
    stops as soon as a position leaves the image and then reports the record
    as not fitting. Only a record that fits is normalised (see below). */
struct ZoneRecordWalk
{
    /** Records that do not reach this size are not walked. */
    static constexpr int minimumWalkedSize = 1000;

    static constexpr int headerSize = 35;
    static constexpr int controllerBlockOffset = 35; // relative to the record start

    int start = 0; // S
    int controllerCount = 0; // nc as read
    int switchBlock = 0; // B
    int switchCount = 0; // ns as read
    int typedEntries = 0; // D
    int arpStart = 0; // P
    int riffStart = 0; // Q
    int controllerList = 0; // L
    int end = 0; // first byte behind the record
    bool fits = false; // every part of the record lies inside the image
    bool rotated = false; // the controller list was normalised by this walk

    int getLength() const noexcept { return end - start; }

    /** The length of one of the eight typed entries, by its type. */
    static int typedEntryLength (int type) noexcept;

    /** Walks the record starting at start inside image. When the record fits
        and its controller list begins with controller 1 (low byte) and has
        at least three entries, that first entry is moved behind the next two;
        the image changes in place. */
    static ZoneRecordWalk walk (ObjectImage& image, int start);
};
