#pragma once

#include "Main_Class/TimerDeadline.h"
#include "transfer/KeyPad.h"
#include "transfer/ProgBar.h"
#include "widgets/DovBut.h"
#include "widgets/DovGrid.h"
#include "widgets/EventWord.h"
#include "widgets/InfoDescClass.h"
#include "widgets/LCD_Comp.h"
#include "widgets/RenameCnt.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;
class ObjectBank;

/** The WRITE dialog: stores the program of a MIDI channel, or the setup being
    edited, into a user location of the instrument under a name (and, for a
    program, categories), then reads it back into the local bank.

    The user picks the destination among the user numbers, renames (editor or
    on-screen key pad), picks a program's categories (sent at once as
    parameters of the channel's edit buffer) and edits the info text. WRITE
    sends the name write; 200 ms later a hidden compact ProgBar reads the
    object back.

    The owner listens to the change broadcast and drains `events`:
      kind 13 (all fields 0): CANCEL was pressed; close without refreshing.
      kind 26 (group = object context x 16, value = destination): the
        written object was read back and stored; close and refresh.
    Kind 26 is posted only for a read-back whose object holds what was
    written: the written name and the bytes of the edited program (with the
    categories chosen here) or of the edited setup's common segment; the
    local bank then holds the instrument's copy. A refused, unanswered or different
    read-back posts nothing: the dialog stays open and says so in its status
    line, the local object at the destination is left as it was and the edit
    stays where it is. WRITE with no output port open sends nothing, reads
    nothing back and says so at once. Message thread only. */
