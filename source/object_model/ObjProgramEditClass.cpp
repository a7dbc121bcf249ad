/*
 * Keeps the program being edited as one byte image under a single lock, with 32 reusable layer
 * objects, the info, arpeggiator and pad segments the instrument sends on their own, and a
 * virtual-parameter table decoded from the image. setProgramImage checks a whole program and
 * copies each layer record into its layer object; setCommonBlock rewrites the common bytes and
 * name and rebuilds the layer area when the layer count changes. Field getters and setters read
 * fixed bytes, bits or big-endian words of the image; the description and assignment segments are
 * found again on each call by walking past the layers. setLayerImage, setCommonBlock and the
 * segment setters queue a numeric update code for every registered reader and send a change
 * message; the single-field setters queue nothing.
 */
#include "object_model/ObjProgramEditClass.h"

#include "object_model/ObjectBank.h"
#include "object_model/SeptetPacking.h"

namespace
{
// Image bytes of the common fields.
constexpr int categoryByte = 30;
constexpr int subCategoryByte = 31;
constexpr int songByte = 32;
constexpr int modeFlagsByte = 61;
constexpr int pitchBendUpByte = 62;
constexpr int portamentoRateByte = 63;
constexpr int drumRemapByte = 65;
constexpr int pitchBendDownByte = 78;
constexpr int outGainByte = 80;
constexpr int outPanModeByte = 82;
constexpr int outPanByte = 83;
constexpr int fxFlagsByte = 108;
constexpr int insertChainByte = 109;
constexpr int aux1SendByte = 111;
constexpr int aux2SendByte = 112;
constexpr int aux1ModSourceByte = 115;
constexpr int aux2ModSourceByte = 116;
constexpr int aux1OutputByte = 120;
constexpr int aux1ChainByte = 121;
constexpr int aux2OutputByte = 132;
constexpr int aux2ChainByte = 133;

// Turns a stored byte into a signed value, but only above 128: 200 gives -56 and 255 gives -1,
// while 128 itself stays 128.
int padSigned (int byte) noexcept { return byte > 128 ? byte - 256 : byte; }
} // namespace

// The layer objects are made once and reused for every program; each shares this object's lock and
// the held-layer counter that clearProgramImage checks.
ObjProgramEditClass::ObjProgramEditClass()
    : virtualParams (std::make_unique<VirtualParamTable>()),
      common (std::make_unique<SubObjProgramCommClass>())
{
    for (int i = 0; i < ProgramLayout::maxLayers; ++i)
        layers.add (new SubObjLayerClass (lock, &heldLayers));
}

ObjProgramEditClass::~ObjProgramEditClass() = default;

//==============================================================================
void ObjProgramEditClass::addUpdateListener (juce::ChangeListener* listener)
{
    // The reader gets its code queue before it is added as a change listener, so any change
    // message it receives has a queue to take codes from; removal runs in the reverse order.
    updateCodes.addReader (listener);
    addChangeListener (listener);
}

void ObjProgramEditClass::removeUpdateListener (juce::ChangeListener* listener)
{
    removeChangeListener (listener);
    updateCodes.removeReader (listener);
}

juce::Array<int> ObjProgramEditClass::takeUpdateCodes (juce::ChangeListener* reader)
{
    // Returns the codes queued for this reader since its last take; each reader drains only its
    // own queue.
    return updateCodes.take (reader);
}

void ObjProgramEditClass::queue (int code, bool notify)
{
    // With notify false the code is not recorded at all, so no reader later sees it when it takes
    // its codes.
    if (! notify)
        return;

    updateCodes.push (code);
    sendChangeMessage();
}

//==============================================================================
bool ObjProgramEditClass::setProgramImage (const juce::MemoryBlock& newImage)
{
    // Checked before anything is copied: a program from a file or the instrument
    // whose layer count does not fit its bytes is dropped whole.
    const auto bytes = ProgramLayout::readerFor (newImage);
    // Cast through int8 so a count byte of 0xFF reads as -1 and fails the check, rather than
    // reading as 255.
    const auto layerCount = (int) (juce::int8) bytes (ProgramLayout::layerCountByte);

    // getLayerOffset (layerCount) is where the record after the last layer would start, so a
    // 2-layer program must reach at least the start of a third record.
    if (! ProgramLayout::isValidLayerCount (layerCount)
        || (int) newImage.getSize() < ProgramLayout::getLayerOffset (layerCount))
        return false;

    const juce::ScopedLock sl (lock);
    image.assign (newImage);
    // This flag lives outside the image, so each newly taken program starts with it off.
    monoSampleXfade = 0;

    // Each layer record lies wholly inside the image (checked above), so it is
    // copied from there without a block of its own.
    const auto* imageBytes = static_cast<const char*> (image.getBlock().getData());

    // Only the first layerCount objects are refilled; the others keep whatever image they held
    // before.
    for (int i = 0; i < layerCount; ++i)
        layers[i]->setImage (imageBytes + getLayerOffset (i), (size_t) layerRecordSize);

    return true;
}

