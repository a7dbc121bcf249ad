#include "transfer/WriteSnd.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "object_model/ProgramLayout.h"
#include "object_model/SeptetPacking.h"
#include "parameter_display/ParDes.h"
#include "transfer/FIFO_Class.h"

#include <cstring>

namespace
{
constexpr int writeId = 1111, cancelId = 1113, renameId = 502, mainCategoryId = 503, subCategoryId = 505;
constexpr int gridWidth = 274, gridHeight = 612;
constexpr int displayHeight = 48;
constexpr int writeButtonWidth = 80;
constexpr int panelMargin = 50, dialogPanelHeight = 690;
constexpr int writeNameLength = RenameCnt::maxNameLength;
constexpr juce::uint32 statusColour = 0xffff7a5c;
constexpr int programCategoryByte = 30, programSubCategoryByte = 31;

/** How the instrument's Info reply shows a name byte. */
juce::juce_wchar infoCharacter (int code) noexcept
{
    return (juce::juce_wchar) (code < 20 || code > 127 ? ' ' : code);
}
} // namespace

WriteSnd::WriteSnd (MidiCntrState* engineToUse, int context, int objectNumber, int channelIndex)
    : engine (*engineToUse),
      objectContext (context),
      channel (juce::jlimit (0, 15, channelIndex))
{
    auto addButton = [this] (const char* caption, int id)
    {
        auto* b = buttons.add (new DovBut (caption, id, 7, false, 12.0f, 20));
        addChildComponent (b);
        return b;
    };

    addButton ("WRITE", writeId);
    addButton ("CANCEL", cancelId);
    addButton ("RENAME", renameId);

    display = std::make_unique<LCD_Comp> (-1, 216, displayHeight);
    addChildComponent (display.get());

    if (isProgram())
    {
        addButton ("Main  Category", mainCategoryId);
        addButton ("Sub  Category", subCategoryId);
    }
    else
    {
        objectNumber = engine.model.currentSetupNumber;
    }

    grid = std::make_unique<DovGrid> (bank());
    addChildComponent (grid.get());

    if (auto* b = bank())
        display->setDisplay (objectNumber, b->readCategoryByte (objectNumber), b->readSubCategoryByte (objectNumber),
                             b->getObjectName (objectNumber), b->getObjectCategoryName (objectNumber), {}, {});

    display->setPositionAndScale (0, 0, 1.0f);
    display->setVisible (true);
    display->addChangeListener (this);

    grid->setColumnWidths ({ 50, 180, 0, 0 });
    grid->setRowLayout (128, 34, 2);
    grid->setColourScheme (0);
    grid->setGridBounds (0, displayHeight + 48, gridWidth, gridHeight);
    grid->listObjects (0, 0);
    grid->setVisible (true);
    grid->addChangeListener (this);

    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setButtonBounds (474, 354 - 50 * i, 80, 36);

    buttons[2]->setButtonBounds (-136, 118, 76, 36);

    if (isProgram())
    {
        buttons[3]->setButtonBounds (-26, 118, 106, 36);
        buttons[4]->setButtonBounds (-26, 158, 106, 36);
    }

    for (auto* b : buttons)
    {
        b->textColour = 0xffffffff;
        b->hasLed = false;
        b->noPressedLook = true;
        b->setVisible (true);
        b->addListener (this);
    }

    showSubCategoryButton();

    keyPad = std::make_unique<KeyPad>();
    addChildComponent (keyPad.get());
    keyPad->addChangeListener (this);

    grid->setObjectType (objectContext, channel);
    grid->listObjects (1, 100);

    infoPanel = std::make_unique<InfoDescClass> (isProgram() ? InfoDescClass::programKind : InfoDescClass::setupKind,
                                                 false, true, &engine);
    infoPanel->backgroundColour = 0xff222222;
    infoPanel->setChannel (channel);
    addAndMakeVisible (infoPanel.get());
    infoPanel->addListener (this);

    // The program written is the dialog's channel's, so its info follows that
    // channel (not whichever channel is current when a reply comes).
    if (isProgram())
        engine.model.programEdits[channel]->addUpdateListener (this);
    else
        engine.model.multiEdit->addChangeListener (this);
}

