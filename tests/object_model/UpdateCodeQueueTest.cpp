/*
 * Tests a queue of update codes read by several readers, each registered by a pointer. push
 * appends a code, and take returns, in push order, the codes that reader has not yet taken. The
 * cases cover independent read positions, a cap of maxHeld codes when a reader falls behind,
 * removing a reader, and pushes from a second thread while the test thread polls.
 */
#include "object_model/UpdateCodeQueue.h"

#include <gtest/gtest.h>

#include <thread>

TEST (UpdateCodeQueue, EveryReaderSeesEveryCodeInOrder)
{
    UpdateCodeQueue queue;
    int editor = 0, infoPanel = 0;
    queue.addReader (&editor);
    queue.addReader (&infoPanel);

    queue.push (5);
    queue.push (33);
    EXPECT_EQ (queue.take (&editor), juce::Array<int> ({ 5, 33 }));

    queue.push (37);
    EXPECT_EQ (queue.take (&infoPanel), juce::Array<int> ({ 5, 33, 37 }));
    EXPECT_EQ (queue.take (&editor), juce::Array<int> ({ 37 }));
    EXPECT_TRUE (queue.take (&editor).isEmpty());

    // A reader added late starts at the end; an unknown one gets what is held.
    int late = 0;
    queue.addReader (&late);
    queue.push (36);
    EXPECT_EQ (queue.take (&late), juce::Array<int> ({ 36 }));
}

TEST (UpdateCodeQueue, StaysBoundedWhenAReaderStopsTaking)
{
    UpdateCodeQueue queue;
    int active = 0, idle = 0;
    queue.addReader (&active);
    queue.addReader (&idle);

    for (int i = 0; i < 1000; ++i)
        queue.push (i % 32);

    // After 1000 pushes each reader gets only maxHeld codes, and the idle reader's last one comes
    // from the final push, 999 % 32 = 7.
    EXPECT_EQ (queue.take (&active).size(), UpdateCodeQueue::maxHeld);
    const auto idleCodes = queue.take (&idle);
    ASSERT_EQ (idleCodes.size(), UpdateCodeQueue::maxHeld);
    EXPECT_EQ (idleCodes.getLast(), 999 % 32);

    // Once the idle reader is removed, the active reader receives only the new code.
    queue.removeReader (&idle);
    queue.push (1);
    EXPECT_EQ (queue.take (&active), juce::Array<int> ({ 1 }));
}

TEST (UpdateCodeQueue, PushFromAnotherThread)
{
    UpdateCodeQueue queue;
    int reader = 0;
    queue.addReader (&reader);

    std::thread producer ([&queue]
                          {
                              for (int i = 0; i < 200; ++i)
                                  queue.push (i % 40); });

    juce::Array<int> seen;

    while (seen.size() < 200)
        seen.addArray (queue.take (&reader));

    producer.join();

    // Codes cross the thread boundary in push order: code i is i % 40.
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ (seen[i], i % 40);
}
