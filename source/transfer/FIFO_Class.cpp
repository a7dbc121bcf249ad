#include "transfer/FIFO_Class.h"

FIFO_Class::FIFO_Class() = default;
FIFO_Class::~FIFO_Class() = default;

juce::MemoryBlock FIFO_Class::buildRequest (int id, int kind, int targetByte, int subCode, int index)
{
    const juce::uint8 bytes[] = { 0, 0, 0, 0,
                                  (juce::uint8) kind,
                                  (juce::uint8) (id / 128),
                                  (juce::uint8) (id % 128),
                                  (juce::uint8) targetByte,
                                  (juce::uint8) subCode,
                                  (juce::uint8) index,
                                  0,
                                  0xf7 };
    return { bytes, sizeof (bytes) };
}

void FIFO_Class::buildMasterProgramsRequest (juce::MemoryBlock& out)
{
    out = buildRequest (0, 4, 0, 3, 0);
}

void FIFO_Class::storeReply (const juce::MemoryBlock& message)
{
    {
        const juce::ScopedLock sl (mailboxLock);
        mailbox = message;
        mailboxState = mailboxFilled;
    }

    sendChangeMessage();
}

juce::MemoryBlock FIFO_Class::getMailbox() const
{
    const juce::ScopedLock sl (mailboxLock);
    return mailbox;
}

int FIFO_Class::getMailboxState() const
{
    const juce::ScopedLock sl (mailboxLock);
    return mailboxState;
}
