/*
 * Runs the layer import screen. The grid lists stored programs, and picking one loads its image
 * into a scratch edit object, whose layers the layer list then shows. Clicking a row checks that
 * the copy can go out, writes that layer's bytes over the destination layer of the channel's
 * edited program, and sends the same bytes in one packed message. The label reports the outcome,
 * and the scroll bar moves the list. EXIT posts an event word for the owner to read, and nothing
 * is painted until showScreen has run.
 */
#include "program_editor/Prg_Copy.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "object_model/ObjProgramBankClass.h"
#include "object_model/ObjProgramEditClass.h"
#include "program_editor/ProgramPanelRows.h"

namespace
{
constexpr int layerImportGridWidth = 274, layerImportGridHeight = 476;
// Grid event kinds whose value is a program number; either kind shows that program's layers, and
// every other kind is ignored.
constexpr int importPickedKind = 7, importChosenKind = 14;
} // namespace

Prg_Copy::Prg_Copy (MidiCntrState* engineToUse, int channelToUse, int destination, int modeToUse)
    : engine (engineToUse), destinationLayer (destination), channel (channelToUse), mode (modeToUse)
{
    setBufferedToImage (true);
    // The source program is held apart from the edited one, so the edited program changes only in
    // copyLayer.
    scratch = std::make_unique<ObjProgramEditClass>();

    // Index 0 is EXIT and index 1 is CANCEL; both start hidden because they are added as child
    // components.
    for (const auto& [caption, id] : { std::pair<const char*, int> { "EXIT", exitId }, { "CANCEL", cancelId } })
        addChildComponent (buttons.add (new DovBut (caption, id, 7, false, 12.0f, 20)));

    layerList = std::make_unique<LayerSumSm> (engine);
    addChildComponent (*layerList);
    layerList->addChangeListener (this);

    grid = std::make_unique<DovGrid> (&engine->model.programBank->getBank());
    addChildComponent (*grid);
    grid->setColumnWidths ({ 50, 180, 0, 0 });
    grid->setRowLayout (128, 34, 2);
    grid->setColourScheme (0);
    grid->setVisible (true);
    grid->setGridBounds (0, 0, layerImportGridWidth, layerImportGridHeight);

    grid->addChangeListener (this);

    for (auto* button : buttons)
    {
        button->textColour = 0xffffffff;
        button->hasLed = false;
        button->noPressedLook = true;
        button->addListener (this);
    }

    // Only EXIT is shown; CANCEL's id is still handled in dovButtonClicked.
    buttons[0]->setVisible (true);

    label = std::make_unique<juce::Label>();
    addChildComponent (*label);
    label->setFont (juce::Font ("Arial", 14.0f, juce::Font::bold));
    label->setJustificationType (juce::Justification::centredLeft);
    label->setEditable (false);
    label->setColour (juce::Label::textColourId, juce::Colour (0xffdcdcdc));
    label->setColour (juce::Label::textWhenEditingColourId, juce::Colour (0xff000000));
    label->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (0x00000000));
    label->setBounds (362, 50, 500, 24);

    scrollBar = std::make_unique<LscrollClass>();
    addChildComponent (*scrollBar);
    // A starting value only; showSourceProgram sets the maximum from the loaded program's layer
    // count.
    scrollBar->maximum = 1300;
    // Full height at first; showScreen shrinks the list to fit the window.
    layOutList (listHeight);
    scrollBar->addChangeListener (this);
}

Prg_Copy::~Prg_Copy()
{
    scrollBar->removeChangeListener (this);
    grid->removeChangeListener (this);
    layerList->removeChangeListener (this);
}

ObjProgramEditClass* Prg_Copy::getEditedProgram() const
{
    // Can be null, so refusalReason and headerText check it before use.
    return ProgramPanels::programOf (engine, channel);
}

//==============================================================================
void Prg_Copy::setBankMode (int newMode, int argument)
{
    bankMode = newMode;
    bankArgument = argument;
    grid->listObjects (bankMode, bankArgument);
}