WriteSnd::~WriteSnd()
{
    stopTimer();

    if (isProgram())
        engine.model.programEdits[channel]->removeUpdateListener (this);
    else
        engine.model.multiEdit->removeChangeListener (this);

    closeTransfer();
    retired.clear();
    renamePanel = nullptr;
    buttons.clear();
    infoPanel = nullptr;
    keyPad = nullptr;
    grid = nullptr;
    display = nullptr;
}

ObjectBank* WriteSnd::bank() const
{
    return engine.model.getBankOfType (objectTypeCode());
}

int WriteSnd::getDestination() const noexcept
{
    return display->number;
}

//==============================================================================
void WriteSnd::showScreen (int x, int y, int w, int h, int newMode)
{
    setBounds (x, y, w, h);
    mode = newMode;

    const int c = (w - (writeButtonWidth + gridWidth + 100)) / 2;

    for (auto* b : buttons)
        b->moveBy (c, 110);

    display->setPositionAndScale (c - 150, displayTop, 1.0f);
    grid->moveBy (c + 160, -8);

    selectFirstFreeUserNumber();

    infoPanel->setPanelBounds (display->getX() - 52, display->getY() + 200, 320, 100);

    if (isProgram())
        engine.requestChannelProgram (channel);
    else
        engine.requestEditMultiInfo();

    setVisible (true);
    setAlwaysOnTop (false);
    setAlwaysOnTop (true);
}

void WriteSnd::selectFirstFreeUserNumber()
{
    int n = firstUserNumber;

    if (auto* b = bank())
    {
        for (int candidate = firstUserNumber; candidate <= lastUserNumber; ++candidate)
        {
            if (! b->isValid (candidate))
            {
                n = candidate;
                break;
            }
        }
    }

    grid->selectId (n, true);
    display->setNumber (n);
}

void WriteSnd::handleGridEvent (juce::int64 word)
{
    const auto w = (EventWord) word;
    const int kind = EventWords::eventKind (w);
    const int number = (int) (juce::uint16) EventWords::eventValue (w);

    // Only user numbers: the instrument's ROM objects, and the grid's "none"
    // (0), are never a destination.
    if ((kind == 7 || kind == 14) && number >= firstUserNumber && number <= lastUserNumber)
        display->setNumber (number);
}

//==============================================================================
void WriteSnd::openRenamePanel (const juce::String& name)
{
    // A second panel over the first would leave the first one dead on screen.
    if (renamePanelOpen)
        return;

    // Names are held padded with blanks; the box gets the name as it reads,
    // so that what is typed at its end fits (WRITE pads it again).
    renameText = name.substring (0, writeNameLength).trimCharactersAtEnd (" ");
    renamePanel = std::make_unique<RenameCnt> (display->getX(), display->getY() + 10, renameText);
    addAndMakeVisible (renamePanel.get());

    for (auto* b : { renamePanel->okButton, renamePanel->cancelButton, renamePanel->keyboardButton })
        b->addListener (this);

    renamePanelOpen = true;
    focusRenameEditor();
}

void WriteSnd::focusRenameEditor()
{
    // What the user types goes to the name from the start, and again after a
    // click on the panel's Keyboard or a key of the key pad, which take the
    // focus when pressed.
    if (renamePanel != nullptr)
        renamePanel->editor->grabKeyboardFocus();
}

void WriteSnd::applyName (const juce::String& text)
{
    display->setName (text);
}

void WriteSnd::closeRenamePanel()
{
    keyPad->setVisible (false);
    renamePanelOpen = false;

    if (renamePanel != nullptr)
    {
        renamePanel->setVisible (false);
        disposeLater (std::move (renamePanel));
    }
}

