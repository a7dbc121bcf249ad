#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/EventWord.h"
#include "widgets/TavCont.h"

#include <functional>

class MidiCntrState;

/** One page of the setup edit screen, as the screen drives it.

    The screen builds a page for its tab (SetupEdit::makePage: one case per
    page class), places it with setScreenBounds, makes it visible, loads it,
    listens to it and asks the instrument for what the page shows; the page
    type decides the load and the requests (SetupEdit::openPage and
    requestPageData): setZone (zone) for the zone-bound pages (ZONE, WHEEL,
    SLIDER, SWITCH, SW PEDAL, CC PEDAL, PRESSURE, KNOB, KEYS, pads, riff) and a
    request of the zone's image; reloadControls for COMMON and MULTI FX;
    setZone (0) for RIBBON; reloadZones for MIX. Selecting a zone calls setZone again on a
    zone-bound page. When answers are stored the screen calls the hooks below
    on whatever page is open; a page overrides only those it has a use for,
    the others do nothing. A zone-bound page only ever sees the current zone.

    A page tells the screen about value-popup (19) and pick (18) requests of
    its controls by copying the control's word into `events`, remembering the
    control that asked for the popup and broadcasting; relayControlEvents does
    that walk from the page's changeListenerCallback. Value changes (17) stay
    inside the page: the control has already sent them. The screen deletes a
    page at any time outside the page's own callbacks. */
class SetupPage : public juce::Component,
                  public juce::ChangeListener,
                  public juce::ChangeBroadcaster
{
public:
    explicit SetupPage (MidiCntrState* engineToUse);
    ~SetupPage() override;

    /** The screen passes (1.0, 110, 160, 840, 500); the scale is not used. */
    virtual void setScreenBounds (float scale, int x, int y, int w, int h);

    // Loads, and the hooks of the update codes (see SetupEdit::handleUpdateCode).
    /** Shows zone 0..15 of the setup edit buffer. */
    virtual void setZone (int zone) { juce::ignoreUnused (zone); }
    virtual void reloadControls() {}
    /** Code 17: the per-zone arrays arrived (the zone page's Output row). */
    virtual void reloadFXChannel() {}
    /** Code 100 + zone: the current zone's controller table arrived (after
        setZone (zone) on a zone-bound page). */
    virtual void reloadSinglePad (int zone) { juce::ignoreUnused (zone); }
    virtual void refreshControllerRows (int zone) { juce::ignoreUnused (zone); }
    /** Codes 0..15: a zone image arrived (the mix page; also on opening). */
    virtual void reloadZones() {}
    /** The ribbon's section layout, after the common part or zone 0 arrived
        (code 16 also asks for zone 0's image). */
    virtual void applySections() {}

    /** Whether the screen passes this page's pick requests (18) on. */
    virtual bool relaysPickRequests() const { return false; }

    /** The control whose request the page relayed last; null if it is gone. */
    TavCont* getPopupControl() const noexcept { return popupControl.getComponent(); }

    static constexpr int pickKind = 18;

    EventList events;

protected:
    /** Walks a control's event words in order: a 19, or an 18, goes into the
        page's list, the control becomes the popup control, the page
        broadcasts and the walk stops (true; a 19 also makes the control the
        popup control); each 17 on the way calls
        onValueChanged. The control's list is empty afterwards. */
    bool relayControlEvents (TavCont& control, const std::function<void()>& onValueChanged = {});

    void setPopupControl (TavCont* control) noexcept { popupControl = control; }

    /** The textured backdrop every page paints first. */
    void paintPageBackground (juce::Graphics& g);

    MidiCntrState* const engine;

private:
    juce::Component::SafePointer<TavCont> popupControl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SetupPage)
};
