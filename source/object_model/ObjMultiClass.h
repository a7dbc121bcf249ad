#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "object_model/ObjectImage.h"
#include "object_model/subObjMltCommon.h"
#include "object_model/subObjZone.h"

/** The setup edit buffer: the one setup the setup editor shows, split into
    its common segment and sixteen zone objects. The instrument's replies
    replace one segment at a time on the MIDI input thread; each such store
    queues an update code and sends an asynchronous change message, and the
    editor drains the codes on the message thread.

    Every operation takes the buffer's lock. Callers that reach the common
    segment or a zone object directly (getCommon, getZone) from the message
    thread hold getLock() while they use it.

    A second instance serves the zone-import screen as a read-only view of
    another stored setup. A data holder; never shown. */
class ObjMultiClass : public juce::Component,
                      public juce::ChangeBroadcaster
{
public:
    static constexpr int maxZones = subObjMltCommon::maxZones;

    // Update codes.
    static constexpr juce::uint16 codeCommon = 16;
    static constexpr juce::uint16 codeZoneArrays = 17;
    static constexpr juce::uint16 codeSwitchKeysBase = 100;
    static constexpr juce::uint16 codeDescription = 200;

    ObjMultiClass();
    ~ObjMultiClass() override;

    /** Takes a whole setup image as the setup being edited. An image whose
        zone count is above 16, or whose counted zone records do not lie
        whole inside it, is refused and nothing changes. */
    void setMultiImage (const juce::MemoryBlock& block);

    /** Finds where each zone record lies in the image; returns the zone
        count, or the image size when the image is under 1000 bytes. */
    int indexZones();
    int getZoneStart (int zone);
    int getZoneLength (int zone);

    void extractCommonSegment (juce::MemoryBlock& out);
    void extractZoneImage (int zone, juce::MemoryBlock& out);
    void getZoneImage (int zone, juce::MemoryBlock& out);

    // Segment stores (the instrument's replies). Each one that is taken and
    // asked to notify queues its code and sends a change message.
    void setZoneImage (const juce::MemoryBlock& block, int zone, bool notify);
    void setCommonSegment (const juce::MemoryBlock& name, const juce::MemoryBlock& commonBlock, bool notify);
    void setZoneArrays (const juce::MemoryBlock& block, bool notify);
    void setSwitchKeyTable (const juce::MemoryBlock& block, int zone, bool notify);
    void setDescription (const juce::MemoryBlock& block, bool notify);

    /** The update codes not handled yet, oldest first; the queue is emptied. */
    juce::Array<juce::uint16> takeUpdateCodes();

    int getCategory() const;
    int getZoneCount() const;

    void duplicateZone (int zone);
    void deleteZone (int zone);

    int getParameter (int page, int zone, int id);
    void setParameter (int page, int zone, int id, int value);

    static int getCommonSegmentSize() noexcept { return subObjMltCommon::zoneCountOffset; }
    static int getFirstZoneOffset() noexcept { return subObjMltCommon::segmentSize; }

    subObjMltCommon& getCommon() noexcept { return *common; }
    const subObjMltCommon& getCommon() const noexcept { return *common; }

    /** Zone object 0 to 15, or nullptr for any other index. */
    subObjZone* getZone (int zone) const noexcept { return zones[zone]; }

    juce::MemoryBlock getSwitchKeyTable() const;
    juce::MemoryBlock getZoneTailBytes() const;
    juce::MemoryBlock getDescription() const;

    /** Set when the zone walk normalised that zone's controller list in the
        image; the editor clears it after sending the zone back. */
    bool isZoneFixedUp (int zone) const;
    void clearZoneFixedUp (int zone);

    const ObjectImage& getImage() const noexcept { return image; }
    const juce::CriticalSection& getLock() const noexcept { return lock; }

private:
    void queueUpdate (juce::uint16 code);

    juce::CriticalSection lock;

    std::unique_ptr<subObjMltCommon> common;
    juce::OwnedArray<subObjZone> zones;
    juce::MemoryBlock switchKeyTable;
    juce::MemoryBlock zoneTailBytes;
    juce::MemoryBlock description;
    juce::Array<bool> zoneFixedUp;
    juce::Array<juce::uint16> updateCodes;
    ObjectImage image;
    juce::Array<int> zoneStarts;
    juce::Array<int> zoneLengths;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ObjMultiClass)
};