void WriteSnd::toggleKeyPad()
{
    if (renamePanel == nullptr)
        return;

    if (keyPad->isVisible())
    {
        keyPad->setVisible (false);
        return;
    }

    // Under the panel, clear of its text field and of its OK and Cancel; above
    // it when the dialog has no room below.
    const auto panel = renamePanel->getBounds();
    constexpr int padWidth = 440, padHeight = 100, gap = 4;
    const int x = juce::jlimit (0, juce::jmax (0, getWidth() - padWidth), panel.getX() + panel.getWidth() / 2 - 200);
    const bool roomBelow = panel.getBottom() + gap + padHeight <= getHeight();
    keyPad->setBounds (x, roomBelow ? panel.getBottom() + gap : panel.getY() - gap - padHeight, padWidth, padHeight);
    keyPad->storeText (renamePanel->editor->getText());
    keyPad->toFront (false);
    keyPad->setVisible (true);
}

void WriteSnd::handleKeyPadKey()
{
    // A key that arrives after the panel closed has no editor to go to.
    if (! renamePanelOpen || renamePanel == nullptr)
        return;

    auto& editor = *renamePanel->editor;
    const auto key = keyPad->lastKey;

    if (key == "Back")
    {
        const int caret = editor.getCaretPosition();

        if (caret > 0)
        {
            editor.setHighlightedRegion ({ caret - 1, caret });
            editor.insertTextAtCaret ({});
        }
    }
    else if (key == "Enter")
    {
        keyPad->setVisible (false);
        applyName (editor.getText());
        closeRenamePanel();
    }
    else if (key == "Cancel")
    {
        editor.setText (keyPad->savedText[0], false);
        keyPad->setVisible (false);
    }
    else if (key.length() == 1)
    {
        if (editor.getText().length() + 1 <= writeNameLength)
            editor.insertTextAtCaret (key);
    }
}

//==============================================================================
void WriteSnd::chooseMainCategory()
{
    if (! isProgram())
        return;

    const auto look = ParDes::makePopupLookAndFeel();
    const int category = grid->chooseCategoryFromMenu (look.get());

    // Only a named category: anything else is no category of the instrument.
    if (category < 1 || category >= ObjectBank::numProgramCategories)
        return;

    display->setCategoryAndLine (category, ObjectBank::getProgramCategoryName (category));
    chosenCategory = category;
    showSubCategoryButton();
    engine.sendParameterAddressDirect (channel, 1, 0, 0, 0, 0, category);
}

void WriteSnd::showSubCategoryButton()
{
    if (isProgram())
        buttons[4]->setVisible (ObjectBank::getProgramSubCategoryName (display->category, 1).isNotEmpty());
}

void WriteSnd::chooseSubCategory (int category)
{
    if (! isProgram())
        return;

    const auto look = ParDes::makePopupLookAndFeel();
    const int subCategory = grid->chooseSubCategoryFromMenu (category, look.get());

    if (subCategory < 1)
        return;

    display->setSubType (subCategory);
    chosenSubCategory = subCategory;
    engine.sendParameterAddressDirect (channel, 1, 0, 0, 0, 1, subCategory);
}

void WriteSnd::refreshInfo (int code)
{
    if (code == ObjMultiClass::codeDescription)
        infoPanel->readMultiInfo (engine.model.multiEdit->getDescription());
    else if (code == ObjProgramEditClass::infoSegmentCode)
        infoPanel->readProgramInfo (engine.model.programEdits[channel]->getInfoSegment());
}

//==============================================================================
void WriteSnd::writeObject()
{
    const int destination = display->number;

    if (destination < firstUserNumber || destination > lastUserNumber)
        return;

    if (mode == sendBankMode)
    {
        if (isProgram())
            engine.writeBankProgram (destination, channel);

        return;
    }

    // Nothing can reach the instrument, so nothing could be read back: said
    // at once, with nothing sent and nothing waited for.
    if (! engine.isOutputOpen())
    {
        setStatus ("WRITE FAILED: " + MidiCntrState::notConnectedNotice());
        return;
    }

    setStatus ({});
    writtenDestination = destination;
    writtenName = display->name;
    writtenBytes = editedObjectBytes();

    if (auto* b = bank())
        localBeforeWrite = b->copyObject (destination);

    if (isProgram())
    {
        engine.sendObjectNameWrite (2, destination, channel, 0, 0, writtenName);
    }
    else
    {
        engine.sendObjectNameWrite (11, destination, 0, 0, 0, writtenName);
        infoPanel->transmitInfo (destination);
    }

    readBackDeadline.start (*this, readBackDelayMs);
}

