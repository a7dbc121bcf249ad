#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "object_model/ObjectImage.h"

struct SetupField;

/** One zone record of a setup, with the positions of its variable-length
    parts (found by the record walk). Fields are reached by the parameter ids
    of the setup editor's controls. A data holder; never shown. */
class subObjZone : public juce::Component
{
public:
    subObjZone();
    ~subObjZone() override;

    /** Takes a copy of the block as the zone record, then finds its parts. */
    void setImage (const juce::MemoryBlock& block);
    void getImage (juce::MemoryBlock& out) const;
    const ObjectImage& getRecord() const noexcept { return image; }

    /** Walks the record and sets the marks. A record under 1000 bytes, or one
        whose parts do not fit inside it, has no marks: every field behind the
        zone header then reads 0 and is not written. */
    void findSegments();

    /** Whether the last findSegments located every part of the record. */
    bool hasSegments() const noexcept { return segmentsFound; }

    /** Whether a block would be taken as a whole zone record (at least 1000
        bytes and every part inside the block). */
    static bool isWellFormedRecord (const juce::MemoryBlock& block);

    /** The arpeggiator segment with the bytes around it, for the arpeggiator panel. */
    void getZoneSegment (juce::MemoryBlock& out) const;

    int getChannel() const;
    void setChannel (int value);
    int getKeyZoneLow() const;
    int getKeyZoneHigh() const;
    int getProgramAssign() const;

    int getZoneParameter (int id) const;
    void setZoneParameter (int id, int value);

    int getContinuousControlField (int id) const;
    void setContinuousControlField (int id, int value);

    int getSwitchControlField (int id) const;
    void setSwitchControlField (int id, int value);

    int getArpParameter (int id) const;

    int getTempoField (int id) const;
    /** Stores the tempo that the setup's common page edits (the arpeggiator
        tempo word of this zone). */
    void setTempoField (int id, int value);

    int getRiffParameter (int id) const;
    void setRiffParameter (int id, int value);

    /** The read side of the editor's page routing for one zone. */
    int getParameter (int page, int id) const;

    int getArpMark() const noexcept { return arpMark; }
    int getRiffMark() const noexcept { return riffMark; }
    int getProgramMark() const noexcept { return programMark; }
    int getSwitchEntries() const noexcept { return switchEntries; }
    int getControllerBlock() const noexcept { return controllerBlock; }
    int getControllerCount() const noexcept { return controllerCount; }
    int getSwitchCount() const noexcept { return switchCount; }

private:
    struct EntryBlock;
    static const EntryBlock continuousBlock;
    static const EntryBlock switchBlock;

    int entryStart (const EntryBlock& block, int index) const;
    const SetupField* locateEntryField (const EntryBlock& block, int id, int& entry) const;
    int readEntryField (const EntryBlock& block, int id) const;
    void writeEntryField (const EntryBlock& block, int id, int value);
    int readTempoWord() const;

    ObjectImage image;
    int arpMark = 0; // P + 1
    int riffMark = 0; // Q
    int programMark = 0; // Q + 45
    int switchEntries = 0; // B + 8
    int controllerBlock = 0; // 35
    int controllerCount = 0;
    int switchCount = 0;
    bool segmentsFound = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (subObjZone)
};
