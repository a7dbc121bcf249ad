#pragma once

#include "widgets/Message_Box.h"

#include <functional>

/** Runs a save before a step that would lose what was not written (quitting,
    leaving a save behind). When something could not be written the user is
    told in a message box over the parent: OK tries the save again, CANCEL
    goes on without it and the change is lost. Never only logged.
    Message thread only. */
class SaveGuard : private MSGBListener,
                  private juce::ComponentListener
{
public:
    /** Saves; returns what could not be written (file names), empty when all was. */
    using SaveFunction = std::function<juce::StringArray()>;

    explicit SaveGuard (juce::Component& parent);
    ~SaveGuard() override;

    /** What CANCEL does, in words, for the files that could not be written. */
    using GiveUpText = std::function<juce::String (const juce::StringArray& failed)>;

    /** Saves, then proceeds. After a failure it asks first: proceed runs once
        a retry has written everything, or after abandon when the user gives
        the change up ("CANCEL: " + giveUpText). A request made while the box
        asks is ignored. */
    void saveThen (SaveFunction save, std::function<void()> proceed, std::function<void()> abandon,
                   const juce::String& giveUpText);
    void saveThen (SaveFunction save, std::function<void()> proceed, std::function<void()> abandon,
                   GiveUpText giveUpText);

    /** Tells the user something about the files in a box of its own over the
        parent, with OK alone, which closes it. */
    void tell (const juce::String& text);

    bool isAsking() const noexcept;
    Message_Box* getMessageBox() const noexcept { return box.get(); }
    Message_Box* getNoticeBox() const noexcept { return noticeBox.get(); }

    static constexpr int boxId = 5101;
    static constexpr int noticeBoxId = 5102;

private:
    void ask (const juce::StringArray& failed);
    std::unique_ptr<Message_Box> makeBox (const juce::String& text, int id);
    void raise (Message_Box& shown);
    void finish (bool abandoned);
    void msgBoxOk (Message_Box*, int) override;
    void msgBoxCancel (Message_Box*, int) override;
    void msgBoxTimedOut (Message_Box*, int) override {}
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    juce::Component& parent;
    std::unique_ptr<Message_Box> box, noticeBox;
    SaveFunction pendingSave;
    std::function<void()> pendingProceed, pendingAbandon;
    GiveUpText giveUp;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaveGuard)
};