void WriteSnd::timerCallback()
{
    // The instrument needs its 200 ms to store; a timer can fire early.
    if (readBackDeadline.restartIfEarly (*this))
        return;

    stopTimer();
    startTransfer (true, objectTypeCode(), ProgBar::receiveDirection);
}

void WriteSnd::startTransfer (bool start, int objectType, int direction)
{
    if (! start)
    {
        closeTransfer();
        return;
    }

    if (progressForm == nullptr)
    {
        progressForm = std::make_unique<ProgBar> (engine, 300, 50);
        addChildComponent (progressForm.get());
    }

    // The flag goes up before the request leaves, so the reply cannot reach
    // the model instead of the mailbox.
    engine.transferRunning = true;
    ownsTransferFlag = true;
    progressForm->getCancelButton().addListener (this);
    progressForm->setFillSize (1, ProgBar::barHeight);
    progressForm->setupTransfer (objectType, direction, 1, 1);
    progressForm->startReadBack (objectType, writtenDestination);
}

void WriteSnd::closeTransfer()
{
    if (ownsTransferFlag)
    {
        engine.transferRunning = false;
        ownsTransferFlag = false;
    }

    if (progressForm != nullptr)
    {
        progressForm->cancelTransfer();
        disposeLater (std::move (progressForm));
    }
}

void WriteSnd::readBackEnded()
{
    const auto& sequence = progressForm->getSequence();
    auto* b = bank();

    if (sequence.getNumStored() == 1 && readBackCarriesWrittenName() && readBackHoldsWrittenBytes())
    {
        closeTransfer();
        postEvent (26, objectContext, 0, 0, writtenDestination);
        return;
    }

    if (sequence.getNumStored() == 1 && b != nullptr)
    {
        // What came back is not this write (the instrument kept its old
        // object): the user's local object goes back in place.
        if (localBeforeWrite.isEmpty())
            b->removeObject (writtenDestination);
        else
            b->storeObject (writtenDestination, localBeforeWrite, {});

        setStatus ("WRITE FAILED: the instrument did not store ID# " + juce::String (writtenDestination));
    }
    else if (sequence.hasTimedOut())
    {
        setStatus ("WRITE FAILED: " + ProgBar::noAnswerText (engine));
    }
    else if (sequence.getNumRefused() > 0)
    {
        const auto reason = ProgBar::nackName (sequence.getLastNackReason());
        setStatus ("WRITE FAILED: the instrument refused ID# " + juce::String (writtenDestination)
                   + (reason.isNotEmpty() ? " (" + reason + ")" : juce::String()));
    }
    else
    {
        setStatus ("WRITE FAILED: ID# " + juce::String (writtenDestination) + " could not be read back");
    }

    closeTransfer();
}

bool WriteSnd::readBackCarriesWrittenName() const
{
    // The name as the name write carried it and as an Info reply shows it.
    const auto field = MidiCntrState::encodeNameField (writtenName);
    const auto received = progressForm->getSequence().getNameBlock();

    if ((int) received.getSize() < writeNameLength)
        return false;

    for (int i = 0; i < writeNameLength; ++i)
        if (infoCharacter ((juce::uint8) field[(size_t) i]) != infoCharacter ((juce::uint8) received[(size_t) i]))
            return false;

    return true;
}

