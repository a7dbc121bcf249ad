/*
 * Builds the library manager's content from per-page button tables. The constructor creates every
 * button hidden, shows DONE and presses the LIBRARY tab, which builds the library page. Pages
 * report back through libraryChanged and presetBankChanged, which show or hide the buttons for the
 * list's row count and selection. Clicks arrive at libButtonClicked, which chooses the page by the
 * array holding the button, because both pages reuse the same ids. requestClose writes the library
 * before broadcasting closeCode. The mouse handlers drag the owning window by its title strip.
 */
#include "librarian/Lib_Manager_Comp.h"

#include "librarian/FileMan.h"
#include "processor/MivaroAudioProcessor.h"

namespace
{
enum class ManagerButtonShown
{
    always,
    entries, ///< while the page's list holds entries
    selection ///< while one of them is selected
};

struct ManagerPageButton
{
    const char* caption;
    int id;
    int x;
    ManagerButtonShown shown;
};

// Entries are created in this order, so a button's index in libraryButtons equals its row here.
// Where LibClass defines a request constant, the id matches it; 1206 and 1209 are routed to
// applySelected and saveLibraryAs.
const ManagerPageButton libraryButtonTable[] = {
    { "ADD CURRENT", 1207, 342, ManagerButtonShown::always },
    { "APPLY", 1206, 448, ManagerButtonShown::selection },
    { "LOAD", 1211, 126, ManagerButtonShown::always },
    { "SAVE", 1209, 232, ManagerButtonShown::entries },
    { "RENAME", 1203, 558, ManagerButtonShown::selection },
    { "DELETE", 1204, 664, ManagerButtonShown::selection },
    { "CLEAR ALL", 1205, 20, ManagerButtonShown::entries },
};

// The ids 1206, 1203, 1211 and 1209 repeat those of the library table, but these buttons live in
// presetBankButtons and so are routed to the preset bank page.
const ManagerPageButton presetBankButtonTable[] = {
    { "SET CURRENT", 1216, 452, ManagerButtonShown::selection },
    { "APPLY", 1206, 558, ManagerButtonShown::selection },
    { "RENAME", 1203, 664, ManagerButtonShown::selection },
    { "LOAD BANK", 1211, 20, ManagerButtonShown::always },
    { "SAVE BANK", 1209, 126, ManagerButtonShown::entries },
    { "LOAD PRESET", 1222, 234, ManagerButtonShown::selection },
    { "SAVE PRESET", 1220, 340, ManagerButtonShown::selection },
};

constexpr int managerButtonY = 22, managerButtonWidth = 100, managerButtonHeight = 34;
constexpr int managerTitleHeight = 20;

/** Shows the buttons that apply to a page's list, and hides its preview while
    the list holds entries. */
template <size_t numButtons>
void showManagerButtonsFor (juce::OwnedArray<LibBut>& buttons, const ManagerPageButton (&table)[numButtons], int rows, int selected, LibPreview& preview)
{
    for (size_t i = 0; i < numButtons; ++i)
    {
        const auto shown = table[i].shown;
        // For example, with rows = 3 and selected = -1, the always and entries buttons (ADD
        // CURRENT, LOAD, SAVE, CLEAR ALL) show, and the selection buttons stay hidden; with rows =
        // 0 only the always buttons show.
        const bool visible = shown == ManagerButtonShown::always || (rows > 0 && (shown == ManagerButtonShown::entries || selected >= 0));

        if (buttons[(int) i]->isVisible() != visible)
            buttons[(int) i]->setVisible (visible);
    }

    // With an empty list the preview keeps whatever state it had.
    if (rows > 0)
        preview.setTitle ({}, true);
}
/** Hides a page's buttons and deletes the page. */
template <typename Page, typename Listener>
void dropManagerPage (std::unique_ptr<Page>& page, juce::OwnedArray<LibBut>& buttons, Listener* listener)
{
    // Nothing is built, so there are no buttons to hide and no listener to remove.
    if (page == nullptr)
        return;

    for (auto* button : buttons)
        button->setVisible (false);

    // The manager stops being a listener before the page is destroyed, so the page no longer
    // reports to it while it goes.
    page->removeListener (listener);
    page = nullptr;
}

/** A new page that reports to the manager, shown under its name. */
template <typename Page, typename... Args>
std::unique_ptr<Page> buildManagerPage (Lib_Manager_Comp& manager, juce::String& pageName, const char* name, Args&&... args)
{
    // The manager is added as a listener before the page is shown, so every change the page
    // reports reaches the button logic.
    auto page = std::make_unique<Page> (std::forward<Args> (args)...);
    page->addListener (&manager);
    manager.addAndMakeVisible (*page);
    pageName = name;
    manager.repaint();
    return page;
}
} // namespace

juce::File getLibraryFile (const FileMan& fileMan)
{
    // The name is "Library" followed by the library extension, inside the data folder that FileMan
    // gives.
    return fileMan.getDataFile ("Library" + FileMan::getLibraryExtension());
}

