/*
 * Finds layout faults in a component tree and reports each one as a readable string.
 * findLayoutFaults starts the recursive walk at the root. At each level, walk keeps the visible
 * children that reach into their parent, checks each one's containment and text width, then checks
 * every pair for overlap before going down a level. It passes down a flag once some child reaches
 * past its parent, so anything inside that overhang is not checked against the window again. Every
 * fault is named by describeComponent: demangled class, shown text and bounds in the root's
 * coordinates. findFooterFaults and captionContrast are separate checks that use the same helpers.
 */
#include "layout/LayoutCheck.h"

#include "widgets/DovBut.h"
#include "widgets/DovLabel.h"

#include <cxxabi.h>

namespace testsupport
{
namespace
{
juce::String shownText (const juce::Component& c)
{
    // The project's own classes are tried before the framework's, and the component's name is the
    // last resort, so any component gets some text (possibly empty).
    if (auto* b = dynamic_cast<const DovBut*> (&c))
        return b->getCaption();
    if (auto* l = dynamic_cast<const DovLabel*> (&c))
        return l->getText();
    if (auto* l = dynamic_cast<const juce::Label*> (&c))
        return l->getText();
    if (auto* b = dynamic_cast<const juce::Button*> (&c))
        return b->getButtonText();
    return c.getName();
}

/** The text's width and the width it is drawn in, or nothing for a
    component whose text is not ours to check (the framework's labels and
    buttons squash or end their text with an ellipsis themselves). */
std::optional<std::pair<float, int>> textAndRoom (const juce::Component& c)
{
    if (auto* b = dynamic_cast<const DovBut*> (&c))
    {
        // A text-button style draws its caption over the framework's button.
        if (b->getCaption().isEmpty())
            return {};
        // The caption is measured in Arial at the button's font height and compared with the whole
        // component width, with no margin taken off.
        const juce::Font font ("Arial", b->getFontHeight(), juce::Font::plain);
        return std::make_pair (font.getStringWidthFloat (b->getCaption()), b->getWidth());
    }

    if (auto* l = dynamic_cast<const DovLabel*> (&c))
    {
        if (l->getText().isEmpty())
            return {};
        return std::make_pair (l->getFont().getStringWidthFloat (l->getText()), l->getWidth());
    }

    // Any other component gives nothing, so it can never get a text-cut fault.
    return {};
}

/** Bounds that share more than an edge: two pixels of the one's frame
    under the other's are nothing a musician sees. */
bool overlapsVisibly (juce::Rectangle<int> a, juce::Rectangle<int> b)
{
    const auto common = a.getIntersection (b);
    // Touching edges give an empty intersection, and a shared 2-pixel frame gives a width of 2, so
    // neither counts; a 3 by 3 common area does.
    return common.getWidth() > 2 && common.getHeight() > 2;
}

juce::Rectangle<int> boundsIn (const juce::Component& c, const juce::Component& root)
{
    // The child's bounds are in its parent's space, so they are mapped from the parent into the
    // root's.
    return root.getLocalArea (c.getParentComponent(), c.getBounds());
}

void walk (juce::Component& parent, juce::Component& root, const LayoutAllowances& allow, std::vector<juce::String>& faults,
           bool insideAllowedOverhang = false)
{
    juce::Array<juce::Component*> shown;

    // A component wholly outside its parent is parked there on purpose (the
    // screens park what they hide): nothing of it is drawn.
    for (auto* child : parent.getChildren())
        if (child->isVisible() && ! child->getBounds().isEmpty() && parent.getLocalBounds().intersects (child->getBounds()))
            shown.add (child);

    for (auto* child : shown)
    {
        // A child past its parent's edge is reported once, against that parent. Only a child
        // inside its parent is checked against the window, and not under an overhang, where the
        // parent's clip already cuts it.
        const bool leaves = ! parent.getLocalBounds().contains (child->getBounds());
        if (leaves && ! (allow.mayLeaveParent && allow.mayLeaveParent (*child)))
            faults.push_back ("outside its parent " + describeComponent (parent, root) + ": " + describeComponent (*child, root));
        else if (! leaves && ! insideAllowedOverhang && ! root.getLocalBounds().contains (boundsIn (*child, root)))
            faults.push_back ("outside the window: " + describeComponent (*child, root));

        // For example, a caption 83.4 wide on an 80-wide button gives "text cut (83.4 wide in
        // 80)".
        if (auto room = textAndRoom (*child); room && room->first > (float) room->second)
            faults.push_back ("text cut (" + juce::String (room->first, 1) + " wide in " + juce::String (room->second)
                              + "): " + describeComponent (*child, root));
    }

    // Each pair is tested once (j > i), and the allowance is asked both ways round, so its
    // argument order does not matter. Siblings share the parent's space, so their raw bounds
    // compare directly.
    for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j)
            if (overlapsVisibly (shown[i]->getBounds(), shown[j]->getBounds())
                && ! (allow.mayOverlap && (allow.mayOverlap (*shown[i], *shown[j]) || allow.mayOverlap (*shown[j], *shown[i]))))
                faults.push_back ("overlap in " + describeComponent (parent, root) + ": " + describeComponent (*shown[i], root)
                                  + " and " + describeComponent (*shown[j], root));

