#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/EventWord.h"

#include <functional>
#include <memory>

class DovBut;
class MidiCntrState;
class TavCont;

/** What the setup edit screen needs of the arpeggiator editor it opens as its
    ARP page: the host component that covers the screen, its panel's EXIT
    button, change broadcaster, event list and popup control, and the reload
    from a zone's main segment. The arpeggiator editor provides one of these
    through SetupEdit::makeArpHost; until it does, the ARP tab opens nothing.

    The screen sets the engine's arpeggiator target (13, zone) before it asks
    for a host; the host requests its own data. The screen deletes the host
    only after the notification in progress has returned. */
class ArpPageHost
{
public:
    virtual ~ArpPageHost() = default;

    virtual juce::Component& getHostComponent() = 0;

    /** The screen passes (1.0, 0, 0, its own width, its own height). */
    virtual void setScreenBounds (float scale, int x, int y, int w, int h) = 0;

    /** The panel's EXIT button (id 1111); the screen listens to it. */
    virtual DovBut& getExitButton() = 0;

    /** The panel's broadcaster, its event list (18 and 19 words) and the
        control that asked for the value popup last. */
    virtual juce::ChangeBroadcaster& getPanelBroadcaster() = 0;
    virtual EventList& getPanelEvents() = 0;
    virtual TavCont* getPanelPopupControl() = 0;

    /** Reloads the panel from a zone's main segment, sending nothing. */
    virtual void loadArpSegment (const juce::MemoryBlock& segment) = 0;
};

using ArpHostFactory = std::function<std::unique_ptr<ArpPageHost> (MidiCntrState&)>;