void ObjProgramEditClass::clearProgramImage()
{
    const juce::ScopedLock sl (lock);

    // Skipped when already empty, so clearing twice does not reassign.
    if (! image.isEmpty())
        image.assign (juce::MemoryBlock());

    // A program the bank lacks clears the channel on every load: mostly no
    // layer holds an image by then (the layers count themselves).
    if (heldLayers == 0)
        return;

    for (auto* layer : layers)
        if (layer->holdsImage())
            layer->clearImage();
}

juce::MemoryBlock ObjProgramEditClass::getProgramImage() const
{
    const juce::ScopedLock sl (lock);
    return image.getBlock();
}

int ObjProgramEditClass::getProgramImageSize() const
{
    const juce::ScopedLock sl (lock);
    return image.getSize();
}

juce::String ObjProgramEditClass::getProgramName() const
{
    const juce::ScopedLock sl (lock);
    return ProgramLayout::readName ([this] (int k)
                                    { return (int) image.readByte (k); },
                                    0);
}

int ObjProgramEditClass::getCategory() const
{
    const juce::ScopedLock sl (lock);
    return image.readSignedByte (categoryByte);
}

int ObjProgramEditClass::getSubCategory() const
{
    const juce::ScopedLock sl (lock);
    return image.readSignedByte (subCategoryByte);
}

juce::String ObjProgramEditClass::getCategoryName (int number)
{
    return ObjectBank::getProgramCategoryName (number);
}

int ObjProgramEditClass::getLayerCount() const
{
    // Every image taken holds its count's layers; the clamp keeps a reader's
    // loop over the 32 layer objects whatever the byte says.
    const juce::ScopedLock sl (lock);
    // A negative count byte reads as 0 and one above 32 as 32.
    return juce::jlimit (0, ProgramLayout::maxLayers, image.readSignedByte (ProgramLayout::layerCountByte));
}

bool ObjProgramEditClass::isDW5Program() const
{
    const juce::ScopedLock sl (lock);
    return image.readByte (ProgramLayout::organMarkerByte) == ProgramLayout::organMarker;
}

void ObjProgramEditClass::copyLayerFromImage (int layer, juce::MemoryBlock& out) const
{
    const juce::ScopedLock sl (lock);
    // The layer index is not checked here; callers keep it within 0-31.
    out.setSize ((size_t) layerRecordSize);
    const auto start = getLayerOffset (layer);

    for (int k = 0; k < layerRecordSize; ++k)
        out[k] = (char) image.readByte (start + k);
}

bool ObjProgramEditClass::setLayerImage (const juce::MemoryBlock& bytes, int layer, bool notify)
{
    // A record of any other length, or an index outside 0-31, is refused and queues no code.
    if (layer < 0 || layer >= ProgramLayout::maxLayers || (int) bytes.getSize() != layerRecordSize)
        return false;

    {
        const juce::ScopedLock sl (lock);
        // The lock is released before queue runs, so the change message is sent without holding
        // it.
        layers[layer]->setImage (bytes);
    }

    // The layer index itself is the update code, so codes 0-31 mean that a layer changed.
    queue (layer, notify);
    return true;
}

SubObjLayerClass* ObjProgramEditClass::getLayer (int layer) const
{
    return layers[layer];
}

void ObjProgramEditClass::copyCommonBlock (juce::MemoryBlock& out) const
{
    const juce::ScopedLock sl (lock);
    out.setSize ((size_t) ProgramLayout::commonLength);

    for (int j = 0; j < ProgramLayout::commonLength; ++j)
        out[j] = (char) image.readByte (ProgramLayout::commonStart + j);
}

