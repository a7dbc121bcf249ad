/*
 * A librarian panel that keeps a list of arrangements backed by a library file, a preview pane and
 * a dialog. Each question is asked with a request id, and textInputFinished routes the answer back
 * to the matching action. Each change to the list is written to the file at once through
 * storeChange. A file that cannot be read is remembered and read again before any write over it. A
 * damaged or refused file is kept as a copy before it is written over. Most actions end by telling
 * the library listeners.
 */
#include "librarian/LibClass.h"

#include "librarian/ArrangementLibrary.h"
#include "processor/MivaroAudioProcessor.h"

namespace
{
constexpr juce::uint32 libraryPanelColour = 0xff373535;
} // namespace

LibClass::LibClass (MivaroAudioProcessor& owner, const juce::File& libraryFile)
    : processor (owner),
      list (libraryFile)
{
    addChildComponent (list);
    list.addChangeListener (this);
    addChildComponent (preview);

    list.setColumnWidths ({ 50, 180, 0, 0 });
    // The 34-pixel row height matches resized, which sizes the list in whole rows.
    list.setRowLayout (0, 34, 2);
    list.setColours (0);
    list.setVisible (true);
    list.backgroundColour = libraryPanelColour;

    setSize (500, 600);

    juce::String problem;

    // Missing fills the list from the built-in library. Refused and damaged show a notice. Unread
    // records the file, so that later writes read it again first.
    switch (loadLibraryFile (list, libraryFile, problem))
    {
        case LibraryLoad::missing:
            loadBuiltInLibrary (list);
            break;
        case LibraryLoad::refused:
            // Shown empty; the file is kept before anything replaces it.
            list.damagedFile = libraryFile;
            tellDamaged (libraryFile.getFileName() + " " + problem);
            break;
        case LibraryLoad::damaged:
            tellDamaged (libraryFile.getFileName() + " " + problem);
            break;
        case LibraryLoad::unread:
            list.unreadFile = libraryFile;
            tellUnread (libraryFile.getFileName() + " " + problem);
            break;
        case LibraryLoad::loaded:
        default:
            break;
    }

    // Listeners hear once, whatever the load outcome was.
    notifyLibraryListeners();
}

LibClass::~LibClass()
{
    // Change callbacks stop before the final save.
    list.removeChangeListener (this);

    // A failed save here is only logged, not shown in the dialog.
    if (! saveLibrary())
        juce::Logger::writeToLog ("The arrangement library was not saved: " + list.getLibraryFile().getFullPathName());
}

//==============================================================================
void LibClass::addListener (LIB_Listener* listener)
{
    listeners.add (listener);
}

void LibClass::removeListener (LIB_Listener* listener)
{
    listeners.remove (listener);
}

void LibClass::notifyLibraryListeners()
{
    listeners.callLastFirst (this, [] (LIB_Listener& l)
                             { l.libraryChanged (0); });
}

//==============================================================================
bool LibClass::hasSelectedEntry() const noexcept
{
    // A selection of -1, or one past the last entry, both count as no selection.
    return juce::isPositiveAndBelow (list.getSelectedEntry(), list.getNumEntries());
}

juce::String LibClass::selectedName() const
{
    const auto* entry = list.getEntry (list.getSelectedEntry());
    // With no selected entry the name is empty.
    return entry != nullptr ? entryName (*entry) : juce::String();
}

void LibClass::askAddCurrent()
{
    // The answer comes back through textInputFinished as addCurrentRequest.
    askName ("Arrangement name:", "Untitled", "CANCEL", "OK", addCurrentRequest);
}

void LibClass::applySelected()
{
    if (! hasSelectedEntry())
        return;

    // The processor takes only a whole single-program chunk and sends the
    // sixteen programs and the global rows to the instrument.
    const auto state = entryState (*list.getSelectedEntryBlock());
    juce::String problem;

    // The chunk size is passed as an int.
    if (! processor.applyProgramState (state.getData(), (int) state.getSize(), problem))
        showNotice (selectedName() + " could not be applied: " + problem + ".");

    notifyLibraryListeners();
}

bool LibClass::hasUnsavedChanges() const
{
    // An emptied list too: loading over it would bring its old entries back
    // into the file's place without a word.
    return list.modified && ! libraryFileMatches (list, list.getLibraryFile());
}

void LibClass::askLoad()
{
    if (hasUnsavedChanges())
    {
        // YES saves through a dialog before loading, NO loads without saving, and CANCEL does
        // nothing.
        askQuestion ("Save changes?", "CANCEL", "YES", "NO", loadRequest);
        notifyLibraryListeners();
    }
    else
    {
        loadLibrary (false);
    }
}

