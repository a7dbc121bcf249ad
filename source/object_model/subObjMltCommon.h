#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "object_model/ObjectImage.h"

/** The common segment of a setup: bytes 0-461 of the setup image (name,
    model tag, common block, zone count and the zone arrays). A data holder
    owned by ObjMultiClass; never shown. */
class subObjMltCommon : public juce::Component
{
public:
    static constexpr int segmentSize = 462;
    static constexpr int nameLength = 20;
    static constexpr int commonBlockStart = 23;
    static constexpr int commonBlockSize = 45; // bytes 23-67, the zone count last
    static constexpr int zoneCountOffset = 67;
    static constexpr int zoneArraysStart = 68;
    static constexpr int zoneArraysSize = 394;
    static constexpr int categoryOffset = 53;
    static constexpr int maxZones = 16;

    subObjMltCommon();
    ~subObjMltCommon() override;

    void setImage (const juce::MemoryBlock& block);
    const ObjectImage& getImage() const noexcept { return image; }

    /** The name and the 45-byte common block as the instrument sends them;
        a common block of any other size leaves all but the name alone. */
    void setNameAndCommon (const juce::MemoryBlock& name, const juce::MemoryBlock& commonBlock);
    void setMultiName (const juce::MemoryBlock& name);
    juce::String getMultiName() const;

    /** The 394 bytes of zone arrays; a block of any other size changes nothing. */
    void setZoneArrays (const juce::MemoryBlock& block);

    int getZoneCount() const;
    void setZoneCount (int count);

    int getCategory() const;

    int getCommonParameter (int id) const;
    void setCommonParameter (int id, int value);

    int getZoneArrayParameter (int id) const;
    void setZoneArrayParameter (int id, int value);

    /** After zone 'zone' was removed, moves the entries of every per-zone
        array from zone + 1 .. lastZone one place down, so each entry stays
        with its zone. Entry lastZone keeps its bytes. */
    void moveZoneArraysDown (int zone, int lastZone);

private:
    ObjectImage image;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (subObjMltCommon)
};
