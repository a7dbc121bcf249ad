#include "support/MessageBoxChecks.h"

#include <gtest/gtest.h>

#include "librarian/FileMan.h"
#include "object_model/FactoryBanks.h"
#include "object_model/ObjectBank.h"
#include "support/WidgetRender.h"
#include "widgets/Message_Box.h"

namespace testsupport
{
namespace
{
/** A line's ink may reach a little below its box (an underscore sits below
    the font's descent). */
constexpr int inkBelowLine = 2;

/** What is drawn of the box (in the view's coordinates) as it stands: no
    white outside the text area but the buttons' captions, some inside, and
    none in the area's top rows, where only a cut line above would show. */
void expectTextOnlyInItsArea (Message_Box& box, juce::Component& view, const juce::Image& image, const juce::String& name)
{
    const auto inView = [&] (juce::Rectangle<int> r) { return view.getLocalArea (&box, r); };
    const auto area = inView (box.getTextArea());
    const auto inked = area.withTrimmedTop (2).withHeight (area.getHeight() - 2 + inkBelowLine);
    juce::RectangleList<int> others;

    for (auto* child : box.getChildren())
        if (child->isVisible())
            others.add (inView (child->getBounds()));

    int inside = 0, outside = 0;
    const auto shown = inView (box.getLocalBounds()).getIntersection (image.getBounds());

    for (int y = shown.getY(); y < shown.getBottom(); ++y)
        for (int x = shown.getX(); x < shown.getRight(); ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.9f)
            {
                if (inked.contains (x, y))
                    ++inside;
                else if (! others.containsPoint ({ x, y }))
                    ++outside;
            }

    EXPECT_GT (inside, 0) << name;
    EXPECT_EQ (outside, 0) << name << ": text drawn outside its area " << area.toString() << ", or cut at its top";
}
} // namespace

void expectReadWhole (Message_Box& box, juce::Component& view, const juce::String& name)
{
    const auto bounds = box.getLocalBounds();
    const auto area = box.getTextArea();
    const auto ok = box.getOkButton()->getBounds();
    const auto& bar = box.getScrollBar();
    const int numLines = box.getNumTextLines();

    EXPECT_TRUE (bounds.contains (area)) << name << ": text area " << area.toString() << " in " << bounds.toString();
    EXPECT_TRUE (box.getOkButton()->isVisible()) << name;
    EXPECT_TRUE (bounds.contains (ok)) << name << ": OK at " << ok.toString() << " in " << bounds.toString();
    EXPECT_GE (ok.getY(), area.getBottom()) << name << ": the OK button covers the text";

    if (bar.isVisible())
    {
        EXPECT_TRUE (bounds.contains (bar.getBounds())) << name;
        EXPECT_FALSE (bar.getBounds().intersects (area)) << name;
        EXPECT_FALSE (bar.getBounds().intersects (ok)) << name;
    }

    // Whole lines only: the area is as high as the lines in view.
    const float lineHeight = juce::Font (Message_Box::fontHeight).getHeight();
    if (numLines > 1)
    {
        EXPECT_EQ (area.getHeight(), (int) std::ceil ((float) box.getShownLines().getLength() * lineHeight)) << name;
    }

    // One notch of a mouse wheel, as the window system gives it.
    const float notch = 0.2f;
    const auto wheelTo = [&] (float delta, const juce::Range<int>& from)
    {
        wheelOver (box, delta);
        const auto now = box.getShownLines();
        EXPECT_EQ (now.getLength(), from.getLength()) << name;
        EXPECT_NE (now, from) << name << ": the wheel does not scroll";
        EXPECT_TRUE (now.getEnd() >= from.getStart() && now.getStart() <= from.getEnd()) << name << ": lines skipped";
        return now;
    };

    // From the top: a box shown while scrolled (and resized since) is read back up first.
    auto shown = box.getShownLines();
    for (int steps = 0; shown.getStart() > 0 && steps < numLines; ++steps)
        shown = wheelTo (notch, shown);

    ASSERT_EQ (shown.getStart(), 0) << name;
    auto before = renderComponent (view);
    saveRender (before, name);
    expectTextOnlyInItsArea (box, view, before, name);

    for (int steps = 0; shown.getEnd() < numLines && steps < numLines; ++steps)
    {
        const auto next = wheelTo (-notch, shown);
        const auto after = renderComponent (view);
        expectTextOnlyInItsArea (box, view, after, name);

        // The text moved up by whole lines: what stays in view is drawn as it
        // was, the foot of the line that went out of view apart.
        const auto text = view.getLocalArea (&box, area.withTrimmedTop (inkBelowLine).withHeight (area.getHeight()));
        const int moved = juce::roundToInt ((float) (next.getStart() - shown.getStart()) * lineHeight);
        EXPECT_TRUE (sameImage (before.getClippedImage (text.withTrimmedTop (moved)), after.getClippedImage (text.withTrimmedBottom (moved))))
            << name << ": lines " << next.getStart() << " to " << next.getEnd();

        shown = next;
        before = after;
    }

    EXPECT_EQ (shown.getEnd(), numLines) << name << ": the last line is never shown";

    if (numLines > box.getShownLines().getLength())
    {
        saveRender (before, name + "_end");

        // Left at the top, as it was shown.
        for (int steps = 0; shown.getStart() > 0 && steps < numLines; ++steps)
            shown = wheelTo (notch, shown);
    }
}

juce::String tenBankNotices()
{
    juce::StringArray notices;

    for (auto type : FactoryBanks::getBankTypes())
    {
        if (type == ObjectType::arpPreset)
            continue;

        const auto file = FileMan().getBankDataFile (type);
        notices.add (file.getFileName() + " is damaged: the factory " + FactoryBanks::getKindName (type) + " bank is in use. The old file is kept as "
                     + FileMan::keptCopyNameFor (file).getFileName() + " at the next save.");
    }

    jassert (notices.size() == 10);
    return notices.joinIntoString ("\n\n");
}
} // namespace testsupport