//==============================================================================
Lib_Manager_Comp::Lib_Manager_Comp (MivaroAudioProcessor& owner)
    : processor (owner),
      notePlayer (&owner.getEngine())
{
    const auto makeButtons = [this] (juce::OwnedArray<LibBut>& buttons, auto& table)
    {
        for (const auto& def : table)
        {
            // Each button is added hidden through addChildComponent, gets the manager as its
            // listener, and sits at its table x on the shared row at y 22, 100 by 34.
            auto* button = buttons.add (new LibBut (def.caption, def.id, 12.0f));
            addChildComponent (button);
            button->addListener (this);
            button->setButtonBounds (def.x, managerButtonY, managerButtonWidth, managerButtonHeight);
        }
    };

    // The tabs' x of 0 is never used for placement: DONE is placed in resized, and the other two
    // tabs stay hidden.
    const ManagerPageButton tabTable[] = { { "DONE", doneId, 0, ManagerButtonShown::always },
                                    { "PRESET BANK", presetBankTabId, 0, ManagerButtonShown::always },
                                    { "LIBRARY", libraryTabId, 0, ManagerButtonShown::always } };
    makeButtons (tabButtons, tabTable);
    makeButtons (libraryButtons, libraryButtonTable);
    makeButtons (presetBankButtons, presetBankButtonTable);

    // Only DONE of the tabs is ever shown.
    tabButtons[0]->setVisible (true);

    addAndMakeVisible (windowStrip);
    windowStrip.addListener (this);

    // The size is set first because showLibraryPage ends in resized, which lays the new page out
    // at (0, 50, 500, 528).
    setSize (500, 620);
    // This goes through the tab button's listeners, the same path as a click on the LIBRARY tab.
    pressLibraryTab();

    // The note player is added after the page, so it sits above it in the z-order.
    addAndMakeVisible (notePlayer);
    notePlayer.backgroundColour = 0x000a0a0a;
    notePlayer.textColour = 0xffffffff;
    notePlayer.setBounds (100, 4, 200, 20);
}

Lib_Manager_Comp::~Lib_Manager_Comp()
{
    // The pages go before the buttons they report to; the library page writes
    // the library as it goes.
    dropManagerPage (libraryPage, libraryButtons, this);
    dropManagerPage (presetBankPage, presetBankButtons, this);
}

//==============================================================================
void Lib_Manager_Comp::pressLibraryTab()
{
    tabButtons[2]->notifyListeners();
}

void Lib_Manager_Comp::showLibraryPage (bool build)
{
    // Only one page exists at a time: showing one drops the other and hides that page's buttons.
    dropManagerPage (presetBankPage, presetBankButtons, this);

    // With build false, or when the page already exists, only the layout is refreshed.
    if (build && libraryPage == nullptr)
        libraryPage = buildManagerPage<LibClass> (*this, pageName, "LIBRARY", processor, getLibraryFile (FileMan()));

    resized();
}

void Lib_Manager_Comp::showPresetBankPage (bool build)
{
    dropManagerPage (libraryPage, libraryButtons, this);

    if (build && presetBankPage == nullptr)
        presetBankPage = buildManagerPage<Plugin_Bank> (*this, pageName, "PRESET BANK", processor);

    resized();
}

//==============================================================================
void Lib_Manager_Comp::libButtonClicked (LibBut* button, int id)
{
    // Both pages have buttons of the same ids: the list the button stands in decides.
    if (tabButtons.contains (button))
    {
        // The tab ids are checked only for buttons in tabButtons; the page arrays reuse other ids.
        if (id == doneId)
            requestClose();
        else if (id == libraryTabId)
            showLibraryPage (true);
        else if (id == presetBankTabId)
            showPresetBankPage (true);
    }
    else if (libraryButtons.contains (button))
    {
        routeLibraryButton (id);
    }
    else if (presetBankButtons.contains (button))
    {
        routePresetBankButton (id);
    }
}

void Lib_Manager_Comp::routeLibraryButton (int id)
{
    // A click that arrives with no library page built is ignored.
    if (libraryPage == nullptr)
        return;

    auto& page = *libraryPage;

    switch (id)
    {
        case 1207:
            page.askAddCurrent();
            break;
        case 1206:
            page.applySelected();
            break;
        case 1211:
            page.askLoad();
            break;
        case 1209:
            page.saveLibraryAs();
            break;
        case 1203:
            page.askRename();
            break;
        case 1204:
            page.askDelete();
            break;
        case 1205:
            page.askClearAll();
            break;
        default:
            break;
    }
}

