/*
 * Drives the key pad by clicking keys at their centres and checks the pixel layout of its rows and
 * what each press reports. Reports are read from lastKey whenever the ChangeCounter sees a change,
 * so each press must raise the count by exactly one before the next press starts.
 */
#include <gtest/gtest.h>

#include "support/ChangeCounter.h"
#include "support/TestEnvironment.h"
#include "support/WidgetRender.h"
#include "transfer/KeyPad.h"

using namespace testsupport;

namespace
{
// Fails the test when the label has no key, so later lookups never see a null key.
void press (KeyPad& pad, const juce::String& label)
{
    auto* key = pad.findKey (label);
    ASSERT_NE (key, nullptr) << label;
    clickAt (*key, key->getLocalBounds().getCentre().toFloat());
}
} // namespace

TEST (KeyPad, SeventyTwoKeysInTheirRows)
{
    KeyPad pad;
    pad.setBounds (0, 0, 440, 100);
    EXPECT_EQ (pad.getNumKeys(), 72);

    juce::Rectangle<int> all;
    for (auto* child : pad.getChildren())
        all = all.getUnion (child->getBounds());
    // The keys together span 436 by 88 inside the 440 by 100 bounds: four rows of 22 pixels, the
    // last key ending at 392 + 44 = 436.
    EXPECT_EQ (all, juce::Rectangle<int> (0, 0, 436, 88));

    EXPECT_EQ (pad.findKey ("Back")->getBounds(), juce::Rectangle<int> (330, 0, 32, 22));
    EXPECT_EQ (pad.findKey ("\\")->getBounds(), juce::Rectangle<int> (269, 22, 22, 22));
    EXPECT_EQ (pad.findKey ("'")->getBounds(), juce::Rectangle<int> (232, 44, 22, 22));
    EXPECT_EQ (pad.findKey ("Enter")->getBounds(), juce::Rectangle<int> (296, 44, 52, 22));
    EXPECT_EQ (pad.findKey (" ")->getBounds(), juce::Rectangle<int> (199, 66, 22, 22));
    EXPECT_EQ (pad.findKey ("/")->getBounds(), juce::Rectangle<int> (331, 66, 22, 22));
    EXPECT_EQ (pad.findKey ("Cancel")->getBounds(), juce::Rectangle<int> (392, 66, 44, 22));
    saveRender (renderComponent (pad), "key_pad");
}

TEST (KeyPad, KeysReportThemselvesAndCapsSwitchesLetters)
{
    KeyPad pad;
    pad.setBounds (0, 0, 440, 100);
    ChangeCounter changes (pad);
    juce::StringArray seen;
    changes.onChange = [&] { seen.add (pad.lastKey); };

    auto typeAndWait = [&] (const juce::String& label)
    {
        const int before = changes.count;
        press (pad, label);
        EXPECT_TRUE (pumpUntil ([&] { return changes.count == before + 1; })) << label;
    };

    typeAndWait ("Q");
    // The pad starts in capitals: this first Caps press turns them off without a report, so the
    // next Q arrives as q, and the second Caps press turns them back on.
    press (pad, "Caps");
    pumpMessages (30);
    EXPECT_EQ (changes.count, 1) << "Caps sends nothing";
    EXPECT_FALSE (pad.capsOn);

    for (auto label : { "Q", "7", "?", " ", "Enter", "Back", "Cancel" })
        typeAndWait (label);

    press (pad, "Caps");
    typeAndWait ("Z");

    EXPECT_EQ (seen, (juce::StringArray { "Q", "q", "7", "?", " ", "Enter", "Back", "Cancel", "Z" }));
    EXPECT_EQ (pad.findKey ("Q")->getButtonText(), "Q") << "labels stay capitals";
}