    // What lies in an overhang the parent clips on purpose is clipped with it.
    for (auto* child : shown)
        walk (*child, root, allow, faults,
              insideAllowedOverhang || ! parent.getLocalBounds().contains (child->getBounds()));
}

double relativeLuminance (juce::Colour c)
{
    auto channel = [] (juce::uint8 v)
    {
        const double s = v / 255.0;
        // This is the sRGB linearisation: 255 gives 1.0, and 128 gives about 0.216.
        return s <= 0.03928 ? s / 12.92 : std::pow ((s + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white has luminance 1 and black has 0.
    return 0.2126 * channel (c.getRed()) + 0.7152 * channel (c.getGreen()) + 0.0722 * channel (c.getBlue());
}
} // namespace

juce::String componentClassName (const juce::Component& c)
{
    int status = 0;
    const char* mangled = typeid (c).name();
    // The demangled buffer is malloc'ed and freed through std::free. If demangling fails, the
    // mangled name is used. Nested classes read like "WriteSnd::PanelCover".
    std::unique_ptr<char, void (*) (void*)> readable (abi::__cxa_demangle (mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && readable != nullptr ? juce::String (readable.get()) : juce::String (mangled);
}

juce::String describeComponent (const juce::Component& c, const juce::Component& root)
{
    juce::String text = componentClassName (c);
    if (auto shown = shownText (c); shown.isNotEmpty())
        text << " \"" << shown << "\"";
    // The root is described by its own local bounds, since its parent's space is not the one
    // faults are reported in.
    const auto r = &c == &root ? c.getLocalBounds() : boundsIn (c, root);
    text << " at " << r.toString();
    return text;
}

bool isShownWithin (const juce::Component& c, const juce::Component& root)
{
    // If the loop reaches the top without meeting the root, c is not inside it and the result is
    // false.
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
    {
        if (! p->isVisible())
            return false;
        if (p == &root)
            return true;
    }
    return false;
}

std::vector<juce::String> findLayoutFaults (juce::Component& root, const LayoutAllowances& allowances)
{
    std::vector<juce::String> faults;
    walk (root, root, allowances, faults);
    return faults;
}

std::vector<juce::String> findFooterFaults (juce::Component& hub, juce::Component& footer, juce::Rectangle<int> expected,
                                            const std::function<bool (const juce::Component&)>& mayCoverFooter)
{
    std::vector<juce::String> faults;

    // Once the footer is hidden or misplaced, the checks below would mean nothing, so this is the
    // only fault returned.
    if (! footer.isVisible() || footer.getBounds() != expected)
    {
        faults.push_back ("footer not shown at " + expected.toString() + ": " + describeComponent (footer, hub)
                          + (footer.isVisible() ? "" : " (hidden)"));
        return faults;
    }

    // The child index is the z-order: later children are drawn in front of earlier ones.
    const int footerIndex = hub.getIndexOfChildComponent (&footer);

    for (int i = 0; i < hub.getNumChildComponents(); ++i)
    {
        auto* screen = hub.getChildComponent (i);
        if (screen == &footer || ! screen->isVisible() || ! screen->getBounds().intersects (expected))
            continue;
        if (mayCoverFooter && mayCoverFooter (*screen))
            continue;

        // In front of the footer: it covers it.
        if (i > footerIndex)
        {
            faults.push_back ("footer covered by " + describeComponent (*screen, hub));
            continue;
        }

        // Behind it: whatever it shows there is cut off by the footer.
        std::function<void (juce::Component&)> look = [&] (juce::Component& parent)
        {
            for (auto* child : parent.getChildren())
            {
                if (! child->isVisible() || child->getBounds().isEmpty())
                    continue;
                if (boundsIn (*child, hub).intersects (expected))
                {
                    // Only leaf components are reported; a container is searched for the controls
                    // under the footer place instead of being named itself.
                    if (child->getNumChildComponents() == 0)
                        faults.push_back ("under the footer: " + describeComponent (*child, hub));
                    else
                        look (*child);
                }
            }
        };
        look (*screen);
    }

    return faults;
}

double captionContrast (DovBut& b)
{
    auto* button = &b;
    // An empty button draws nothing, so it gets the highest ratio and passes any threshold.
    if (button->getWidth() <= 0 || button->getHeight() <= 0)
        return 21.0;

    auto render = [button]
    {
        juce::Image image (juce::Image::ARGB, button->getWidth(), button->getHeight(), true);
        juce::Graphics g (image);
        // A fixed dark backdrop goes under both renders, so the transparent parts of the face
        // compare against the same colour.
        g.fillAll (juce::Colour (0xff191919));
        button->paintEntireComponent (g, false);
        return image;
    };

    const auto caption = button->getCaption();
    const auto withCaption = render();
    // The button is changed during the call: its caption is cleared for the second render and put
    // back right after.
    button->setText ({});
    const auto face = render();
    button->setText (caption);

    // The caption's pixels are those the caption changed; its colour is the
    // one of them that stands out most from the face beneath.
    double faceR = 0, faceG = 0, faceB = 0;
    int count = 0;
    juce::Colour strongest;
    int strongestDistance = -1;

    for (int y = 0; y < face.getHeight(); ++y)
        for (int x = 0; x < face.getWidth(); ++x)
        {
            const auto a = withCaption.getPixelAt (x, y), f = face.getPixelAt (x, y);
            // This is a Manhattan distance over RGB; alpha is ignored. Pixels the caption leaves
            // untouched are 0 and are skipped.
            const int distance = std::abs (a.getRed() - f.getRed()) + std::abs (a.getGreen() - f.getGreen()) + std::abs (a.getBlue() - f.getBlue());
            if (distance == 0)
                continue;

            // Only pixels under the caption add to the face average, so the face elsewhere does
            // not dilute it.
            faceR += f.getRed();
            faceG += f.getGreen();
            faceB += f.getBlue();
            ++count;

            if (distance > strongestDistance)
            {
                strongestDistance = distance;
                strongest = a;
            }
        }

    if (count == 0)
        return 21.0;

    // The mean is truncated to whole channel values.
    const juce::Colour meanFace ((juce::uint8) (faceR / count), (juce::uint8) (faceG / count), (juce::uint8) (faceB / count));
    const double l1 = relativeLuminance (strongest), l2 = relativeLuminance (meanFace);
    // White against black gives (1 + 0.05) / (0 + 0.05) = 21, and equal colours give 1, so the
    // result lies between 1 and 21.
    return (juce::jmax (l1, l2) + 0.05) / (juce::jmin (l1, l2) + 0.05);
}
} // namespace testsupport