void LibClass::saveLibraryAs()
{
    saveWithDialog();
    notifyLibraryListeners();
}

void LibClass::askRename()
{
    if (hasSelectedEntry())
        askName ("Rename " + selectedName() + ":", selectedName(), "CANCEL", "OK", renameRequest);
}

void LibClass::askDelete()
{
    if (! hasSelectedEntry())
        return;

    // No third caption is given, so only CANCEL and OK are offered.
    askQuestion ("Delete " + selectedName() + " ?", "CANCEL", "OK", {}, deleteRequest);
    notifyLibraryListeners();
}

void LibClass::askClearAll()
{
    // A non-empty list asks first: YES saves before clearing, NO clears without saving. An empty
    // list is cleared and stored directly.
    if (list.getRowCount() > 0)
    {
        askQuestion ("Save changes?", "CANCEL", "YES", "NO", clearAllRequest);
    }
    else
    {
        list.clearEntries();
        storeChange();
    }

    notifyLibraryListeners();
}

//==============================================================================
void LibClass::textInputFinished (int requestId, int buttonId)
{
    // Any other button, such as CANCEL, leaves both flags false, so no action runs.
    const bool ok = buttonId == TextInputCont::okId;
    const bool no = buttonId == TextInputCont::noId;
    const auto text = dialog.getText();

    // Dismissed first: what follows may ask again, or tell a failure, in the same dialog.
    dialog.dismiss();

    switch (requestId)
    {
        case addCurrentRequest:
            if (ok)
                addCurrent (text);
            break;
        case renameRequest:
            if (ok)
                renameSelected();
            break;
        case deleteRequest:
            if (ok)
                deleteSelected();
            break;
        case clearAllRequest:
            if (ok || no)
                clearAll (ok);
            break;
        case loadRequest:
            if (ok || no)
                loadLibrary (ok);
            break;
        default:
            break;
    }
}

void LibClass::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != &list)
        return;

    list.events.clearQuick();
    notifyLibraryListeners();
    updatePreview();
}

//==============================================================================
void LibClass::addCurrent (const juce::String& name)
{
    juce::MemoryBlock state;
    processor.getCurrentProgramStateInformation (state);
    // A blank or all-space name becomes "Untitled". Any other name is stored untrimmed, so " A "
    // stays " A ".
    list.addEntry (name.trim().isEmpty() ? juce::String ("Untitled") : name, state);
    storeChange();
    notifyLibraryListeners();
}

void LibClass::renameSelected()
{
    const auto text = dialog.getText();

    if (text.trim().isNotEmpty() && hasSelectedEntry())
    {
        setEntryName (*list.getSelectedEntryBlock(), text);
        list.modified = true;
        list.repaint();
        storeChange();
    }

    notifyLibraryListeners();

    // The pane follows the entry it shows, under its new name.
    updatePreview();
}

void LibClass::deleteSelected()
{
    if (! hasSelectedEntry())
        return;

    list.deleteSelected();
    storeChange();
    notifyLibraryListeners();
}

void LibClass::clearAll (bool saveFirst)
{
    // Only a save that was carried out lets the entries go.
    if (saveFirst && ! saveWithDialog())
    {
        notifyLibraryListeners();
        return;
    }

    list.clearEntries();
    storeChange();
    notifyLibraryListeners();
}

void LibClass::loadLibrary (bool saveFirst)
{
    if (saveFirst && ! saveWithDialog())
    {
        notifyLibraryListeners();
        return;
    }

    juce::String problem;
    juce::File chosen;
    // Only read when the dialog reports a failure.
    auto result = LibraryLoad::missing;

    switch (loadLibraryWithDialog (list, problem, chosen, result))
    {
        case FileMan::DialogOutcome::done:
            // The list now works on the loaded file; the default library keeps its own.
            list.setLibraryFile (chosen);
            break;
        case FileMan::DialogOutcome::failed:
            // A damaged file still becomes the list's file, and tellDamaged keeps a copy of it.
            // Any other failure only shows a notice, and the list keeps its old file.
            if (result == LibraryLoad::damaged)
            {
                list.setLibraryFile (chosen);
                tellDamaged (problem);
            }
            else
            {
                showNotice (problem + ".");
            }
            break;
        case FileMan::DialogOutcome::cancelled:
        default:
            break;
    }

    notifyLibraryListeners();
}

bool LibClass::saveWithDialog()
{
    juce::String problem;
    const auto result = saveLibraryWithDialog (list, problem);

    // A cancelled dialog shows nothing and returns false.
    if (result == FileMan::DialogOutcome::failed)
        showNotice (problem + ".");

    return result == FileMan::DialogOutcome::done;
}

