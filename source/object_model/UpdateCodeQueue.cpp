/*
 * Keeps the codes in one array whose first entry has the sequence number firstSequence, and stores
 * each reader as the sequence number of its next code. Every push, take and removeReader ends in
 * trim.
 */
#include "object_model/UpdateCodeQueue.h"

void UpdateCodeQueue::push (int code)
{
    const juce::ScopedLock sl (lock);
    codes.add ((juce::uint16) code);
    trim();
}

void UpdateCodeQueue::addReader (const void* reader)
{
    const juce::ScopedLock sl (lock);
    readers[reader] = firstSequence + codes.size();
}

void UpdateCodeQueue::removeReader (const void* reader)
{
    const juce::ScopedLock sl (lock);
    readers.erase (reader);
    trim();
}

juce::Array<int> UpdateCodeQueue::take (const void* reader)
{
    const juce::ScopedLock sl (lock);
    const auto end = firstSequence + codes.size();
    juce::Array<int> result;

    for (auto s = startOf (reader); s < end; ++s)
        result.add ((int) codes.getUnchecked ((int) (s - firstSequence)));

    // A reader not known until now is added here, at the end.
    readers[reader] = end;
    trim();
    return result;
}

int UpdateCodeQueue::getPendingCount (const void* reader) const
{
    const juce::ScopedLock sl (lock);
    return (int) (firstSequence + codes.size() - startOf (reader));
}

juce::int64 UpdateCodeQueue::startOf (const void* reader) const
{
    const auto found = readers.find (reader);
    // Clamping to firstSequence lets a reader whose codes the cap dropped go on from the oldest
    // code held.
    return found != readers.end() ? juce::jmax (found->second, firstSequence) : firstSequence;
}

void UpdateCodeQueue::trim()
{
    auto keepFrom = firstSequence + codes.size();

    for (const auto& r : readers)
        keepFrom = juce::jmin (keepFrom, r.second);

    // Nobody listening yet: keep the codes for the first reader, within the cap.
    if (readers.empty())
        keepFrom = firstSequence;

    // With firstSequence 100, 300 codes held and one reader at 150, keepFrom stays 150, above the
    // cap's 144, so 50 codes are dropped.
    keepFrom = juce::jmax (keepFrom, firstSequence + codes.size() - maxHeld);

    if (keepFrom > firstSequence)
    {
        codes.removeRange (0, (int) (keepFrom - firstSequence));
        firstSequence = keepFrom;
    }
}