void Prg_Copy::showScreen (int x, int y, int w, int h)
{
    shown = true;
    // Clearing and then setting the flag makes it take effect even when it was already set.
    setAlwaysOnTop (false);
    setAlwaysOnTop (true);
    setVisible (true);

    // The 950-pixel content is centred, e.g. w = 1280 gives x = 165.
    contentArea = { (w - 950) / 2, 0, 950, 660 };
    // The list keeps room below it for EXIT, and is never shorter than one row or taller than
    // listHeight. For example, h = 700 gives 700 - 84 - 68 = 548, while h = 900 gives 748, limited
    // to 600.
    layOutList (juce::jlimit (LayerSumSm::rowPitch, listHeight, h - listY - exitGap));
    grid->moveBy (contentArea.getX() + 10, 80);
    // paint frames the grid with this rectangle.
    gridBounds = grid->getBounds();

    setBounds (x, y, w, h);
    repaint();
}

void Prg_Copy::layOutList (int height)
{
    // The window's content may be lower than the list's full height: the list
    // gives way so that EXIT stays on the screen below it.
    shownListHeight = height;
    layerList->setBounds (listX, listY, listWidth, height);
    scrollBar->setBoundsAndStyle (920, listY, 36, height, LscrollClass::imageStyle, LscrollClass::vertical);
    // EXIT sits 20 pixels below the list, e.g. 84 + 600 + 20 = 704 at full height.
    buttons[0]->setButtonBounds (820, listY + height + 20, 80, 36);
}

//==============================================================================
void Prg_Copy::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == grid.get())
    {
        // The events are taken and the grid's list cleared before handling, so events posted
        // during handling are kept for the next callback and not handled twice.
        const auto words = grid->events;
        grid->events.clear();

        for (auto word : words)
            handleGridEvent (word);

        return;
    }

    if (source == scrollBar.get())
    {
        layerList->scrollRows (scrollBar->position);
        return;
    }

    if (source == layerList.get())
    {
        // The label is set first so that copyLayer can append the copy's outcome to it.
        label->setText (rowText(), juce::dontSendNotification);
        copyLayer (layerList->selectedRow);
    }
}

void Prg_Copy::handleGridEvent (EventWord word)
{
    const auto kind = EventWords::eventKind (word);

    if (kind == importPickedKind || kind == importChosenKind)
        showSourceProgram (EventWords::eventValue (word));
}

void Prg_Copy::showSourceProgram (int p)
{
    // The first pick reveals the list and the label, and does so only once.
    if (! sourceShown)
    {
        layerList->setVisible (true);
        label->setVisible (true);
        sourceShown = true;
        repaint();
    }

    auto& bank = *engine->model.programBank;

    // When the number is not a valid program or its image is refused, the screen keeps what it
    // showed before.
    if (! bank.isValidProgram (p) || ! scratch->setProgramImage (bank.getBank().extractObject (p)))
        return;

    // Every layer can be scrolled to: the bar runs over what the view cannot hold.
    const auto hidden = scratch->getLayerCount() * LayerSumSm::rowPitch - shownListHeight;

    if (hidden <= 0)
    {
        scrollBar->setPosition (0);
        scrollBar->setVisible (false);
        layerList->scrollRows (0);
    }
    else
    {
        scrollBar->maximum = hidden;
        // Returns the bar to the top under its new maximum; the list then follows that position.
        scrollBar->scrollBy (-scrollBar->position);
        layerList->scrollRows (scrollBar->position);
        scrollBar->setVisible (true);
    }

    // Set only after a successful load, so copyLayer refuses every row until a program has been
    // shown.
    sourceNumber = p;
    sourceName = scratch->getProgramName().trimEnd();
    layerList->noHighlight = true;
    layerList->loadProgram (*scratch);
    layerList->repaint();
    label->setText (rowText(), juce::dontSendNotification);
    repaint();
}

juce::String Prg_Copy::rowText() const
{
    const auto row = layerList->selectedRow;
    const auto* shownRow = layerList->getRow (row);
    // The layer number is one-based (row 0 reads "layer 1"), and the name is empty when the list
    // has no such row.
    return sourceName + ": layer " + juce::String (row + 1) + ": " + (shownRow != nullptr ? shownRow->getLayerName().trimEnd() : "");
}

