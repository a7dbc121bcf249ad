#include "Main_Class/SaveGuard.h"

SaveGuard::SaveGuard (juce::Component& parentToUse) : parent (parentToUse)
{
    parent.addComponentListener (this);
}

SaveGuard::~SaveGuard()
{
    parent.removeComponentListener (this);

    for (auto* shown : { box.get(), noticeBox.get() })
        if (shown != nullptr)
            shown->removeListener (this);
}

bool SaveGuard::isAsking() const noexcept
{
    return box != nullptr && box->isVisible();
}

void SaveGuard::saveThen (SaveFunction save, std::function<void()> proceed, std::function<void()> abandon,
                          const juce::String& giveUpText)
{
    saveThen (std::move (save), std::move (proceed), std::move (abandon),
              [giveUpText] (const juce::StringArray&) { return giveUpText; });
}

void SaveGuard::saveThen (SaveFunction save, std::function<void()> proceed, std::function<void()> abandon,
                          GiveUpText giveUpText)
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
    giveUp = std::move (giveUpText);
    ask (failed);
}

void SaveGuard::tell (const juce::String& text)
{
    if (noticeBox == nullptr)
        noticeBox = makeBox (text, noticeBoxId);
    else
        noticeBox->setText (text);

    noticeBox->showOkOnly();
    raise (*noticeBox);

    // A question about a save stays above a notice.
    if (isAsking())
        raise (*box);
}

std::unique_ptr<Message_Box> SaveGuard::makeBox (const juce::String& text, int id)
{
    auto made = std::make_unique<Message_Box> (text, id, 0, 0, parent.getWidth(), parent.getHeight());
    made->addListener (this);
    parent.addChildComponent (*made);
    return made;
}

void SaveGuard::raise (Message_Box& shown)
{
    shown.setBounds (parent.getLocalBounds());
    shown.setAlwaysOnTop (true);
    shown.setVisible (true);
    shown.toFront (false);

    // A box in a window behind others is never answered: the window comes
    // in front (and is restored when minimised).
    if (auto* window = parent.getTopLevelComponent(); window != nullptr && window->isOnDesktop())
    {
        if (auto* peer = window->getPeer(); peer != nullptr && peer->isMinimised())
            peer->setMinimised (false);

        window->toFront (true);
    }
}

void SaveGuard::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (! wasResized)
        return;

    // A box shown while the window changes size keeps covering it, laid out
    // for the new size, and over the screens the parent has just brought up
    // again at theirs; a question stays above a notice.
    for (auto* shown : { noticeBox.get(), box.get() })
    {
        if (shown != nullptr && shown->isVisible())
        {
            shown->setBounds (parent.getLocalBounds());
            shown->toFront (false);
        }
    }
}

void SaveGuard::ask (const juce::StringArray& failed)
{
    const auto giveUpText = giveUp != nullptr ? giveUp (failed) : juce::String();
    const auto text = "Could not save " + failed.joinIntoString (", ") + ".  OK: try again.  CANCEL: " + giveUpText + ".";

    if (box == nullptr)
        box = makeBox (text, boxId);
    else
        box->setText (text);

    raise (*box);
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

void SaveGuard::msgBoxOk (Message_Box* answered, int)
{
    // The boxes stay (hidden) until the guard goes: this is their own callback.
    if (answered == noticeBox.get())
    {
        noticeBox->setVisible (false);
        return;
    }

    box->setVisible (false);
    const auto failed = pendingSave != nullptr ? pendingSave() : juce::StringArray();

    if (! failed.isEmpty())
    {
        ask (failed);
        return;
    }

    finish (false);
}

void SaveGuard::msgBoxCancel (Message_Box* answered, int)
{
    if (answered == noticeBox.get())
    {
        noticeBox->setVisible (false);
        return;
    }

    box->setVisible (false);
    finish (true);
}