bool ObjProgramEditClass::setCommonBlock (const juce::MemoryBlock& commonAndName, bool notify)
{
    // The block is the common bytes followed by the name; its length must match exactly.
    if ((int) commonAndName.getSize() != commonAndNameSize)
        return false;

    const auto in = ProgramLayout::readerFor (commonAndName);
    // The count byte's position inside the block is its image position less commonStart, since the
    // block starts where the common area does.
    const auto newCount = (int) (juce::int8) in (ProgramLayout::layerCountByte - ProgramLayout::commonStart);

    if (! ProgramLayout::isValidLayerCount (newCount))
        return false;

    {
        const juce::ScopedLock sl (lock);
        const auto oldCount = image.readSignedByte (ProgramLayout::layerCountByte);

        // Rebuilt also when the count is unchanged but the image is too short to hold that many
        // layers, for example after clearProgramImage left it empty.
        if (newCount != oldCount || image.getSize() < getLayerOffset (newCount))
        {
            // The layers the image holds stay; the others come from the layer
            // objects (the instrument sends them as layers); the segments behind
            // the layers move with the new end of the layer area.
            // Built in one zeroed block: a short record or header is padded
            // with zeros, and the byte after fewer than 32 layers is 0.
            const auto* old = static_cast<const char*> (image.getBlock().getData());
            const auto oldSize = image.getSize();
            // An old image with a bad count, or too short for it, keeps nothing past the header:
            // its tail is set to its size, so tailLength is 0.
            const auto oldValid = ProgramLayout::isValidLayerCount (oldCount) && oldSize >= getLayerOffset (oldCount);
            const auto tail = oldValid ? ProgramLayout::getDescriptionStart (oldCount) : oldSize;
            const auto tailLength = juce::jmax (0, oldSize - tail);
            // Going from 2 layers to 3, the tail that started at getDescriptionStart (2) is copied
            // to getDescriptionStart (3), one layer area further on.
            const auto layersEnd = ProgramLayout::getDescriptionStart (newCount);

            juce::MemoryBlock rebuilt ((size_t) (layersEnd + tailLength), true);
            auto* out = static_cast<char*> (rebuilt.getData());

            if (oldSize > 0)
                std::memcpy (out, old, (size_t) juce::jmin (oldSize, ProgramLayout::firstLayerByte));

            for (int k = 0; k < newCount; ++k)
            {
                auto* record = out + getLayerOffset (k);

                // When the count drops, the old records past the new count are left out of the
                // image, but their layer objects keep their images.
                if (oldValid && k < oldCount)
                {
                    std::memcpy (record, old + getLayerOffset (k), (size_t) layerRecordSize);
                }
                else
                {
                    // A layer the image did not hold is taken from its layer object; an object
                    // with no image leaves the record zeroed.
                    const auto layerImage = layers[k]->getImageBlock();

                    if (! layerImage.isEmpty())
                        std::memcpy (record, layerImage.getData(), juce::jmin (layerImage.getSize(), (size_t) layerRecordSize));
                }
            }

            if (tailLength > 0)
                std::memcpy (out + layersEnd, old + tail, (size_t) tailLength);

            image.assign (rebuilt);
        }

        // The common bytes are written after the rebuild, so the count byte in the image now
        // matches the layers just laid out.
        for (int j = 0; j < ProgramLayout::commonLength; ++j)
            image.writeByte (ProgramLayout::commonStart + j, in (j));

        // The name is the first nameLength bytes of the image but comes after the common bytes in
        // the incoming block.
        for (int j = 0; j < ProgramLayout::nameLength; ++j)
            image.writeByte (j, in (ProgramLayout::commonLength + j));
    }

    // Queued even when the layer count did not change, so editors reload the common fields and the
    // name.
    queue (commonBlockCode, notify);
    return true;
}

juce::Array<juce::uint8> ObjProgramEditClass::getCommonSegment() const
{
    juce::MemoryBlock block;
    copyCommonBlock (block);
    // Returns a copy; writing to the array does not change the image.
    return juce::Array<juce::uint8> (static_cast<const juce::uint8*> (block.getData()), (int) block.getSize());
}

//==============================================================================
int ObjProgramEditClass::readBit (int position, int bit) const
{
    const juce::ScopedLock sl (lock);
    return (image.readByte (position) >> bit) & 1;
}

void ObjProgramEditClass::writeBit (int position, int bit, int value)
{
    const juce::ScopedLock sl (lock);
    // Clears the bit, then ORs in only the low bit of value, so writeBit (61, 2, 3) sets bit 2 to
    // 1.
    const auto byte = (image.readByte (position) & ~(1 << bit)) | ((value & 1) << bit);
    image.writeByte (position, byte);
}

void ObjProgramEditClass::writeSendField (int position, int level, int prePost)
{
    // A send byte is the level (bits 0-6) and the pre/post bit (bit 7); a field
    // given as -1 keeps its current value.
    const juce::ScopedLock sl (lock);
    const auto byte = (int) image.readByte (position);
    // Example: byte 0x85 (level 5, post bit set) with level 20 and prePost -1 gives 20 + 128 =
    // 148, keeping the post bit.
    const auto newLevel = level < 0 ? (byte & 0x7f) : (level & 0x7f);
    const auto newPrePost = prePost < 0 ? (byte >> 7) : (prePost & 1);
    image.writeByte (position, newLevel + 128 * newPrePost);
}

// Defines one const getter per field that reads the field under the lock; the reader argument
// picks a byte, a signed byte or a signed big-endian 16-bit word.
#define V7310_BYTE_GETTER(name, position, reader) \
    int ObjProgramEditClass::name() const         \
    {                                             \
        const juce::ScopedLock sl (lock);         \
        return image.reader (position);           \
    }

V7310_BYTE_GETTER (getPitchBendRangeUp, pitchBendUpByte, readSignedByte)
V7310_BYTE_GETTER (getPortamentoRate, portamentoRateByte, readByte)
V7310_BYTE_GETTER (getDrumRemap, drumRemapByte, readByte)
V7310_BYTE_GETTER (getOutGain, outGainByte, readSignedByte)
V7310_BYTE_GETTER (getOutPanMode, outPanModeByte, readByte)
V7310_BYTE_GETTER (getOutPan, outPanByte, readSignedByte)
V7310_BYTE_GETTER (getSongNumber, songByte, readSignedBe16)
V7310_BYTE_GETTER (getInsertChain, insertChainByte, readSignedBe16)
V7310_BYTE_GETTER (getAux1Chain, aux1ChainByte, readSignedBe16)
V7310_BYTE_GETTER (getAux2Chain, aux2ChainByte, readSignedBe16)
V7310_BYTE_GETTER (getAux1SendModSource, aux1ModSourceByte, readByte)
V7310_BYTE_GETTER (getAux2SendModSource, aux2ModSourceByte, readByte)
V7310_BYTE_GETTER (getModeFlagsByte, modeFlagsByte, readByte)
V7310_BYTE_GETTER (getFxFlagsByte, fxFlagsByte, readByte)
V7310_BYTE_GETTER (getAux1SendByte, aux1SendByte, readByte)
V7310_BYTE_GETTER (getAux2SendByte, aux2SendByte, readByte)