void Lib_Manager_Comp::routePresetBankButton (int id)
{
    if (presetBankPage == nullptr)
        return;

    auto& page = *presetBankPage;

    switch (id)
    {
        case 1216:
            page.askSlotName();
            break;
        case 1206:
            page.applySlot();
            break;
        case 1203:
            page.askRename();
            break;
        case 1211:
            page.askLoadBank();
            break;
        case 1209:
            page.saveBank();
            break;
        case 1222:
            page.loadPreset();
            break;
        case 1220:
            page.savePreset();
            break;
        default:
            break;
    }
}

void Lib_Manager_Comp::libraryChanged (int)
{
    if (libraryPage != nullptr)
    {
        auto& list = libraryPage->getList();
        // The button state is recomputed from the list's current row count and selected entry,
        // which is -1 when nothing is selected.
        showManagerButtonsFor (libraryButtons, libraryButtonTable, list.getRowCount(), list.getSelectedEntry(), libraryPage->getPreview());
    }
}

void Lib_Manager_Comp::presetBankChanged (int)
{
    if (presetBankPage != nullptr)
    {
        auto& list = presetBankPage->getList();
        showManagerButtonsFor (presetBankButtons, presetBankButtonTable, list.getRowCount(), list.getSelectedSlot(), presetBankPage->getPreview());
    }
}

void Lib_Manager_Comp::requestClose()
{
    // The library is written now, while a failure can still be told.
    if (libraryPage != nullptr && ! closeWithoutSaving)
    {
        // The dialog state before the write shows whether the write itself opened a new dialog.
        const bool wasAsking = libraryPage->isAsking();

        if (! libraryPage->saveLibrary())
        {
            libraryPage->showNotice ("The library could not be saved: DONE again closes without it.");
            // The flag set here makes the next DONE skip the write and close.
            closeWithoutSaving = true;
            return;
        }

        // What the write found (a file read again and damaged) is read before the window goes.
        if (! wasAsking && libraryPage->isAsking())
            return;
    }

    // The owner reads resultCode when it receives the change broadcast.
    resultCode = closeCode;
    sendChangeMessage();
}

void Lib_Manager_Comp::winToolCommand (int command)
{
    switch (command)
    {
        case WinMovCan::minimiseCommand:
            // window stays null until the owning window assigns itself, so strip commands are
            // ignored before then.
            if (window != nullptr)
                window->setMinimised (true);
            break;
        case WinMovCan::maximiseCommand:
            if (window != nullptr)
                window->setFullScreen (! window->isFullScreen());
            break;
        case WinMovCan::closeCommand:
            requestClose();
            break;
        default:
            break;
    }
}

//==============================================================================
void Lib_Manager_Comp::paint (juce::Graphics& g)
{
    const int w = getWidth();
    g.fillAll (juce::Colour (0xff373535));
    g.setColour (juce::Colour (0xff0a0a0a));
    g.fillRect (0, 4, w, managerTitleHeight);
    g.setColour (juce::Colour (0xffede9e9));
    g.setFont (juce::Font (15.0f, juce::Font::plain));
    g.drawText ("V7310-61 CHANNELS ARRANGEMENTS: " + pageName, 0, 4, w, managerTitleHeight, juce::Justification::centred, true);
}

void Lib_Manager_Comp::resized()
{
    const int w = getWidth(), h = getHeight();
    // Inside the window, the close icon where the main window has its own
    // (this window opens over it, as wide).
    constexpr int stripWidth = 18, rightMargin = 5;
    // For a width of 500 this puts the strip at x 477.
    windowStrip.setBounds (w - stripWidth - rightMargin, 6, stripWidth, 22);

    // Both pages take the same area, from y 50 down to 42 pixels above the bottom: height 528 for
    // a height of 620.
    if (libraryPage != nullptr)
        libraryPage->setBounds (0, 50, w, h - 92);

    if (presetBankPage != nullptr)
        presetBankPage->setBounds (0, 50, w, h - 92);

    // DONE overlaps the page and must stay clickable above it.
    auto* done = tabButtons[0];
    // DONE sits 130 pixels from the right and 70 from the bottom: (370, 550) at 500 by 620.
    done->setButtonBounds (w - 130, h - 70, managerButtonWidth, managerButtonHeight);
    done->setAlwaysOnTop (false);
    // Setting always-on-top to a value it already has does nothing, so it is first turned off and
    // then on again. This brings DONE back above a page that was added after it.
    done->setAlwaysOnTop (true);
}

void Lib_Manager_Comp::mouseDown (const juce::MouseEvent& e)
{
    // A drag moves the window only when the press starts in the top 20 pixels, the title strip.
    dragging = e.getPosition().y < managerTitleHeight;
    pressPosition = e.getPosition();
}

void Lib_Manager_Comp::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    dragPosition = e.getPosition();
    moveWindow();
}

void Lib_Manager_Comp::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (e.getPosition().y < managerTitleHeight ? dragHand->cursor : juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

void Lib_Manager_Comp::moveWindow()
{
    if (window != nullptr)
        window->setTopLeftPosition (window->getX() + dragPosition.x - pressPosition.x, window->getY() + dragPosition.y - pressPosition.y);
}