juce::String Prg_Copy::refusalReason() const
{
    const auto* edited = getEditedProgram();

    // destinationLayer is zero-based, so a value equal to the layer count is past the last layer.
    if (edited == nullptr || destinationLayer >= edited->getLayerCount())
        return "not copied: the program has no layer " + juce::String (destinationLayer + 1) + ".";

    const auto* ports = engine->getPorts();

    if (ports == nullptr || ! ports->isOutputOpen())
        return "not copied: no MIDI output port is open.";

    return {};
}

void Prg_Copy::copyLayer (int k)
{
    // This needs a shown program and a row inside its layer count.
    if (sourceNumber < 0 || k < 0 || k >= scratch->getLayerCount())
        return;

    juce::MemoryBlock bytes;

    // A missing layer or an empty image stops the copy silently.
    if (const auto* layer = scratch->getLayer (k); layer == nullptr || layer->copyImageTo (bytes) <= 0)
        return;

    // The program and the instrument change together or not at all: a copy
    // that cannot go out leaves the program as it is and says why.
    if (const auto reason = refusalReason(); reason.isNotEmpty())
    {
        label->setText (rowText() + " - " + reason, juce::dontSendNotification);
        return;
    }

    // Reached only after refusalReason returned empty, so the edited program is not null here.
    if (! getEditedProgram()->setLayerImage (bytes, destinationLayer, true))
    {
        label->setText (rowText() + " - not copied: the layer was refused.", juce::dontSendNotification);
        return;
    }

    juce::MemoryBlock message;
    // The message carries the same bytes the edited program just took, addressed by this channel
    // and destination layer.
    engine->model.buildPackedMessage (0, 2, channel, 1, destinationLayer, bytes, 1, message);
    const bool sent = engine->sendObjectMessage (message);
    label->setText (rowText() + (sent ? " - Copied." : " - not sent: the MIDI output refused it."), juce::dontSendNotification);
}

//==============================================================================
void Prg_Copy::dovButtonClicked (DovBut*, int id)
{
    // Both ids post the same exit event, whose word carries no values.
    if (id == exitId || id == cancelId)
        postEventWord (exitKind, 0, 0, 0, 0);
}

void Prg_Copy::postEventWord (int kind, int context, int c, int d, int e)
{
    // Words accumulate in events until a listener clears them.
    events.add (EventWords::build (kind, context, c, d, e));
    sendChangeMessage();
}

juce::String Prg_Copy::headerText() const
{
    const auto* edited = getEditedProgram();
    const auto target = edited != nullptr ? edited->getProgramName().trimEnd() : juce::String();
    // For example, destinationLayer 2 reads "Layer 3".
    auto text = "Copy to " + target + " Layer " + juce::String (destinationLayer + 1) + " From:";

    if (sourceNumber >= 0)
        text << " " << sourceName;

    return text;
}

void Prg_Copy::paint (juce::Graphics& g)
{
    // Nothing is drawn until showScreen has run.
    if (! shown)
        return;

    g.fillAll (juce::Colour (0xff191919));
    engine->feelAndLook.drawSelectionFrame (g, gridBounds.getX(), gridBounds.getY(), gridBounds.getWidth(),
                                            gridBounds.getHeight());

    if (sourceShown)
    {
        // The frame sits 4 pixels outside the layer list.
        const auto b = layerList->getBounds().expanded (4);
        engine->feelAndLook.drawSelectionFrame (g, b.getX(), b.getY(), b.getWidth(), b.getHeight());
    }

    g.setColour (juce::Colour (0xffeeeeee));
    g.setFont (juce::Font ("Arial", 14.0f, juce::Font::bold));
    // Two lines left of the layer list's status line: long program names are not cut.
    g.drawFittedText (headerText(), 40, 28, listX - 48, 40, juce::Justification::bottomLeft, 2, 1.0f);
}