#undef V7310_BYTE_GETTER

int ObjProgramEditClass::getPitchBendRangeDown() const
{
    const juce::ScopedLock sl (lock);
    // The down range is stored negated, so a stored -12 reads as 12; setPitchBendRangeDown stores
    // the negation back.
    return -image.readSignedByte (pitchBendDownByte);
}

int ObjProgramEditClass::getMonophonicFlag() const { return readBit (modeFlagsByte, 0); }
int ObjProgramEditClass::getPortamentoFlag() const { return readBit (modeFlagsByte, 1); }
int ObjProgramEditClass::getGlobalsFlag() const { return readBit (modeFlagsByte, 2); }
int ObjProgramEditClass::getPortamentoAttackFlag() const { return readBit (modeFlagsByte, 3); }
// Reads the same bit 3 as getPortamentoAttackFlag.
int ObjProgramEditClass::getModeBit3() const { return readBit (modeFlagsByte, 3); }
int ObjProgramEditClass::getLegatoPlayFlag() const { return readBit (modeFlagsByte, 4); }
int ObjProgramEditClass::getMonoSampleXfadeFlag() const
{
    const juce::ScopedLock sl (lock);
    return monoSampleXfade;
}

void ObjProgramEditClass::setMonoSampleXfadeFlag (int value)
{
    const juce::ScopedLock sl (lock);
    // Only the low bit is kept, so 2 stores 0 and 3 stores 1.
    monoSampleXfade = value & 1;
}

void ObjProgramEditClass::setPitchBendRangeUp (int value) { setByte (pitchBendUpByte, value); }
// Negated to match getPitchBendRangeDown: a range of 12 is stored as -12.
void ObjProgramEditClass::setPitchBendRangeDown (int value) { setByte (pitchBendDownByte, -value); }
void ObjProgramEditClass::setPortamentoRate (int value) { setByte (portamentoRateByte, value); }
void ObjProgramEditClass::setDrumRemap (int value) { setByte (drumRemapByte, value); }
void ObjProgramEditClass::setOutGain (int value) { setByte (outGainByte, value); }
void ObjProgramEditClass::setOutPanMode (int value) { setByte (outPanModeByte, value); }
void ObjProgramEditClass::setOutPan (int value) { setByte (outPanByte, value); }
void ObjProgramEditClass::setAux1SendModSource (int value) { setByte (aux1ModSourceByte, value); }
void ObjProgramEditClass::setAux2SendModSource (int value) { setByte (aux2ModSourceByte, value); }
void ObjProgramEditClass::setAux1OutputMainSec (int value) { writeBit (aux1OutputByte, 0, value); }
void ObjProgramEditClass::setAux2OutputMainSec (int value) { writeBit (aux2OutputByte, 0, value); }
void ObjProgramEditClass::setMonophonicFlag (int value) { writeBit (modeFlagsByte, 0, value); }
void ObjProgramEditClass::setPortamentoFlag (int value) { writeBit (modeFlagsByte, 1, value); }
void ObjProgramEditClass::setGlobalsFlag (int value) { writeBit (modeFlagsByte, 2, value); }
void ObjProgramEditClass::setPortamentoAttackFlag (int value) { writeBit (modeFlagsByte, 3, value); }
void ObjProgramEditClass::setLegatoPlayFlag (int value) { writeBit (modeFlagsByte, 4, value); }

int ObjProgramEditClass::getInsertOutputMainSec() const { return readBit (fxFlagsByte, 0); }
int ObjProgramEditClass::getAux1SendType() const { return readBit (fxFlagsByte, 1); }
int ObjProgramEditClass::getAux2SendType() const { return readBit (fxFlagsByte, 2); }
void ObjProgramEditClass::setInsertOutputMainSec (int value) { writeBit (fxFlagsByte, 0, value); }
void ObjProgramEditClass::setAux1SendType (int value) { writeBit (fxFlagsByte, 1, value); }
void ObjProgramEditClass::setAux2SendType (int value) { writeBit (fxFlagsByte, 2, value); }

void ObjProgramEditClass::setInsertChain (int chain) { setWord (insertChainByte, chain); }
void ObjProgramEditClass::setAux1Chain (int chain) { setWord (aux1ChainByte, chain); }
void ObjProgramEditClass::setAux2Chain (int chain) { setWord (aux2ChainByte, chain); }