bool LibClass::saveLibrary()
{
    // An emptied library is written too, or the old entries would come back.
    // Over a file that could not be read only a change of the list is
    // written, once the file is read again; just read, it is not compared.
    const auto& file = list.getLibraryFile();

    // When the file is the one that could not be read, an unchanged list counts as saved without
    // writing. A changed list is written only after a successful re-read.
    if (file == list.unreadFile)
        return ! list.modified || (readAgainBeforeWriting() && writeLibraryFile (list, file));

    const auto holds = compareLibraryFile (list, file);

    // The write is skipped when the file already holds the list, or when the comparison is unknown
    // and nothing was changed.
    if (holds == LibraryFileHolds::theList || (holds == LibraryFileHolds::unknown && ! list.modified))
        return true;

    return writeLibraryFile (list, file);
}

void LibClass::storeChange()
{
    // Written at once, so that a crash or a kill loses nothing shown as done.
    // A write that fails leaves the list modified: DONE, closing and quit
    // write it again.
    const auto& file = list.getLibraryFile();
    // An empty reason means the file may be written.
    const auto why = readAgainBeforeWriting() ? juce::String() : juce::String (": it still could not be read, so it is not written over until it can be");

    if (why.isEmpty() && writeLibraryFile (list, file))
        return;

    showNotice (file.getFileName() + " could not be saved" + why + ". The change is kept here and saved again with the next change, at DONE or at quit.");
}

bool LibClass::readAgainBeforeWriting()
{
    // True at once when no file is unread, or when the unread file is not the current library
    // file.
    if (list.unreadFile == juce::File() || list.unreadFile != list.getLibraryFile())
        return true;

    juce::String problem;
    const auto result = readUnreadLibraryAgain (list, problem);

    // Still unreadable: the caller must not write.
    if (result == LibraryLoad::unread)
        return false;

    // The re-read file turned out damaged or refused, so a copy is kept and the user is told.
    if (result == LibraryLoad::damaged || result == LibraryLoad::refused)
        tellDamaged (list.getLibraryFile().getFileName() + " " + problem);

    notifyLibraryListeners();
    return true;
}

void LibClass::tellDamaged (const juce::String& problem)
{
    // Kept now, so the notice can say where the user finds it.
    juce::File copy;

    // A failure to keep the copy, a copy with a location, and no copy needed each give their own
    // notice.
    if (! keepDamagedLibrary (list, copy))
        showNotice (problem + ". No copy of the old file could be kept beside it, so it is not written over until one can be.");
    else if (copy != juce::File())
        showNotice (problem + ". The old file is kept as " + copy.getFileName() + " in " + copy.getParentDirectory().getFullPathName() + ".");
    else
        showNotice (problem + ".");
}

void LibClass::tellUnread (const juce::String& problem)
{
    showNotice (problem + ": no arrangement is listed, and the file is left as it is. It is read again before a change is saved, "
                          "and the change is added to the arrangements it holds.");
}

void LibClass::updatePreview()
{
    // With no selection the pane is left as it was.
    if (! hasSelectedEntry())
        return;

    // Placed 10 pixels right of the list, with a fixed size of 280 by 520.
    preview.setBounds (list.getRight() + 10, list.getY(), 280, 520);
    const auto programs = LibPreview::readPrograms (entryState (*list.getSelectedEntryBlock()));
    preview.showPrograms (programs, *processor.getEngine().model.programBank);
    preview.setTitle (selectedName(), false);
}

//==============================================================================
void LibClass::askName (const juce::String& prompt, const juce::String& text, const juce::String& cancelCaption, const juce::String& okCaption, int requestId)
{
    dialog.askName (prompt, text, cancelCaption, okCaption, requestId);
}

void LibClass::askQuestion (const juce::String& prompt, const juce::String& cancelCaption, const juce::String& okCaption, const juce::String& noCaption, int requestId)
{
    dialog.askQuestion (prompt, cancelCaption, okCaption, noCaption, requestId);
}

void LibClass::showNotice (const juce::String& text)
{
    dialog.showNotice (text);
}

//==============================================================================
void LibClass::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (libraryPanelColour));
    g.setColour (juce::Colour (0xff0a0a0a));
    // A dark 2-pixel line across the top, at y = 4.
    g.fillRect (0, 4, getWidth(), 2);
}

void LibClass::resized()
{
    // The list height is rounded down to whole 34-pixel rows: for a height of 600, (580 / 34) * 34
    // = 578.
    list.setListBounds (20, 10, 334, ((getHeight() - 20) / 34) * 34);

    // The dialog lays itself out again inside the new panel size.
    dialog.ownerResized();

    notifyLibraryListeners();
}
