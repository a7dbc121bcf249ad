#pragma once

#include "Main_Class/WinMovCan.h"
#include "librarian/LibClass.h"
#include "librarian/Plugin_Bank.h"
#include "live_screens/KeyPlayClass.h"
#include "widgets/DragHandCursor.h"

class FileMan;
class MivaroAudioProcessor;

/** The default arrangement library: "Library.v73xx_arrlib" in the data folder. */
juce::File getLibraryFile (const FileMan& fileMan);

/** The content of the library manager window: a title strip with the note
    player and a close icon, the page buttons, the page panel and DONE. It owns
    every button, routes each click to the panel of the page the button belongs
    to, and shows only the buttons that apply to the panel's state. The LIBRARY
    page is shown; the PRESET BANK page is built only through its tab, which
    stays hidden.

    DONE and the close icon write the library, telling the user when that
    fails (a second DONE then closes without it), and ask the owner to close
    the window: result code 1113 and a change broadcast. */
class Lib_Manager_Comp : public juce::Component,
                         public LibButListener,
                         public PBM_Listener,
                         public LIB_Listener,
                         public juce::ChangeBroadcaster,
                         public winToolListener
{
public:
    static constexpr int closeCode = 1113;
    static constexpr int doneId = 1201, presetBankTabId = 1218, libraryTabId = 1217;

    explicit Lib_Manager_Comp (MivaroAudioProcessor& processor);
    ~Lib_Manager_Comp() override;

    void libButtonClicked (LibBut* button, int id) override;
    void libraryChanged (int) override;
    void presetBankChanged (int) override;
    void winToolCommand (int command) override;

    void showLibraryPage (bool build);
    void showPresetBankPage (bool build);
    void pressLibraryTab();
    void moveWindow();

    /** DONE and the close icon. */
    void requestClose();

    //==============================================================================
    int resultCode = 0;
    juce::DocumentWindow* window = nullptr;

    LibClass* getLibraryPage() const noexcept { return libraryPage.get(); }
    Plugin_Bank* getPresetBankPage() const noexcept { return presetBankPage.get(); }
    const juce::OwnedArray<LibBut>& getTabButtons() const noexcept { return tabButtons; }
    const juce::OwnedArray<LibBut>& getLibraryButtons() const noexcept { return libraryButtons; }
    const juce::OwnedArray<LibBut>& getPresetBankButtons() const noexcept { return presetBankButtons; }
    KeyPlayClass& getNotePlayer() noexcept { return notePlayer; }
    WinMovCan& getWindowStrip() noexcept { return windowStrip; }
    const juce::String& getPageName() const noexcept { return pageName; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;

private:
    void routeLibraryButton (int id);
    void routePresetBankButton (int id);

    MivaroAudioProcessor& processor;
    juce::OwnedArray<LibBut> tabButtons, libraryButtons, presetBankButtons;
    WinMovCan windowStrip { false, false, true, false };
    KeyPlayClass notePlayer;
    std::unique_ptr<LibClass> libraryPage;
    std::unique_ptr<Plugin_Bank> presetBankPage;
    juce::String pageName;

    bool dragging = false;
    juce::Point<int> pressPosition, dragPosition;
    bool closeWithoutSaving = false;
    juce::SharedResourcePointer<DragHandCursor> dragHand;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lib_Manager_Comp)
};