// Bit 7 is the pre/post flag, so it is masked off to leave the level from 0 to 127.
int ObjProgramEditClass::getAux1SendLevel() const { return getAux1SendByte() & 0x7f; }
int ObjProgramEditClass::getAux1SendPrePost() const { return readBit (aux1SendByte, 7); }
int ObjProgramEditClass::getAux2SendLevel() const { return getAux2SendByte() & 0x7f; }
int ObjProgramEditClass::getAux2SendPrePost() const { return readBit (aux2SendByte, 7); }

// Passing -1 for the other field keeps its current value in the send byte.
void ObjProgramEditClass::setAux1SendLevel (int level) { writeSendField (aux1SendByte, level, -1); }
void ObjProgramEditClass::setAux1SendPrePost (int value) { writeSendField (aux1SendByte, -1, value); }
void ObjProgramEditClass::setAux2SendLevel (int level) { writeSendField (aux2SendByte, level, -1); }
void ObjProgramEditClass::setAux2SendPrePost (int value) { writeSendField (aux2SendByte, -1, value); }

int ObjProgramEditClass::getAux1OutputMainSec() const { return readBit (aux1OutputByte, 0); }
int ObjProgramEditClass::getAux2OutputMainSec() const { return readBit (aux2OutputByte, 0); }

void ObjProgramEditClass::setByte (int position, int value)
{
    const juce::ScopedLock sl (lock);
    // These setters change only the image and queue no update code, so readers are not told of the
    // edit.
    image.writeByte (position, value);
}

void ObjProgramEditClass::setWord (int position, int value)
{
    const juce::ScopedLock sl (lock);
    image.writeBe16 (position, value);
}

//==============================================================================
// The instrument's segments are checked before they replace anything: an info
// segment's entries must end exactly at its end, a layer is one 318-byte record,
// and an arpeggiator segment holds at least its header and fixed fields (its
// steps follow, so it has no fixed length). A pad block is taken at the length
// it came with, up to the 400 bytes the pads are read from; what it lacks reads
// as zeros.
bool ObjProgramEditClass::replaceSegment (juce::MemoryBlock* target, const juce::MemoryBlock& bytes, bool wellFormed, int code, bool notify)
{
    // A rejected segment leaves the old one and queues no code.
    if (! wellFormed)
        return false;

    // A null target means the bytes are only checked and the code is queued; nothing is stored.
    if (target != nullptr)
    {
        const juce::ScopedLock sl (lock);
        *target = bytes;
    }

    queue (code, notify);
    return true;
}

bool ObjProgramEditClass::setInfoSegment (const juce::MemoryBlock& bytes, bool notify)
{
    return replaceSegment (&infoSegment, bytes, ProgramLayout::isWellFormedInfoBlock (bytes), infoSegmentCode, notify);
}

bool ObjProgramEditClass::notifySegmentKind2 (const juce::MemoryBlock& bytes, bool notify)
{
    // Its bytes are not kept; only the code tells the editors it arrived.
    return replaceSegment (nullptr, bytes, (int) bytes.getSize() == segmentKind2Size, segmentKind2Code, notify);
}

bool ObjProgramEditClass::setArpSegment (const juce::MemoryBlock& bytes, bool notify)
{
    return replaceSegment (&arpSegment, bytes, (int) bytes.getSize() >= arpSegmentMinimumSize, arpSegmentCode, notify);
}

bool ObjProgramEditClass::setPadBlock (const juce::MemoryBlock& bytes, bool notify)
{
    // A block longer than padBlockSize is cut to that length; an empty one is refused.
    const auto kept = juce::jmin ((int) bytes.getSize(), padBlockSize);
    // The block is copied at its cut length before replaceSegment stores it.
    return replaceSegment (&padBlock, juce::MemoryBlock (bytes.getData(), (size_t) kept), kept > 0, padBlockCode, notify);
}

juce::MemoryBlock ObjProgramEditClass::getInfoSegment() const
{
    const juce::ScopedLock sl (lock);
    return infoSegment;
}

juce::MemoryBlock ObjProgramEditClass::getArpSegment() const
{
    const juce::ScopedLock sl (lock);
    return arpSegment;
}

juce::MemoryBlock ObjProgramEditClass::getPadBlock() const
{
    const juce::ScopedLock sl (lock);
    return padBlock;
}

//==============================================================================
ProgramLayout::Segments ObjProgramEditClass::locate() const
{
    const juce::ScopedLock sl (lock);
    // Runs the full walk over the image on every call; callers that need several reads take one
    // result and pass it on.
    return ProgramLayout::locateSegments (static_cast<const juce::uint8*> (image.getBlock().getData()), image.getSize());
}

int ObjProgramEditClass::getDescriptionSegmentStart() const { return locate().descriptionStart; }
int ObjProgramEditClass::getDescriptionSegmentLength() const { return locate().descriptionLength; }
int ObjProgramEditClass::getAssignmentSegmentStart() const { return locate().assignmentStart; }
int ObjProgramEditClass::getAssignmentSegmentLength() const { return locate().assignmentLength; }