class WriteSnd : public juce::Component,
                 public juce::ChangeListener,
                 public infoListener,
                 public dovbutListener,
                 public juce::ChangeBroadcaster,
                 public juce::Timer
{
public:
    /** objectContext 11 (a program: objectNumber is the channel's program) or
        114 (a setup: the model's current setup is used). channel 0-15. */
    WriteSnd (MidiCntrState* engineToUse, int context, int objectNumber, int channelIndex);
    WriteSnd (MidiCntrState& engineToUse, int context, int objectNumber, int channelIndex)
        : WriteSnd (&engineToUse, context, objectNumber, channelIndex)
    {
    }
    ~WriteSnd() override;

    /** Places, fills and shows the dialog; mode 20 writes, 21 sends the local
        bank program to the channel's edit buffer. */
    void showScreen (int x, int y, int w, int h, int mode);

    //==============================================================================
    void dovButtonClicked (DovBut* source, int buttonId) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void timerCallback() override;
    void infoMessage (InfoDescClass* source, juce::String message) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void moved() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    //==============================================================================
    void selectFirstFreeUserNumber();
    void handleGridEvent (juce::int64 word);
    void openRenamePanel (const juce::String& name);
    void applyName (const juce::String& text);
    void toggleKeyPad();
    void handleKeyPadKey();
    void chooseMainCategory();
    void chooseSubCategory (int category);
    void refreshInfo (int code);
    void writeObject();
    void startTransfer (bool start, int objectType, int direction);
    void closeTransfer();
    void postEvent (int kind, int context, int index, int channel, int value);
    void paintDialogFrame (juce::Graphics& g, int x, int y, int w, int h);

    //==============================================================================
    EventList events;

    int getObjectContext() const noexcept { return objectContext; }
    /** The object type the hub refreshes after a write: 11 program, 114 setup. */
    int getObjectType() const noexcept { return objectContext; }
    int getMode() const noexcept { return mode; }
    int getChannel() const noexcept { return channel; }
    int getDestination() const noexcept;
    juce::String getStatusText() const { return statusText; }
    /** Where the status is drawn, clear of the destination list, on up to
        statusMaxLines lines. */
    juce::Rectangle<int> getStatusArea() const;
    static juce::Font statusFont() { return juce::Font (13.0f, juce::Font::bold); }
    static constexpr int statusMaxLines = 4, statusLineHeight = 16;
    bool isRenamePanelOpen() const noexcept { return renamePanelOpen; }

    LCD_Comp* getDisplay() const noexcept { return display.get(); }
    DovGrid* getGrid() const noexcept { return grid.get(); }
    InfoDescClass* getInfoPanel() const noexcept { return infoPanel.get(); }
    KeyPad* getKeyPad() const noexcept { return keyPad.get(); }
    RenameCnt* getRenamePanel() const noexcept { return renamePanel.get(); }
    ProgBar* getProgressForm() const noexcept { return progressForm.get(); }
    /** WRITE, CANCEL, RENAME, and for a program "Main  Category", "Sub  Category". */
    DovBut* getButton (int index) const noexcept { return buttons[index]; }

    static constexpr int programContext = 11;
    static constexpr int setupContext = 114;
    static constexpr int writeMode = 20;
    static constexpr int sendBankMode = 21;
    static constexpr int firstUserNumber = 4096;
    static constexpr int lastUserNumber = 8191;
    static constexpr int readBackDelayMs = 200;

private:
    bool isProgram() const noexcept { return objectContext == programContext; }
    int objectTypeCode() const noexcept { return isProgram() ? 138 : 155; }
    ObjectBank* bank() const;
    /** "Sub  Category" shows only for a category that has sub-categories:
        for any other its menu would be empty. */
    void showSubCategoryButton();
    void closeRenamePanel();
    void focusRenameEditor();
    void readBackEnded();
    bool readBackCarriesWrittenName() const;
    /** The read-back, now in the local bank, holds the bytes of the edit (a
        program up to the end of its layers, a setup from its common block to
        the end of its common segment). */
    bool readBackHoldsWrittenBytes() const;
    /** What the name write stores: the channel's edited program (its layers
        as the layer objects hold them, the categories chosen here) or the
        common segment of the setup being edited. */
    juce::MemoryBlock editedObjectBytes() const;
    void setStatus (const juce::String& text);
    /** Deletes a child after the current callback has returned: it may be the
        sender of the click or the notification being handled. */
    void disposeLater (std::unique_ptr<juce::Component> child);

    /** The panel's rectangle; the shade shows around it. */
    juce::Rectangle<int> getPanelArea() const;
    /** Keeps the cover behind the panel in the parent, where it is shown. */
    void placePanelCover();

    /** Opaque and drawing nothing, it stands right behind the dialog over the
        panel's rectangle, so that the screens beneath, which show only
        around the opaque panel, are not painted under it. */
    struct PanelCover : public juce::Component
    {
        PanelCover()
        {
            setOpaque (true);
            setInterceptsMouseClicks (false, false);
        }
    };
    PanelCover panelCover;

    MidiCntrState& engine;
    int mode = writeMode;
    int objectContext;
    int displayTop = 120;
    int backingWidth = 320, backingHeight = 150;
    juce::OwnedArray<DovBut> buttons;
    std::unique_ptr<ProgBar> progressForm;
    std::unique_ptr<InfoDescClass> infoPanel;
    std::unique_ptr<LCD_Comp> display;
    std::unique_ptr<DovGrid> grid;
    int channel;
    bool renamePanelOpen = false;
    std::unique_ptr<RenameCnt> renamePanel;
    juce::String renameText;
    std::unique_ptr<KeyPad> keyPad;

    // What the last WRITE sent, to check the read-back against, and the local
    // object it may replace, to put back when the read-back is not that write.
    int writtenDestination = 0;
    juce::String writtenName;
    juce::MemoryBlock writtenBytes;
    juce::MemoryBlock localBeforeWrite;
    int chosenCategory = 0, chosenSubCategory = 0;
    TimerDeadline readBackDeadline;
    bool ownsTransferFlag = false;
    juce::String statusText;

    juce::OwnedArray<juce::Component> retired;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WriteSnd)
};