bool WriteSnd::readBackHoldsWrittenBytes() const
{
    auto* b = bank();

    if (b == nullptr)
        return false;

    const auto stored = b->copyObject (writtenDestination);
    auto start = (size_t) FIFO_Class::infoNameSize;
    auto end = writtenBytes.getSize();

    // The name was compared as the Info reply shows it. A program counts up to
    // the end of its layers (its sound and categories): the virtual-parameter
    // segments behind them are held apart in the edit object, so the local
    // image need not mirror the instrument's there. A setup counts from its
    // common block to the end of its common segment (zone count and per-zone
    // arrays included): the zone, controller and riff pages send their edits
    // without keeping them here, so its zone records are the instrument's.
    if (isProgram())
    {
        if (writtenBytes.getSize() <= (size_t) ProgramLayout::layerCountByte)
            return false;

        const int layers = (int) (juce::int8) writtenBytes[(size_t) ProgramLayout::layerCountByte];

        if (ProgramLayout::isValidLayerCount (layers))
            end = juce::jmin (end, (size_t) ProgramLayout::getLayerOffset (layers));
    }
    else
    {
        start = (size_t) subObjMltCommon::commonBlockStart;
    }

    return end > start && stored.getSize() >= end
           && std::memcmp (static_cast<const char*> (stored.getData()) + start,
                           static_cast<const char*> (writtenBytes.getData()) + start,
                           end - start)
                  == 0;
}

juce::MemoryBlock WriteSnd::editedObjectBytes() const
{
    // The setup's common segment as edited: the common, mix and FX pages, the
    // instrument's replies and the zone duplicate and delete keep it up to
    // date, while the image the setup was loaded from is never changed.
    if (! isProgram())
    {
        auto& setup = *engine.model.multiEdit;
        const juce::ScopedLock sl (setup.getLock());
        return setup.getCommon().getImage().getBlock();
    }

    auto& edit = *engine.model.programEdits[channel];
    auto bytes = edit.getProgramImage();

    // Layer replies and edits go to the layer objects, not to the image.
    for (int i = 0; i < edit.getLayerCount(); ++i)
    {
        auto* layer = edit.getLayer (i);

        if (layer == nullptr)
            continue;

        const auto record = layer->getImageBlock();
        const auto at = (size_t) ObjProgramEditClass::getLayerOffset (i);

        if (record.getSize() == (size_t) ObjProgramEditClass::layerRecordSize && at + record.getSize() <= bytes.getSize())
            bytes.copyFrom (record.getData(), (int) at, record.getSize());
    }

    // The categories chosen here went to the instrument's edit buffer only.
    if (chosenCategory > 0 && bytes.getSize() > (size_t) programCategoryByte)
        bytes[(size_t) programCategoryByte] = (char) chosenCategory;

    if (chosenSubCategory > 0 && bytes.getSize() > (size_t) programSubCategoryByte)
        bytes[(size_t) programSubCategoryByte] = (char) chosenSubCategory;

    return bytes;
}

void WriteSnd::setStatus (const juce::String& text)
{
    statusText = text;
    repaint();
}

void WriteSnd::postEvent (int kind, int context, int index, int channelField, int value)
{
    events.add (EventWords::build (kind, context, index, channelField, value));
    sendChangeMessage();
}

void WriteSnd::disposeLater (std::unique_ptr<juce::Component> child)
{
    removeChildComponent (child.get());
    retired.add (child.release());

    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<WriteSnd> (this)]
                                     {
                                         if (safe != nullptr)
                                             safe->retired.clear();
                                     });
}

//==============================================================================
void WriteSnd::dovButtonClicked (DovBut* source, int)
{
    const int index = buttons.indexOf (source);

    switch (index)
    {
        case 0: writeObject(); return;
        case 1: postEvent (13, 0, 0, 0, 0); return;
        case 2: openRenamePanel (display->name); return;
        case 3: chooseMainCategory(); return;
        case 4: chooseSubCategory (display->category); return;
        default: break;
    }

    // The compact form reports the end of its read-back through its CANCEL.
    if (progressForm != nullptr && source == &progressForm->getCancelButton())
    {
        if (engine.transferRunning)
            readBackEnded();

        return;
    }

    if (renamePanelOpen && renamePanel != nullptr)
    {
        if (source == renamePanel->okButton)
        {
            applyName (renamePanel->editor->getText());
            closeRenamePanel();
        }
        else if (source == renamePanel->cancelButton)
        {
            closeRenamePanel();
        }
        else if (source == renamePanel->keyboardButton)
        {
            toggleKeyPad();
            focusRenameEditor();
        }
    }
}