int ObjProgramEditClass::presentSegmentStart (Segment which, int* length, int minimumLength) const
{
    return presentSegmentStart (locate(), which, length, minimumLength);
}

int ObjProgramEditClass::presentSegmentStart (const ProgramLayout::Segments& s, Segment which, int* length, int minimumLength)
{
    // Both values come from one Segments result, so start and length always belong to the same
    // walk.
    const auto start = which == Segment::description ? s.descriptionStart : s.assignmentStart;
    const auto size = which == Segment::description ? s.descriptionLength : s.assignmentLength;

    // A missing segment has start -1, and one shorter than the minimum reads as missing too;
    // length is then left as it was.
    if (start < 0 || size < minimumLength)
        return -1;

    if (length != nullptr)
        *length = size;

    return start;
}

int ObjProgramEditClass::segmentPosition (Segment which, int k, int width) const
{
    return segmentPosition (locate(), which, k, width);
}

int ObjProgramEditClass::segmentPosition (const ProgramLayout::Segments& located, Segment which, int k, int width)
{
    // An assignment segment measures as 4 + 4 x its count, so its entries are
    // read however few there are (an organ program with one drawbar assigned).
    const auto minimum = which == Segment::assignment ? ProgramLayout::segmentHeaderSize
                                                      : ProgramLayout::minimumSegmentLength;
    int length = 0;
    const auto start = presentSegmentStart (located, which, &length, minimum);
    // Example: a one-entry assignment segment is 8 bytes long, so a word at k 2 fits (2 + 2 <= 8),
    // a byte at 7 fits, and a byte at 8 gives -1.
    return start >= 0 && k >= 0 && k + width <= length ? start + k : -1;
}

int ObjProgramEditClass::readSegment (Segment which, int k, int width) const
{
    // The lock is taken again inside locate; a juce::CriticalSection can be re-entered by the
    // thread that holds it.
    const juce::ScopedLock sl (lock);
    return readSegment (locate(), which, k, width);
}

int ObjProgramEditClass::readSegment (const ProgramLayout::Segments& located, Segment which, int k, int width) const
{
    const auto position = segmentPosition (located, which, k, width);

    // A read outside the segment gives 0, the same as a stored zero.
    if (position < 0)
        return 0;

    // A single byte reads unsigned (0-255); a word reads as a signed big-endian 16-bit value.
    return width == 1 ? (int) image.readByte (position) : image.readSignedBe16 (position);
}

void ObjProgramEditClass::writeSegment (Segment which, int k, int width, int value)
{
    const juce::ScopedLock sl (lock);
    const auto position = segmentPosition (which, k, width);

    // A write outside the segment is dropped with nothing reported.
    if (position >= 0 && width == 1)
        image.writeByte (position, value);
    else if (position >= 0)
        image.writeBe16 (position, value);
}

int ObjProgramEditClass::readDescriptionByte (int k) const { return readSegment (Segment::description, k, 1); }
int ObjProgramEditClass::readDescriptionWord (int k) const { return readSegment (Segment::description, k, 2); }
void ObjProgramEditClass::writeDescriptionWord (int k, int value) { writeSegment (Segment::description, k, 2, value); }
int ObjProgramEditClass::readAssignmentByte (int k) const { return readSegment (Segment::assignment, k, 1); }
int ObjProgramEditClass::readAssignmentWord (int k) const { return readSegment (Segment::assignment, k, 2); }
void ObjProgramEditClass::writeAssignmentByte (int k, int value) { writeSegment (Segment::assignment, k, 1, value); }

// The parameter count is the word at byte 2 of the description segment's header; it reads 0 when
// that segment is missing.
int ObjProgramEditClass::getVirtualParameterCount() const { return readDescriptionWord (2); }
int ObjProgramEditClass::getVirtualAssignmentCount() const { return readAssignmentWord (2); }

// Runs without the lock: each caller takes it first, so the position stays valid while the caller
// uses it.
int ObjProgramEditClass::descriptionEntryStart (int entry) const
{
    int length = 0;
    const auto start = presentSegmentStart (Segment::description, &length);

    if (start < 0)
        return -1;

    // findDescriptionEntry returns the entry's offset from the segment start, which is turned into
    // an image position here.
    const auto offset = ProgramLayout::findDescriptionEntry ([this] (int k)
                                                             { return (int) image.readByte (k); },
                                                             start,
                                                             length,
                                                             entry);
    return offset < 0 ? -1 : start + offset;
}

int ObjProgramEditClass::getDescriptionEntryOffset (int entry) const
{
    const juce::ScopedLock sl (lock);
    const auto entryStart = descriptionEntryStart (entry);
    // Offset from the first byte past the segment header, not from the segment start.
    return entryStart < 0 ? -1 : entryStart - getDescriptionSegmentStart() - ProgramLayout::segmentHeaderSize;
}

int ObjProgramEditClass::getDescriptionTextLength (int entry) const
{
    const juce::ScopedLock sl (lock);
    const auto entryStart = descriptionEntryStart (entry);
    // Each entry's text length is the big-endian word at byte 6 of the entry; a missing entry
    // gives 0.
    return entryStart < 0 ? 0 : image.readBe16 (entryStart + 6);
}

