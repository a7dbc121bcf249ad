#pragma once

#include "librarian/DovFile.h"
#include "librarian/LibPreview.h"
#include "librarian/PanelDialog.h"

class MivaroAudioProcessor;

/** Told after every change of the library panel; the argument is always 0. */
class LIB_Listener
{
public:
    virtual ~LIB_Listener() = default;
    virtual void libraryChanged (int) = 0;
};

/** The LIBRARY page of the library manager: the arrangement list of the default
    library with a preview of the selected arrangement. The manager's buttons
    call the ask... operations; names and answers come through the text-entry
    dialog laid over the panel.

    The list works on one library file: the default library, or the library
    the user loaded in its place. Every change (add, rename, delete, clear) is
    written to that file when it is made; a write that fails is told and is
    tried again with the next change, when the panel goes and at quit. So a
    loaded library never replaces the default one. A damaged file shows the
    arrangements that could be read from it, is kept beside as
    "Name (damaged).v73xx_arrlib" and told. A file whose read failed is told
    and left as it is: only a change of the list goes over it, once it is read
    again, the change added to the arrangements it holds. Failures are told
    in the dialog. */
class LibClass : public juce::Component,
                 public LibButListener,
                 public textmsgListener,
                 public juce::ChangeListener
{
public:
    // Requests, named after the manager's buttons that ask them.
    static constexpr int renameRequest = 1203;
    static constexpr int deleteRequest = 1204;
    static constexpr int clearAllRequest = 1205;
    static constexpr int addCurrentRequest = 1207;
    static constexpr int loadRequest = 1211;
    static constexpr int noticeRequest = PanelDialog::noticeRequest;

    LibClass (MivaroAudioProcessor& processor, const juce::File& libraryFile);
    ~LibClass() override;

    void addListener (LIB_Listener* listener);
    void removeListener (LIB_Listener* listener);
    void notifyLibraryListeners();

    //==============================================================================
    // The manager's buttons.
    void askAddCurrent();
    void applySelected();
    void askLoad();
    void saveLibraryAs();
    void askRename();
    void askDelete();
    void askClearAll();

    //==============================================================================
    void textInputFinished (int requestId, int buttonId) override;
    void libButtonClicked (LibBut*, int) override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void addCurrent (const juce::String& name);
    void renameSelected();
    void deleteSelected();
    void clearAll (bool saveFirst);
    void loadLibrary (bool saveFirst);
    void updatePreview();

    /** Writes the list to its library file unless the file already holds it,
        or could not be read (when the list was, or now) and the list holds no
        change; false when the file could not be written. */
    bool saveLibrary();

    /** True when the list holds a change that its library file does not, an
        emptied list too: only after a write that failed. */
    bool hasUnsavedChanges() const;

    void askName (const juce::String& prompt, const juce::String& text, const juce::String& cancelCaption, const juce::String& okCaption, int requestId);
    void askQuestion (const juce::String& prompt, const juce::String& cancelCaption, const juce::String& okCaption, const juce::String& noCaption, int requestId);

    /** Tells the user something, with an OK button alone. */
    void showNotice (const juce::String& text);

    //==============================================================================
    DovFile& getList() noexcept { return list; }
    LibPreview& getPreview() noexcept { return preview; }
    TextInputCont* getDialog() const noexcept { return dialog.get(); }
    bool isAsking() const noexcept { return dialog.isAsking(); }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    bool hasSelectedEntry() const noexcept;
    juce::String selectedName() const;

    /** Runs the save dialog; true only when the library was written. */
    bool saveWithDialog();

    /** Keeps the list's damaged file beside it and tells what was read of it
        (problem names the file) and where the old one is. */
    void tellDamaged (const juce::String& problem);

    /** Tells that the list's file could not be read (problem names it), is
        left as it is, and is read again before a change goes over it. */
    void tellUnread (const juce::String& problem);

    /** Before a change goes over a library file that could not be read: it
        is read again, its arrangements in front of the list's, and a
        damaged one is told. False while it still cannot be read. */
    bool readAgainBeforeWriting();

    /** Writes a change of the list to its library file at once; a failure is
        told, and the change stays for the next write. */
    void storeChange();

    MivaroAudioProcessor& processor;
    LibrarianListeners<LIB_Listener> listeners;
    DovFile list;
    LibPreview preview;
    PanelDialog dialog { *this, *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibClass)
};
