// Zone duplicate and zone delete: confirmation, the command to the
// instrument, the wait while it works, then the same change locally and the
// changed zones fetched back.
#include "MIDI_Engine/MidiCntrState.h"
#include "object_model/ObjMultiClass.h"
#include "setup_editor/SetupEdit.h"

namespace
{
constexpr int duplicateBox = 29, deleteBox = 27, receivingBox = 28, refusedBox = 26;
constexpr int zoneCommand = 4, duplicateOperation = 9, deleteOperation = 10;
constexpr int duplicateWaitMs = 2000, deleteWaitMs = 1200, receivingWaitMs = 500, refusedShowMs = 1500;
constexpr int fewestZones = 4;
} // namespace

void SetupEdit::openZoneBox (int buttonId)
{
    // One operation at a time; a running fetch is not interrupted.
    if (messageBox != nullptr || progressBox != nullptr)
        return;

    const auto refusal = zoneRefusal (buttonId, multi().getZoneCount());

    if (refusal.isNotEmpty())
        showZoneBox (refusedBox, refusal);
    else if (! engine->isOutputOpen())
        showNotice (offLineRefusal (buttonId));
    else if (buttonId == duplicateId)
        showZoneBox (duplicateBox, "Duplicate Zone " + juce::String (currentZone + 1) + "  ?");
    else
        showZoneBox (deleteBox, "Delete Zone " + juce::String (currentZone + 1) + " ?");
}

juce::String SetupEdit::zoneRefusal (int buttonId, int count) const
{
    const auto zone = juce::String (currentZone + 1);

    if (buttonId == duplicateId && count >= maxZones)
        return "Zone " + zone + " cannot be duplicated: the setup has " + juce::String (count) + " zones.";

    if (buttonId != duplicateId && count <= fewestZones)
        return "Zone " + zone + " cannot be deleted: the setup has " + juce::String (count) + " zones.";

    return {};
}

juce::String SetupEdit::offLineRefusal (int buttonId) const
{
    // The instrument does the change and the setup here follows it: with
    // nothing to tell, nothing changes.
    return MidiCntrState::notConnectedNotice() + "\nZone " + juce::String (currentZone + 1)
           + (buttonId == duplicateId ? " was not duplicated." : " was not deleted.");
}

void SetupEdit::showZoneBox (int boxId, const juce::String& text)
{
    messageBox = std::make_unique<Message_Box> (text, boxId, 0, 0, getWidth(), getHeight());
    addAndMakeVisible (*messageBox);
    messageBox->addListener (this);
    keepBoxesOnTop();

    if (boxId == refusedBox)
        messageBox->hideButtonsAndStartTimer (refusedShowMs);
}

void SetupEdit::showNotice (const juce::String& text)
{
    if (messageBox == nullptr)
    {
        messageBox = std::make_unique<Message_Box> (text, noticeBoxId, 0, 0, getWidth(), getHeight());
        addAndMakeVisible (*messageBox);
        messageBox->addListener (this);
    }

    messageBox->boxId = noticeBoxId;
    messageBox->setText (text);
    messageBox->showOkOnly();
    keepBoxesOnTop();
}

void SetupEdit::msgBoxOk (Message_Box* box, int boxId)
{
    if (box != messageBox.get())
        return;

    if (boxId != duplicateBox && boxId != deleteBox)
    {
        closeMessageBox();
        return;
    }

    // Whether the buffer can follow is decided here, before the instrument
    // is told: the count may change while the confirmation was up.
    const int button = boxId == duplicateBox ? duplicateId : deleteZoneId;
    zoneCountAtCommand = multi().getZoneCount();

    if (const auto refusal = zoneRefusal (button, zoneCountAtCommand); refusal.isNotEmpty())
    {
        box->boxId = refusedBox;
        box->setText (refusal);
        box->hideButtonsAndStartTimer (refusedShowMs);
        return;
    }

    // The port may have closed while the confirmation was up.
    if (! engine->isOutputOpen())
    {
        showNotice (offLineRefusal (button));
        return;
    }

    if (boxId == duplicateBox)
    {
        box->setText ("Duplicating...");
        engine->sendCommandControllers (0, zoneCommand, 0, duplicateOperation, currentZone, 0, 0);
        box->hideButtonsAndStartTimer (duplicateWaitMs);
    }
    else
    {
        box->setText ("Deleting...");
        box->hideButtonsAndStartTimer (deleteWaitMs);
        engine->sendCommandControllers (0, zoneCommand, 0, deleteOperation, currentZone, 0, 0);
    }
}

void SetupEdit::msgBoxCancel (Message_Box* box, int)
{
    if (box == messageBox.get())
        closeMessageBox();
}

void SetupEdit::msgBoxTimedOut (Message_Box* box, int boxId)
{
    if (box != messageBox.get())
        return;

    if (boxId == duplicateBox)
        duplicateTimedOut();
    else if (boxId == deleteBox)
        deleteTimedOut();
    else
        closeMessageBox();
}

void SetupEdit::duplicateTimedOut()
{
    // The instrument was told to duplicate; the buffer does the same once,
    // unless the instrument's own count came back during the wait. Either
    // way the new zone is fetched, so both end alike.
    const int n = zoneCountAtCommand;

    if (multi().getZoneCount() == n)
        multi().duplicateZone (currentZone);

    refreshZoneButtons (multi().getZoneCount(), currentZone);
    engine->requestEditCommon();
    engine->requestZoneImage (n);

    messageBox->boxId = receivingBox;
    messageBox->setText ("Receiving...");
    messageBox->hideButtonsAndStartTimer (receivingWaitMs);
}

void SetupEdit::deleteTimedOut()
{
    closeMessageBox();

    // As for a duplicate: the buffer deletes once, unless the instrument's
    // count came back during the wait; the zones from the deleted position
    // on moved either way, so they are fetched again.
    if (multi().getZoneCount() == zoneCountAtCommand)
        multi().deleteZone (currentZone);
    else
        engine->requestEditZones(); // the per-zone arrays moved with the zones

    const int count = multi().getZoneCount();
    const int deleted = currentZone;
    engine->requestEditCommon();

    // The last zone went: the new last one is shown, and lit, at once rather
    // than once (or if ever) the instrument's count comes back.
    if (deleted >= getZoneCount())
        selectZone (deleted);
    else
        refreshZoneButtons (count, currentZone);

    showProgressBox (deleted, juce::jmax (0, count - deleted));
}

void SetupEdit::closeMessageBox()
{
    if (messageBox == nullptr)
        return;

    messageBox->removeListener (this);
    auto* box = messageBox.get();
    retire (std::shared_ptr<void> (std::move (messageBox)), *box);
}
