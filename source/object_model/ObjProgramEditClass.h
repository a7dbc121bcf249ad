#pragma once

#include "object_model/ObjectImage.h"
#include "object_model/ProgramLayout.h"
#include "object_model/SubObjLayerClass.h"
#include "object_model/SubObjProgramCommClass.h"
#include "object_model/UpdateCodeQueue.h"
#include "object_model/VirtualParamTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The program played and edited on one MIDI channel: its image, its 32 layer
    objects, the segments only the instrument sends (info, arpeggiator, pads), its
    virtual parameter table and the update codes that tell the editors what changed.

    Written on the MIDI input thread (replies, program adoption) and on the message
    thread (selection, edits); every operation takes the object's lock. Listeners
    register with addUpdateListener() and take their codes with takeUpdateCodes()
    in their change callback.
*/
class ObjProgramEditClass : public juce::Component,
                            public juce::ChangeBroadcaster
{
public:
    ObjProgramEditClass();
    ~ObjProgramEditClass() override;

    const juce::CriticalSection& getLock() const noexcept { return lock; }

    //==============================================================================
    /** Update codes: 0-31 a layer was replaced, 32 common block and name,
        33 info segment, 35 a segment of kind 2 arrived, 36 arpeggiator segment,
        37 pad block. */
    enum UpdateCode
    {
        commonBlockCode = 32,
        infoSegmentCode = 33,
        segmentKind2Code = 35,
        arpSegmentCode = 36,
        padBlockCode = 37
    };

    /** Adds a change listener that will take update codes; it sees every code
        queued from now on, whatever the other listeners take. */
    void addUpdateListener (juce::ChangeListener* listener);
    void removeUpdateListener (juce::ChangeListener* listener);
    /** The codes queued since this listener last took them, oldest first. Takes a
        ChangeListener* (not the caller's own this) so that the key is the same
        pointer addUpdateListener() was given. */
    juce::Array<int> takeUpdateCodes (juce::ChangeListener* reader);

    //==============================================================================
    /** The image becomes a copy of image and layer objects 0 to L - 1 take their
        records. Refused (returns false, nothing changes) when the layer count is
        outside 1-32 or the image is too short to hold that many layers. Queues no
        update code. */
    bool setProgramImage (const juce::MemoryBlock& image);

    /** Empties the image and the layer objects, as at construction: the
        channel holds no program the local bank could give it. */
    void clearProgramImage();
    juce::MemoryBlock getProgramImage() const;
    int getProgramImageSize() const;

    juce::String getProgramName() const;
    int getCategory() const;
    int getSubCategory() const;
    static juce::String getCategoryName (int number);
    int getLayerCount() const;
    bool isDW5Program() const;
    static int getLayerOffset (int layer) noexcept { return ProgramLayout::getLayerOffset (layer); }
    void copyLayerFromImage (int layer, juce::MemoryBlock& out) const;

    /** Layer object i takes a copy of a 318-byte layer record; with notify, code i
        is queued and a change message sent. The program image is not changed. A
        layer index outside 0-31 or a record of another length changes nothing. */
    bool setLayerImage (const juce::MemoryBlock& bytes, int layer, bool notify);

    /** Layer object 0-31, nullptr for any other index. */
    SubObjLayerClass* getLayer (int layer) const;

    void copyCommonBlock (juce::MemoryBlock& out) const;

    /** The instrument's common block and name (133 + 20 bytes) replace the
        image's; with notify code 32 is queued. A layer count that differs from
        the image's rebuilds the layer area (kept layers stay, new ones come
        from the layer objects) so the segments behind it stay readable.
        Refused (false) for another size or a layer count outside 1-32. */
    bool setCommonBlock (const juce::MemoryBlock& commonAndName, bool notify);
    static constexpr int commonAndNameSize = ProgramLayout::commonLength + ProgramLayout::nameLength;
    juce::Array<juce::uint8> getCommonSegment() const;
    static juce::String getDescriptionTitle() { return "Program Description"; }

    //==============================================================================
    int getPitchBendRangeUp() const;
    int getPitchBendRangeDown() const;
    int getPortamentoRate() const;
    int getDrumRemap() const;
    int getOutGain() const;
    int getOutPanMode() const;
    int getOutPan() const;
    int getSongNumber() const;

    int getMonophonicFlag() const;
    int getPortamentoFlag() const;
    int getGlobalsFlag() const;
    int getPortamentoAttackFlag() const;
    int getModeBit3() const;
    int getLegatoPlayFlag() const;
    int getMonoSampleXfadeFlag() const;
    void setMonophonicFlag (int value);
    void setPortamentoFlag (int value);
    void setGlobalsFlag (int value);
    void setPortamentoAttackFlag (int value);
    void setLegatoPlayFlag (int value);
    /** The image has no bit for it: the value last sent for this program, off
        again whenever a new program image is taken. */
    void setMonoSampleXfadeFlag (int value);

    void setPitchBendRangeUp (int value);
    /** Takes the range as shown (positive down) and stores it negated. */
    void setPitchBendRangeDown (int value);
    void setPortamentoRate (int value);
    void setDrumRemap (int value);
    void setOutGain (int value);
    void setOutPanMode (int value);
    void setOutPan (int value);

    int getInsertOutputMainSec() const;
    int getAux1SendType() const;
    int getAux2SendType() const;
    void setInsertOutputMainSec (int value);
    void setAux1SendType (int value);
    void setAux2SendType (int value);

    int getInsertChain() const;
    int getAux1Chain() const;
    int getAux2Chain() const;
    void setInsertChain (int chain);
    void setAux1Chain (int chain);
    void setAux2Chain (int chain);

    int getAux1SendLevel() const;
    int getAux1SendPrePost() const;
    int getAux2SendLevel() const;
    int getAux2SendPrePost() const;
    void setAux1SendLevel (int level);
    void setAux1SendPrePost (int value);
    void setAux2SendLevel (int level);
    void setAux2SendPrePost (int value);

    int getAux1SendModSource() const;
    int getAux2SendModSource() const;
    int getAux1OutputMainSec() const;
    int getAux2OutputMainSec() const;
    void setAux1SendModSource (int value);
    void setAux2SendModSource (int value);
    void setAux1OutputMainSec (int value);
    void setAux2OutputMainSec (int value);

    int getModeFlagsByte() const;
    int getFxFlagsByte() const;
    int getAux1SendByte() const;
    int getAux2SendByte() const;

    /** Image writes; only bytes inside the image change. */
    void setByte (int position, int value);
    void setWord (int position, int value);

    //==============================================================================
    /** Received segments, each replaced whole; with notify the segment's code is
        queued and a change message sent. A segment that fails its check (see the
        cpp) changes nothing and queues nothing; the result says whether it was
        taken. */
    bool setInfoSegment (const juce::MemoryBlock& bytes, bool notify);
    bool notifySegmentKind2 (const juce::MemoryBlock& bytes, bool notify);
    bool setArpSegment (const juce::MemoryBlock& bytes, bool notify);
    bool setPadBlock (const juce::MemoryBlock& bytes, bool notify);

    juce::MemoryBlock getInfoSegment() const;
    juce::MemoryBlock getArpSegment() const;
    juce::MemoryBlock getPadBlock() const;

    static constexpr int layerRecordSize = ProgramLayout::layerSize;
    static constexpr int segmentKind2Size = 92; // the unpacked payload of its 118-byte message
    static constexpr int arpSegmentMinimumSize = 56; // header and every fixed field the panel reads
    static constexpr int padBlockSize = 400;

    //==============================================================================
    int getDescriptionSegmentStart() const;
    int getDescriptionSegmentLength() const;
    int getAssignmentSegmentStart() const;
    int getAssignmentSegmentLength() const;

    int readDescriptionByte (int k) const;
    int readDescriptionWord (int k) const;
    void writeDescriptionWord (int k, int value);
    int readAssignmentByte (int k) const;
    int readAssignmentWord (int k) const;
    void writeAssignmentByte (int k, int value);

    int getVirtualParameterCount() const;
    int getDescriptionEntryOffset (int entry) const;
    int getDescriptionTextLength (int entry) const;
    void setDescriptionTextLength (int entry, int length);
    juce::String getVirtualParameterName (int entry) const;
    void setVirtualParameterName (int entry, const juce::String& text);

    int getVirtualAssignmentCount() const;
    int getAssignmentValue (int entry) const;
    int getAssignmentSource (int entry) const;
    void setAssignmentValue (int entry, int value);
    void setAssignmentSource (int entry, int value);

    struct AssignmentEntry
    {
        int value = 0, source = 0;
    };

    /** Every assignment entry, first to last, as getAssignmentValue and
        getAssignmentSource give them, read under one lock with the segments
        located once (each getter locates them anew). out's storage is used again. */
    void copyAssignmentEntries (std::vector<AssignmentEntry>& out) const;

    void decodeVirtualParameters();
    void setInsertChainParameters (const juce::MemoryBlock& block);
    void setAux1ChainParameters (const juce::MemoryBlock& block);
    void setAux2ChainParameters (const juce::MemoryBlock& block);

    VirtualParamTable& getVirtualParamTable() noexcept { return *virtualParams; }

    /** The byte a name character is stored as in the instrument's data. */
    static int toDeviceCharacter (const juce::String& character);
    static int toDeviceCharacter (juce::juce_wchar character) noexcept;

    static constexpr int maxNameLength = 128;

    //==============================================================================
    /** One drum-pad setting of the pad block, by the format id of the pads panel's
        control: 130 channel, 131 control, 132 pad key, 134 single pad mode,
        135 velocity mode, 136 pad velocity, 2103 program. */
    int getPadParameter (int formatId, int pad, int row) const;
    /** Keeps a pads-panel edit in the block; nothing when no block holds the byte. */
    void setPadParameter (int formatId, int pad, int row, int value);

private:
    enum class Segment
    {
        description,
        assignment
    };

    ProgramLayout::Segments locate() const;
    /** Start and length of a segment the edit object treats as present, else -1. */
    int presentSegmentStart (Segment which, int* length = nullptr,
                             int minimumLength = ProgramLayout::minimumSegmentLength) const;
    /** The same, of segments already located. */
    static int presentSegmentStart (const ProgramLayout::Segments& located, Segment which, int* length,
                                    int minimumLength = ProgramLayout::minimumSegmentLength);
    /** Image position of a field of width bytes at k of a present segment, else -1. */
    int segmentPosition (Segment which, int k, int width) const;
    static int segmentPosition (const ProgramLayout::Segments& located, Segment which, int k, int width);
    int readSegment (Segment which, int k, int width) const;
    /** The same, of segments already located (the caller holds the lock). */
    int readSegment (const ProgramLayout::Segments& located, Segment which, int k, int width) const;
    void writeSegment (Segment which, int k, int width, int value);
    int descriptionEntryStart (int entry) const;
    int assignmentEntryByte (int entry, int field) const;
    int readBit (int position, int bit) const;
    void writeBit (int position, int bit, int value);
    void writeSendField (int position, int level, int prePost);
    void queue (int code, bool notify);
    bool replaceSegment (juce::MemoryBlock* target, const juce::MemoryBlock& bytes, bool wellFormed, int code, bool notify);

    juce::CriticalSection lock; // first: the layer objects share it

    std::unique_ptr<VirtualParamTable> virtualParams;
    std::unique_ptr<SubObjProgramCommClass> common;
    int heldLayers = 0; // layers holding an image, under the lock
    juce::OwnedArray<SubObjLayerClass> layers;
    juce::MemoryBlock arpSegment;
    juce::MemoryBlock padBlock;
    UpdateCodeQueue updateCodes;
    juce::MemoryBlock infoSegment;
    ObjectImage image;
    int monoSampleXfade = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ObjProgramEditClass)
};
