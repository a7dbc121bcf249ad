#pragma once

#include "object_model/ObjectImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** One layer record of a program being edited (318 bytes when filled from a
    program). Owned by an ObjProgramEditClass, whose lock it shares, so reading a
    layer on the message thread never races a layer reply being stored. */
class SubObjLayerClass : public juce::Component,
                         public juce::ChangeBroadcaster
{
public:
    /** heldCount, when given, counts the owner's layers that hold an image
        (kept under the shared lock). */
    explicit SubObjLayerClass (const juce::CriticalSection& ownerLock, int* heldCount = nullptr);
    ~SubObjLayerClass() override;

    /** The layer image becomes a copy of the bytes; returns their number. */
    int setImage (const juce::MemoryBlock& bytes);
    /** The image becomes a copy of numBytes bytes at data; a layer image of
        the same size keeps its storage. */
    int setImage (const void* data, size_t numBytes);
    /** Empties the image; its storage is kept for the next image of its size
        (a channel's layers are emptied and filled again program after program). */
    void clearImage();
    /** Whether the image holds bytes; for the owner, which holds the shared lock. */
    bool holdsImage() const noexcept { return ! image.isEmpty(); }
    /** out becomes a copy of the image; returns its length. */
    int copyImageTo (juce::MemoryBlock& out) const;
    juce::MemoryBlock getImageBlock() const;

    juce::String getLayerName() const;
    int getKeyZoneLow() const;
    int getKeyZoneHigh() const;
    int getLevel() const;
    int getKeyMap1() const;
    int getKeyMap2() const;
    int getKeyMap2Flag() const;

    /** Field writes of an edit; only bytes inside the image change. */
    void setKeyZoneLow (int key);
    void setKeyZoneHigh (int key);
    void setLevel (int level);
    void setKeyMap1 (int keymap);
    void setKeyMap2 (int keymap);

    /** Layer name bytes, and the texts that mean "no name of its own". */
    static constexpr int nameOffset = 290;
    static constexpr const char* defaultName = "LayerNameHere0123456";

private:
    int readSigned (int position, bool word) const;
    void write (int position, bool word, int value);

    const juce::CriticalSection& lock;
    int* const held;
    ObjectImage image;
    ObjectImage spare; // the storage of the image emptied last

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SubObjLayerClass)
};