// Only the stored length changes; the text bytes are not moved, so every later entry is found from
// the new length.
void ObjProgramEditClass::setDescriptionTextLength (int entry, int length)
{
    const juce::ScopedLock sl (lock);
    const auto entryStart = descriptionEntryStart (entry);

    if (entryStart >= 0)
        image.writeBe16 (entryStart + 6, length);
}

juce::String ObjProgramEditClass::getVirtualParameterName (int entry) const
{
    const juce::ScopedLock sl (lock);
    const auto entryStart = descriptionEntryStart (entry);

    if (entryStart < 0)
        return {};

    juce::String name;
    const auto length = image.readBe16 (entryStart + 6);

    // Zero bytes in the text are skipped, so padding does not appear in the name.
    for (int i = 0; i < length; ++i)
        if (const auto byte = image.readByte (entryStart + 8 + i); byte != 0)
            name += juce::String::charToString ((juce::juce_wchar) byte);

    return name;
}

void ObjProgramEditClass::setVirtualParameterName (int entry, const juce::String& text)
{
    const juce::ScopedLock sl (lock);
    const auto entryStart = descriptionEntryStart (entry);

    if (entryStart < 0)
        return;

    // Text longer than maxNameLength characters is cut before it is converted.
    const auto characters = text.substring (0, maxNameLength);
    juce::MemoryBlock newText;

    for (auto p = characters.getCharPointer(); ! p.isEmpty(); ++p)
    {
        // Each character is mapped to the instrument's character code, one byte each.
        const auto deviceByte = (juce::uint8) toDeviceCharacter (*p);
        newText.append (&deviceByte, 1);
    }

    const auto textStart = entryStart + ProgramLayout::descriptionEntryHeaderSize;
    const auto oldLength = image.readBe16 (entryStart + 6);
    const auto& old = image.getBlock();

    // The entry lies inside the measured segment, so both ranges are inside the image.
    juce::MemoryBlock rebuilt (old.getData(), (size_t) textStart);
    rebuilt.append (newText.getData(), newText.getSize());
    rebuilt.append (static_cast<const char*> (old.getData()) + textStart + oldLength,
                    old.getSize() - (size_t) (textStart + oldLength));

    image.assign (rebuilt);
    // The entry's length word is set to the new byte count after the image is replaced, so it
    // covers the new text.
    image.writeBe16 (entryStart + 6, (int) newText.getSize());
}

int ObjProgramEditClass::assignmentEntryByte (int entry, int field) const
{
    // Entries are checked against the stored count, not against the segment's measured length.
    if (entry < 0 || entry >= getVirtualAssignmentCount())
        return -1;

    // Example: when the header and each entry are 4 bytes, entry 1's source (field 3) is at 4 + 4
    // + 3 = 11.
    return ProgramLayout::segmentHeaderSize + ProgramLayout::assignmentEntrySize * entry + field;
}

int ObjProgramEditClass::getAssignmentValue (int entry) const
{
    const juce::ScopedLock sl (lock);
    const auto k = assignmentEntryByte (entry, 2);
    return k < 0 ? 0 : readAssignmentByte (k);
}

int ObjProgramEditClass::getAssignmentSource (int entry) const
{
    const juce::ScopedLock sl (lock);
    const auto k = assignmentEntryByte (entry, 3);
    return k < 0 ? 0 : readAssignmentByte (k);
}

void ObjProgramEditClass::copyAssignmentEntries (std::vector<AssignmentEntry>& out) const
{
    const juce::ScopedLock sl (lock);

    // Locating walks every description in front of the assignments: done once
    // here, the read is linear in the segments' size.
    const auto located = locate();

    // The count as getVirtualAssignmentCount reads it, signed: one from 32,768 up
    // gives no entries.
    const auto count = juce::jmax (0, readSegment (located, Segment::assignment, 2, 2));
    // Entries past the end of the segment read as 0 through readSegment rather than being dropped.
    out.resize ((size_t) count);

    for (int entry = 0; entry < count; ++entry)
    {
        const auto k = ProgramLayout::segmentHeaderSize + ProgramLayout::assignmentEntrySize * entry;
        auto& e = out[(size_t) entry];
        // Byte 2 of each entry is the value and byte 3 the source, the same fields that
        // getAssignmentValue and getAssignmentSource read.
        e.value = readSegment (located, Segment::assignment, k + 2, 1);
        e.source = readSegment (located, Segment::assignment, k + 3, 1);
    }
}

void ObjProgramEditClass::setAssignmentValue (int entry, int value)
{
    const juce::ScopedLock sl (lock);

    // An entry at or past the stored count is ignored.
    if (const auto k = assignmentEntryByte (entry, 2); k >= 0)
        writeAssignmentByte (k, value);
}

void ObjProgramEditClass::setAssignmentSource (int entry, int value)
{
    const juce::ScopedLock sl (lock);

    if (const auto k = assignmentEntryByte (entry, 3); k >= 0)
        writeAssignmentByte (k, value);
}

