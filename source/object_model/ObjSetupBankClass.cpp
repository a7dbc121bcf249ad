#include "object_model/ObjSetupBankClass.h"

#include "object_model/ObjMultiClass.h"

ObjSetupBankClass::ObjSetupBankClass() = default;
ObjSetupBankClass::~ObjSetupBankClass() = default;

juce::String ObjSetupBankClass::getSetupName (int number) const
{
    juce::String name;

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
    {
        const juce::ScopedLock sl (currentLock);
        currentImage = block;

        if (notify)
        {
            currentCode = descriptionCode;
            currentNumber = number;
        }
    }

    if (notify)
        sendChangeMessage();
}

juce::MemoryBlock ObjSetupBankClass::getCurrentImage() const
{
    const juce::ScopedLock sl (currentLock);
    return currentImage;
}

int ObjSetupBankClass::getCurrentCode() const
{
    const juce::ScopedLock sl (currentLock);
    return currentCode;
}

int ObjSetupBankClass::getCurrentNumber() const
{
    const juce::ScopedLock sl (currentLock);
    return currentNumber;
}

int ObjSetupBankClass::readByte (int number, int k) const
{
    return (int) (juce::int8) bank.readByte (number, k);
}
