// The ARP page: the arpeggiator editor over the whole setup edit screen, for
// the current zone.
#include "MIDI_Engine/MidiCntrState.h"
#include "setup_editor/SetupEdit.h"

namespace
{
constexpr int arpSetupZoneTarget = 13;
}

void SetupEdit::openArpEditor (int zone)
{
    engine->arpTargetKind = (juce::uint8) arpSetupZoneTarget;
    engine->arpTargetIndex = (juce::uint8) zone;

    if (! makeArpHost)
        return;

    arpHost = makeArpHost (*engine);

    if (arpHost == nullptr)
        return;

    auto& host = arpHost->getHostComponent();
    addChildComponent (host);
    arpHost->getExitButton().addListener (this);
    arpHost->getPanelBroadcaster().addChangeListener (this);
    arpHost->setScreenBounds (1.0f, 0, 0, getWidth(), getHeight());
    host.setVisible (true);
    getExitButton()->setVisible (false);
}

void SetupEdit::closeArpEditor()
{
    if (arpHost == nullptr)
        return;

    arpHost->getPanelBroadcaster().removeChangeListener (this);
    auto& host = arpHost->getHostComponent();
    retire (std::shared_ptr<void> (std::move (arpHost)), host);
    getExitButton()->setVisible (true);
}

void SetupEdit::arpExitClicked()
{
    getExitButton()->setVisible (true);

    // The host and its EXIT button are still delivering this click: the
    // ZONE page (which closes the host) follows once it has returned.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<SetupEdit> (this)]
                                     {
                                         if (safe != nullptr && safe->pageType == arpPage)
                                             safe->createPage (safe->currentZone, zonePage);
                                     });
}
