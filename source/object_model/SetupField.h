#pragma once

#include "object_model/ObjectImage.h"

/** One field of a setup segment, as the setup editor's parameter ids name it.
    The common segment, the zone arrays and every part of a zone record keep
    their fields in tables of these, so each id maps to exactly one position. */
struct SetupField
{
    enum Kind
    {
        unsignedByte,
        signedByte,
        signed16,
        unsigned16,
        signed32
    };

    int id;
    int offset; // from the start of the part the table belongs to
    Kind kind;
    bool writable;

    /** Reads the field at base + offset; 0 when it is not inside the image. */
    int read (const ObjectImage& image, int base) const;

    /** Writes the low bits of value; nothing when read only or outside the image. */
    void write (ObjectImage& image, int base, int value) const;

    /** The entry with this id, or nullptr. */
    template <size_t N>
    static const SetupField* find (const SetupField (&table)[N], int fieldId) noexcept
    {
        for (auto& f : table)
            if (f.id == fieldId)
                return &f;

        return nullptr;
    }
};
