#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "object_model/ObjectBank.h"
#include "object_model/ReceivedImage.h"

class ObjMultiClass;

/** The setup bank (object type 155): every stored setup by number, with
    names and bytes of stored setups, and the description image of a stored
    setup that the instrument last sent. A data holder; never shown. */
class ObjSetupBankClass : public juce::Component,
                          public juce::ChangeBroadcaster
{
public:
    static constexpr int descriptionCode = 200;

    ObjSetupBankClass();
    ~ObjSetupBankClass() override;

    ObjectBank& getBank() noexcept { return bank; }
    const ObjectBank& getBank() const noexcept { return bank; }

    /** Bytes 0-19 of the stored setup; bytes 0 and 0x80-0xFF are skipped. */
    juce::String getSetupName (int number) const;

    /** Copies the stored setup into the given setup object. */
    void loadSetupIntoMulti (int number, ObjMultiClass& multi) const;

    /** Keeps the description image of a stored setup; with notify, records
        code 200 and the number and sends a change message. Called on the
        MIDI input thread. */
    void setCurrentImage (const juce::MemoryBlock& block, int number, bool notify);

    juce::MemoryBlock getCurrentImage() const;
    int getCurrentCode() const;
    int getCurrentNumber() const;

    /** Byte k of the stored setup, read as a signed byte. */
    int readByte (int number, int k) const;

private:
    ObjectBank bank;
    ReceivedImage current;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ObjSetupBankClass)
};
