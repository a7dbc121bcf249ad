#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace testsupport
{
class SimulatedInstrument;

/** The instrument's side of the object protocol: it holds its own objects
    (type and id -> the bytes as a bank counts them, the 20-byte name first)
    and answers Open Object with Info or Nack, Dump with Load, and the multi
    info request by id.

    answer() is a pure step (request block in, reply blocks out; blocks without
    F0, bytes 0-3 standing for the frame), so a benchmark can drive it without
    threads; attach() teaches a SimulatedInstrument to answer with it.

    It also holds what each MIDI channel's program edit buffer and the setup
    edit buffer contain, takes the program parameters the category choice
    sends, and on a name write stores the edit buffer as the named object, as
    the instrument does; the read-back that follows then finds it.

    Faults: Nack chosen ids with a reason (a name write to such an id is
    refused too: nothing is stored), drop the answer to an id's Open Object,
    send a Load longer or shorter than asked, ignore name writes. Thread-safe. */
class ObjectProtocolPeer
{
public:
    enum class LoadFault
    {
        none,
        longerPiece,  // the piece carries (and declares) 100 bytes more than asked
        shorterPiece, // the first piece carries 10 bytes less than it declares
        wrongOffset   // the Load names another offset than asked
    };

    ObjectProtocolPeer() = default;

    void addObject (int type, int id, const juce::MemoryBlock& bytes);
    void removeObject (int type, int id);
    juce::MemoryBlock getObject (int type, int id) const;
    std::vector<int> getIds (int type) const;
    void setMultiInfo (int setupId, const juce::String& text);

    /** Open Object for the id is refused with the reason. */
    void nackId (int type, int id, int reason);
    /** Open Object for the id gets no answer. */
    void dropAnswerTo (int type, int id);
    void setLoadFault (int type, int id, LoadFault fault);

    /** The object (20-byte name first) in a channel's program edit buffer
        (kind 2) or in the setup edit buffer (kind 11, channel ignored). */
    void setEditBuffer (int kind, int channel, const juce::MemoryBlock& object);
    juce::MemoryBlock getEditBuffer (int kind, int channel) const;

    /** A name write (F0 dropped, 30 bytes): the edit buffer of its kind (the
        program of the channel in byte 7) becomes object <id> under the name,
        padded with blanks to 20. False when nothing was stored. */
    bool takeNameWrite (const juce::MemoryBlock& block);
    int getNumNameWrites() const;
    /** Name writes are heard and counted, but nothing is stored. */
    void ignoreNameWrites (bool shouldIgnore);

    /** A setup's multi info sent with its data (kind 11, sub-code 51, byte 10
        = 1): the instrument keeps it and answers that id's request with it. */
    bool takeMultiInfoWrite (const juce::MemoryBlock& block);

    /** A program parameter on a channel: address (1, 0, 0, 0, 0) sets the edit
        buffer's category, (1, 0, 0, 0, 1) its sub-category. */
    void takeParameter (int channel, const std::array<int, 5>& address, int value);

    static constexpr int programCategoryByte = 30;
    static constexpr int programSubCategoryByte = 31;

    /** The replies to one message of the system. */
    std::vector<juce::MemoryBlock> answer (const juce::MemoryBlock& block);

    /** The instrument answers object messages and requests with this peer. */
    void attach (SimulatedInstrument& instrument);

    /** (offset, length) of every Dump heard, in order. */
    std::vector<std::pair<int, int>> getDumps() const;
    /** Ids of every Open Object heard, in order. */
    std::vector<int> getOpened() const;
    std::vector<int> getMultiInfoRequests() const;
    void clearLog();

    /** A message of the system's frame F0 07 46 07 00 ... F7 from a block. */
    static juce::MemoryBlock frame (const juce::MemoryBlock& block);
    /** The block of a received SysEx (F0 dropped). */
    static juce::MemoryBlock unframe (const juce::MemoryBlock& sysex);

    static constexpr int nameSize = 20;

private:
    using Key = std::pair<int, int>;

    juce::MemoryBlock answerObjectMessage (const juce::MemoryBlock& block);
    juce::MemoryBlock answerRequest (const juce::MemoryBlock& block);
    static juce::MemoryBlock nack (int type, int id, int reason);
    /** The block length the system tests for an edit-buffer reply, 0 where it tests none. */
    static int replyLengthOf (int kind, int subCode);

    mutable juce::CriticalSection lock;
    std::map<Key, juce::MemoryBlock> objects;
    std::map<int, juce::String> multiInfos;
    std::map<int, juce::MemoryBlock> writtenMultiInfos;
    bool nameWritesIgnored = false;
    std::map<Key, int> nacks;
    std::set<Key> dropped;
    std::map<Key, LoadFault> loadFaults;
    std::vector<std::pair<int, int>> dumps;
    std::vector<int> opened;
    std::vector<int> multiInfoRequests;
    std::map<Key, juce::MemoryBlock> editBuffers; // (kind, channel)
    int nameWrites = 0;
    Key openObject { 0, -1 };
    Key writing { 0, -1 };
    int writeSize = 0;
    juce::MemoryBlock writeName, writeData;
};

} // namespace testsupport
