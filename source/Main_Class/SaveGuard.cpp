#include "Main_Class/SaveGuard.h"

SaveGuard::SaveGuard (juce::Component& parentToUse) : parent (parentToUse) {}

SaveGuard::~SaveGuard()
{
    if (box != nullptr)
        box->removeListener (this);
}

bool SaveGuard::isAsking() const noexcept
{
    return box != nullptr && box->isVisible();
}

void SaveGuard::saveThen (SaveFunction save, std::function<void()> proceed, std::function<void()> abandon,
                          const juce::String& giveUpText)
{
    if (isAsking())
        return;

    const auto failed = save != nullptr ? save() : juce::StringArray();

    if (failed.isEmpty())
    {
        if (proceed != nullptr)
            proceed();

        return;
    }

    pendingSave = std::move (save);
    pendingProceed = std::move (proceed);
    pendingAbandon = std::move (abandon);
    giveUp = giveUpText;
    ask (failed);
}

void SaveGuard::ask (const juce::StringArray& failed)
{
    const auto text = "Could not save " + failed.joinIntoString (", ") + ".  OK: try again.  CANCEL: " + giveUp + ".";

    if (box == nullptr)
    {
        box = std::make_unique<Message_Box> (text, boxId, 0, 0, parent.getWidth(), parent.getHeight());
        box->addListener (this);
        parent.addChildComponent (*box);
    }
    else
    {
        box->setText (text);
    }

    box->setBounds (parent.getLocalBounds());
    box->setAlwaysOnTop (true);
    box->setVisible (true);
    box->toFront (false);
}

void SaveGuard::finish (bool abandoned)
{
    // Taken first: what they run may start another save.
    auto proceed = std::move (pendingProceed);
    auto abandon = std::move (pendingAbandon);
    pendingSave = nullptr;
    pendingProceed = nullptr;
    pendingAbandon = nullptr;

    if (abandoned && abandon != nullptr)
        abandon();

    if (proceed != nullptr)
        proceed();
}

void SaveGuard::msgBoxOk (Message_Box*, int)
{
    // The box stays (hidden) until the guard goes: this is its own callback.
    box->setVisible (false);
    const auto failed = pendingSave != nullptr ? pendingSave() : juce::StringArray();

    if (! failed.isEmpty())
    {
        ask (failed);
        return;
    }

    finish (false);
}

void SaveGuard::msgBoxCancel (Message_Box*, int)
{
    box->setVisible (false);
    finish (true);
}
