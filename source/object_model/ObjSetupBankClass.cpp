/*
 * Reads stored setups out of the ObjectBank by number: names, signed bytes and whole images for a
 * setup object. It also keeps the description image the instrument last sent in a ReceivedImage,
 * and sends a change message when asked.
 */
#include "object_model/ObjSetupBankClass.h"

#include "object_model/ObjMultiClass.h"

ObjSetupBankClass::ObjSetupBankClass() = default;
ObjSetupBankClass::~ObjSetupBankClass() = default;

juce::String ObjSetupBankClass::getSetupName (int number) const
{
    juce::String name;

    // readByte sign-extends, so bytes 0x80-0xFF come out negative and fail c > 0, the same as 0.
    for (int k = 0; k < 20; ++k)
        if (const int c = readByte (number, k); c > 0)
            name += juce::String::charToString ((juce::juce_wchar) c);

    return name;
}

void ObjSetupBankClass::loadSetupIntoMulti (int number, ObjMultiClass& multi) const
{
    multi.setMultiImage (bank.extractObject (number));
}

void ObjSetupBankClass::setCurrentImage (const juce::MemoryBlock& block, int number, bool notify)
{
    current.set (block, descriptionCode, number, notify);

    if (notify)
        sendChangeMessage();
}

juce::MemoryBlock ObjSetupBankClass::getCurrentImage() const { return current.getImage(); }
int ObjSetupBankClass::getCurrentCode() const { return current.getCode(); }
int ObjSetupBankClass::getCurrentNumber() const { return current.getNumber(); }

int ObjSetupBankClass::readByte (int number, int k) const
{
    // The bank gives 0 when the record's span is under 50 bytes or k lies outside the image. The
    // int8 cast turns 0x80-0xFF into -128 to -1.
    return (int) (juce::int8) bank.readByte (number, k);
}