void WriteSnd::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == engine.model.multiEdit.get())
    {
        engine.model.multiEdit->takeUpdateCodes();
        refreshInfo (ObjMultiClass::codeDescription);
    }
    else if (source == engine.model.programEdits[channel])
    {
        engine.model.programEdits[channel]->takeUpdateCodes (this);
        refreshInfo (ObjProgramEditClass::infoSegmentCode);
    }
    else if (source == grid.get())
    {
        const auto words = grid->events;
        grid->events.clear();

        for (auto word : words)
            handleGridEvent ((juce::int64) word);
    }
    else if (source == display.get())
    {
        if (display->mouseCode == LCD_Comp::lowerPressed)
            openRenamePanel (display->name);
        else if (display->mouseCode == LCD_Comp::upperPressed && isProgram())
            chooseMainCategory();
    }
    else if (source == keyPad.get())
    {
        handleKeyPadKey();
        focusRenameEditor();
    }
}

void WriteSnd::infoMessage (InfoDescClass*, juce::String message)
{
    if (message == "ShowInfoInput")
        infoPanel->openEditor (getWidth(), getHeight());
}

//==============================================================================
juce::Rectangle<int> WriteSnd::getPanelArea() const
{
    return { panelMargin, panelMargin, getWidth() - 2 * panelMargin, dialogPanelHeight };
}

void WriteSnd::placePanelCover()
{
    auto* parent = getParentComponent();

    if (panelCover.getParentComponent() != parent)
    {
        if (auto* old = panelCover.getParentComponent())
            old->removeChildComponent (&panelCover);

        if (parent != nullptr)
            parent->addChildComponent (panelCover);
    }

    if (parent == nullptr)
        return;

    panelCover.setBounds (getPanelArea() + getPosition());
    panelCover.setVisible (isVisible());
    panelCover.toBehind (this);
}

void WriteSnd::resized() { placePanelCover(); }

void WriteSnd::moved() { placePanelCover(); }

void WriteSnd::visibilityChanged() { placePanelCover(); }

void WriteSnd::parentHierarchyChanged() { placePanelCover(); }

void WriteSnd::paint (juce::Graphics& g)
{
    {
        // The shade shows only around the panel, whose texture is opaque.
        juce::Graphics::ScopedSaveState shade (g);
        g.excludeClipRegion (getPanelArea());
        g.fillAll (juce::Colour (0xcc221e1f));
    }

    paintDialogFrame (g, panelMargin, panelMargin, getWidth() - 2 * panelMargin, dialogPanelHeight);

    g.setColour (juce::Colour (0xffaaaaaa));
    g.setFont (statusFont());
    g.drawText ("Destination:", grid->getX() + 4, grid->getY() - 25, 100, 20, juce::Justification::topLeft, true);
    g.drawText ("Description:", infoPanel->getX() + 4, infoPanel->getY() - 20, 100, 20, juce::Justification::topLeft, true);

    if (statusText.isNotEmpty())
    {
        g.setColour (juce::Colour (statusColour));
        g.setFont (statusFont());
        g.drawFittedText (statusText, getStatusArea(), juce::Justification::topLeft, statusMaxLines, 1.0f);
    }
}

juce::Rectangle<int> WriteSnd::getStatusArea() const
{
    // Under the description and left of the destination list, which would
    // cover anything drawn beneath it; long messages take more lines.
    const int left = infoPanel->getX() + 4;
    return { left, infoPanel->getBottom() + 16, grid->getX() - 12 - left, statusMaxLines * statusLineHeight };
}

void WriteSnd::paintDialogFrame (juce::Graphics& g, int x, int y, int w, int h)
{
    {
        // The panel background fills its whole context: keep it to the panel.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (x, y, w, h);
        engine.feelAndLook.paintPanelBackground (g, x, y, w, h, 0xff161616);
    }

    engine.feelAndLook.drawSelectionFrame (g, grid->getX(), grid->getY(), grid->getWidth(), grid->getHeight());
    engine.feelAndLook.drawBlackBacking (g, display->getX(), display->getY(), backingWidth, backingHeight, 216, displayHeight);

    for (auto* b : buttons)
        b->drawShadow (g, 0, 0, 2.0f, 3.0f);
}
