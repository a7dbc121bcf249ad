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

    const int count = multi().getZoneCount();
    const auto zone = juce::String (currentZone + 1);

    if (buttonId == duplicateId)
    {
        if (count >= maxZones)
            showZoneBox (refusedBox, "Zone " + zone + " cannot be duplicated: the setup has " + juce::String (count) + " zones.");
        else
            showZoneBox (duplicateBox, "Duplicate Zone " + zone + "  ?");
    }
    else
    {
        if (count <= fewestZones)
            showZoneBox (refusedBox, "Zone " + zone + " cannot be deleted: the setup has " + juce::String (count) + " zones.");
        else
            showZoneBox (deleteBox, "Delete Zone " + zone + " ?");
    }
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

    if (boxId == duplicateBox)
    {
        box->setText ("Duplicating...");
        engine->sendCommandControllers (0, zoneCommand, 0, duplicateOperation, currentZone, 0, 0);
        box->hideButtonsAndStartTimer (duplicateWaitMs);
    }
    else if (boxId == deleteBox)
    {
        box->setText ("Deleting...");
        box->hideButtonsAndStartTimer (deleteWaitMs);
        engine->sendCommandControllers (0, zoneCommand, 0, deleteOperation, currentZone, 0, 0);
    }
    else
    {
        closeMessageBox();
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
    const int n = multi().getZoneCount();
    multi().duplicateZone (currentZone);

    if (multi().getZoneCount() != n + 1)
    {
        // The buffer filled up meanwhile: say so, rather than fetch a zone
        // that was not made.
        messageBox->boxId = refusedBox;
        messageBox->setText ("Zone " + juce::String (currentZone + 1) + " was not duplicated: the setup has "
                             + juce::String (n) + " zones.");
        messageBox->hideButtonsAndStartTimer (refusedShowMs);
        return;
    }

    refreshZoneButtons (n + 1, currentZone);
    engine->requestEditCommon();
    engine->requestZoneImage (n);

    messageBox->boxId = receivingBox;
    messageBox->setText ("Receiving...");
    messageBox->hideButtonsAndStartTimer (receivingWaitMs);
}

void SetupEdit::deleteTimedOut()
{
    closeMessageBox();

    const int n = multi().getZoneCount();
    multi().deleteZone (currentZone);

    if (multi().getZoneCount() != n - 1)
        return;

    refreshZoneButtons (n - 1, currentZone);
    engine->requestEditCommon();

    // The zones from the deleted position on moved: fetch them again.
    showProgressBox (currentZone, n - 1 - currentZone);
}

void SetupEdit::closeMessageBox()
{
    if (messageBox == nullptr)
        return;

    messageBox->removeListener (this);
    auto* box = messageBox.get();
    retire (std::shared_ptr<void> (std::move (messageBox)), *box);
}