void ObjProgramEditClass::decodeVirtualParameters()
{
    // Decoded where the segments lie in the image, under its lock: a program
    // load runs this, and copies of both segments were made and freed each time.
    const juce::ScopedLock sl (lock);
    const auto located = locate(); // both segments in one walk
    int length = 0;
    const auto start = presentSegmentStart (located, Segment::description, &length);

    // Without a description segment neither decoder runs, and the table keeps
    // what it decoded for the program before.
    if (start < 0)
        return;

    // The decoders read straight from the image's buffer, which is why the lock is held until both
    // have run.
    const auto* bytes = static_cast<const juce::uint8*> (image.getBlock().getData());
    const auto size = image.getSize();

    // How much of a segment lies inside the image.
    const auto inImage = [size] (int from, int count)
    { return juce::jlimit (0, juce::jmax (0, size - from), count); };

    // The start is clamped to the image size so the pointer never goes past the buffer's end.
    virtualParams->decodeDescriptions (bytes + juce::jmin (start, size), inImage (start, length));

    // The assignment decoder runs only when that segment is present and at least one of its bytes
    // lies inside the image.
    if (const auto aStart = presentSegmentStart (located, Segment::assignment, &length); aStart >= 0)
        if (const auto aLength = inImage (aStart, length); aLength > 0)
            virtualParams->decodeAssignments (bytes + juce::jmin (aStart, size), aLength);
}

void ObjProgramEditClass::setInsertChainParameters (const juce::MemoryBlock& block)
{
    // A block of 9 bytes or fewer is ignored, and the table keeps the chain's previous
    // descriptions.
    if (block.getSize() > 9)
        virtualParams->decodeInsertChainDescriptions (block);
}

void ObjProgramEditClass::setAux1ChainParameters (const juce::MemoryBlock& block)
{
    if (block.getSize() > 9)
        virtualParams->decodeAux1ChainDescriptions (block);
}

void ObjProgramEditClass::setAux2ChainParameters (const juce::MemoryBlock& block)
{
    if (block.getSize() > 9)
        virtualParams->decodeAux2ChainDescriptions (block);
}

int ObjProgramEditClass::toDeviceCharacter (const juce::String& character)
{
    // An empty string becomes 32, the space code; otherwise only its first character is converted.
    return character.isEmpty() ? 32 : toDeviceCharacter (character[0]);
}

int ObjProgramEditClass::toDeviceCharacter (juce::juce_wchar character) noexcept
{
    return deviceNameCharacterCode (character);
}

//==============================================================================
namespace
{
/** Where a pads-panel value lives in the pad block: its first byte and whether
    it is the 16-bit program number; -1 for an id without a byte. */
int padBytePosition (int formatId, int pad, int row) noexcept
{
    // Examples: id 132 with pad 3 in row 2 is byte 28 + 3 + 16 = 47; id 2103 is the big-endian
    // word at bytes 22 and 23.
    switch (formatId)
    {
        case 130: return 27;
        case 131: return 19;
        case 132: return 28 + pad + 8 * row;
        case 134: return 291;
        case 135: return 287;
        case 136: return 164 + pad + 8 * row;
        case 2103: return 22;
        default: return -1;
    }
}
} // namespace

int ObjProgramEditClass::getPadParameter (int formatId, int pad, int row) const
{
    const juce::ScopedLock sl (lock);

    // A short or missing block reads as zeros; the block itself is left as the
    // instrument sent it.
    const auto k = padBytePosition (formatId, pad, row);
    const auto byteAt = [this] (int position)
    { return position < 0 ? 0 : (int) readByteAt (padBlock, position); };

    // Id 2103 is read as two bytes, high byte first, so bytes 0x01 and 0x2C give 300.
    if (formatId == 2103)
        return (byteAt (k) << 8) | byteAt (k + 1);

    // Id 134 reads unsigned; every other id goes through padSigned, so a stored 0xFF reads as -1.
    return formatId == 134 ? byteAt (k) : padSigned (byteAt (k));
}

void ObjProgramEditClass::setPadParameter (int formatId, int pad, int row, int value)
{
    const juce::ScopedLock sl (lock);
    const auto k = padBytePosition (formatId, pad, row);
    const auto width = formatId == 2103 ? 2 : 1;

    // Only a block the instrument sent is kept up to date. A short one grows
    // to the full block for an edit behind its end (those bytes read as zeros
    // until then), so the edit is shown again after a reload.
    if (k < 0 || padBlock.isEmpty() || k + width > padBlockSize)
        return;

    // Example: a 290-byte block edited at id 134 (byte 291) grows to the full 400 bytes, with the
    // new bytes zeroed.
    if (k + width > (int) padBlock.getSize())
        padBlock.setSize ((size_t) padBlockSize, true);

    // For the 16-bit id the high byte goes first, matching how getPadParameter reads it back.
    if (width == 2)
        padBlock[k] = (char) ((value >> 8) & 0xff);

    // Only the low 8 bits are stored, so -1 is kept as 0xFF and reads back as -1.
    padBlock[k + width - 1] = (char) (value & 0xff);
}
