#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class DovBut;

namespace testsupport
{
/** What a screen's layout may do that the check would otherwise call a fault. */
struct LayoutAllowances
{
    /** Two visible siblings that are meant to lie one over the other. */
    std::function<bool (const juce::Component&, const juce::Component&)> mayOverlap;

    /** A visible component that is meant to reach past its parent's edge
        (the parent clips it on purpose). */
    std::function<bool (const juce::Component&)> mayLeaveParent;
};

/** The class of a component, readable ("DovBut", "Setp_Mix"). */
juce::String componentClassName (const juce::Component& c);

/** Class, caption or text, and bounds in the root's coordinates: enough to
    find the component on the screen's picture. */
juce::String describeComponent (const juce::Component& c, const juce::Component& root);

/** Whether the component and all its parents up to the root are visible. */
bool isShownWithin (const juce::Component& c, const juce::Component& root);

/** The faults of everything shown inside the root:
    - a visible component that does not lie wholly inside its parent, or
      inside the root;
    - two visible siblings that overlap;
    - a button's caption or a label's text wider than the component draws
      it (they cut without an ellipsis).
    Components with empty bounds draw nothing and are passed over. */
std::vector<juce::String> findLayoutFaults (juce::Component& root, const LayoutAllowances& allowances);

/** The faults of the footer: it must be shown at its place along the bottom
    edge, with nothing drawn over it and no control of another screen
    reaching into it (the footer would hide that control's foot). */
std::vector<juce::String> findFooterFaults (juce::Component& hub, juce::Component& footer, juce::Rectangle<int> expectedBounds,
                                            const std::function<bool (const juce::Component&)>& mayCoverFooter);

/** How well the button's caption reads against the face it is drawn on, as
    it is now (lit or not): the contrast ratio (1 to 21, as for the web's
    text) between the caption's colour and the mean colour of the face under
    the caption. The caption's pixels are found by painting the button with
    and without it. */
double captionContrast (DovBut& button);
} // namespace testsupport
