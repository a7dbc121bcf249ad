/*
 * Builds the fixtures the grid widget tests share. LoadedBank generates a factory bank image for
 * one object type, loads it into an ObjectBank, and keeps the generated objects so a test can work
 * out which ids a grid should list and what names it should show. The mouse helpers drive a
 * component by calling its handlers directly with synthesized events. drain turns the grid's event
 * words into (kind, value) pairs and empties the list, so each check sees only the words written
 * since the last drain.
 */
#pragma once

#include <gtest/gtest.h>

#include "BankImageWriter.h"
#include "FactoryGenerator.h"
#include "object_model/FactoryBanks.h"
#include "object_model/ObjectBank.h"
#include "support/WidgetRender.h"
#include "widgets/EventWord.h"
#include "widgets/ObjectGridBase.h"

namespace gridtest
{
/** A generated factory bank loaded the way the engine loads it. */
struct LoadedBank
{
    explicit LoadedBank (int type)
        : generated (factorygen::generateBank (type))
    {
        // Passes 1 and the type's last factory number to loadBank, so the setup test also drops
        // generated objects numbered past that limit from its expected ids.
        bank.loadBank (type, generated.image, 1, FactoryBanks::getLastNumber (type));
    }

    /** The name the instrument stores: the first 20 bytes, 1 to 127 only. */
    juce::String expectedName (int n) const
    {
        auto it = generated.objects.find (n);
        // An object of 24 bytes or fewer yields an empty name, but exists only needs more than 20
        // bytes, so an object of 21 to 24 bytes exists and still has no expected name.
        if (it == generated.objects.end() || it->second.getSize() <= 24)
            return {};
        juce::String name;
        for (size_t i = 0; i < 20; ++i)
        {
            const auto c = (juce::uint8) it->second[i];
            // Bytes outside 1..127 are dropped rather than replaced, so a name padded with zero
            // bytes shrinks to its printable part, for example "Ab" from "Ab" followed by 18
            // zeros.
            if (c >= 1 && c <= 127)
                name += (juce::juce_wchar) c;
        }
        return name;
    }

    bool exists (int n) const
    {
        auto it = generated.objects.find (n);
        return it != generated.objects.end() && it->second.getSize() > 20;
    }

    factorygen::GeneratedBank generated;
    ObjectBank bank;
};

/** The layout every owner of a DovGrid gives it. */
template <typename Grid>
void layOut (Grid& grid, int height, juce::Array<int> widths = { 50, 180, 0, 0 }, int rowHeight = 34)
{
    grid.setColumnWidths (widths);
    grid.setRowLayout (128, rowHeight, 2);
    grid.setColourScheme (0);
    // The width is fixed at 274 whatever the column widths add up to, and only the height varies
    // per test.
    grid.setGridBounds (0, 0, 274, height);
}

inline juce::Array<int> numbers (int first, int last)
{
    juce::Array<int> list;
    // Both ends are included, so numbers (3, 5) gives 3, 4, 5, and first > last gives an empty
    // list.
    for (int n = first; n <= last; ++n)
        list.add (n);
    return list;
}

inline void press (juce::Component& c, int x, int y, bool rightButton = false)
{
    const juce::ModifierKeys mods (rightButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier);
    c.mouseDown (testsupport::mouseEventAt (c, { (float) x, (float) y }, 1, mods));
}

inline void drag (juce::Component& c, int x, int y) { c.mouseDrag (testsupport::mouseEventAt (c, { (float) x, (float) y })); }
inline void release (juce::Component& c, int x, int y) { c.mouseUp (testsupport::mouseEventAt (c, { (float) x, (float) y })); }

inline void wheel (juce::Component& c, float deltaY)
{
    // Zero-initialised so only deltaY is non-zero, and the event is always placed at (10, 10),
    // inside the first row.
    juce::MouseWheelDetails details {};
    details.deltaY = deltaY;
    c.mouseWheelMove (testsupport::mouseEventAt (c, { 10.0f, 10.0f }), details);
}

inline void doubleClick (juce::Component& c, int x, int y)
{
    press (c, x, y);
    release (c, x, y);
    press (c, x, y);
    release (c, x, y);
    // The two press and release pairs come before the double-click call so the component sees the
    // same sequence as a real double click, and only this final event carries click count 2.
    c.mouseDoubleClick (testsupport::mouseEventAt (c, { (float) x, (float) y }, 2));
}

/** Kinds and values of the words, drained. */
inline std::vector<std::pair<int, int>> drain (EventList& events)
{
    std::vector<std::pair<int, int>> out;
    for (auto w : events)
        out.emplace_back (EventWords::eventKind (w), EventWords::eventValue (w));
    // Clearing here means a second drain returns only words added in between.
    events.clear();
    return out;
}

using Words = std::vector<std::pair<int, int>>;
} // namespace gridtest
