// Every screen and dialog, opened as a musician opens it, laid out whole at
// the usual window size and at the smallest one, with the instrument there
// (and its data on the screens) and without it: nothing outside its parent or
// the window, no two controls over each other, no text cut without an
// ellipsis, the footer where it belongs. A picture of each lands in the test
// output folder.
#include "layout/LayoutCheck.h"
#include "shell/HubTestFixture.h"
#include "support/InstrumentPrograms.h"
#include "support/InstrumentSetup.h"
#include "support/WidgetRender.h"

#include "Main_Class/AppBar.h"
#include "Main_Class/RZ8EditorApplication.h"
#include "arp_editor/Arp_Cont.h"
#include "live_screens/ChMixerComp.h"
#include "live_screens/KeyBrd.h"
#include "live_screens/kontrols.h"
#include "object_model/ObjProgramBankClass.h"
#include "setup_editor/SetupEdit.h"
#include "transfer/ProgBar.h"
#include "transfer/RecTrn.h"
#include "widgets/TavCont.h"
#include "widgets/i_Control.h"
#include "program_editor/ProgComm_CommonCont.h"
#include "object_model/RZ7Class.h"
#include "object_model/ObjSetupBankClass.h"

using namespace testsupport;

namespace
{
/** Where a screen's journey starts and what it has to reach. */
struct ScreenCase
{
    const char* name;
    std::function<bool (struct LayoutRun&)> open;
    /** The screen covers the footer's place on purpose (a dialog over the
        whole window). */
    bool coversFooter = false;
    /** Faults another branch of the work mends (the screen's own look):
        reported, not failed. Each is a piece of the fault's text. */
    juce::StringArray knownFaults = {};
};

struct LayoutRun : public ConnectedHubFixture
{
    MainComp* hub = nullptr;
    std::unique_ptr<InstrumentPrograms> programs;
    std::unique_ptr<InstrumentSetup> setup;

    void start (bool withInstrument, juce::Point<int> size)
    {
        if (withInstrument)
        {
            hub = &makeHubAndInstrument();
            programs = std::make_unique<InstrumentPrograms> (*instrument);
            setup = std::make_unique<InstrumentSetup>();
            setup->loadBuiltSetup ("Ten Zones", 10);
            setup->attach (*instrument);

            // On-line, as a musician with the instrument plugged in sees it.
            engine().sendIdentityRequest();
            EXPECT_TRUE (pumpUntil ([this] { return hub->getAppFoot()->getStatusText().endsWith (": ON-LINE"); }, 3000));
        }
        else
        {
            hub = &makeHub();
        }

        hub->setSize (size.x, size.y);
        pumpMessages (20);
    }

    void TearDown() override
    {
        instrument = nullptr;
        programs = nullptr;
        setup = nullptr;
        ConnectedHubFixture::TearDown();
    }

    /** The shown button with this caption, anywhere on the hub. */
    DovBut* findButton (const juce::String& caption, juce::Component* root = nullptr)
    {
        std::function<DovBut* (juce::Component&)> search = [&] (juce::Component& parent) -> DovBut*
        {
            for (auto* child : parent.getChildren())
            {
                if (! child->isVisible())
                    continue;
                if (auto* b = dynamic_cast<DovBut*> (child); b != nullptr && b->getCaption() == caption)
                    return b;
                if (auto* found = search (*child))
                    return found;
            }
            return nullptr;
        };
        return search (root != nullptr ? *root : *hub);
    }

    /** Presses the button as a click does, and lets what it set going run. */
    bool click (const juce::String& caption, juce::Component* root = nullptr)
    {
        auto* button = findButton (caption, root);
        if (button == nullptr)
        {
            ADD_FAILURE() << "no button \"" << caption << "\" on the screen";
            return false;
        }
        button->notifyButtonListeners();
        pumpMessages (40);
        return true;
    }

    bool until (const std::function<bool()>& condition) { return pumpUntil (condition, 3000); }

    /** The channel's program becomes the first stored one that is (or is
        not) an organ program, as picked in the program selection. */
    bool openProgramSelection (bool organ)
    {
        if (! click ("PROGRAM") || ! until ([this] { return hub->isProgramListShown(); }))
            return false;

        const auto& bank = *engine().model.programBank;
        for (int n : bank.getBank().listObjects (1, 0))
            if (bank.isOrganProgram (n) == organ)
            {
                hub->selectChannelProgram (engine().currentChannel - 1, n, true);
                pumpMessages (40);
                return true;
            }
        return false;
    }

    bool openProgramEditor (bool organ)
    {
        if (! openProgramSelection (organ) || ! click ("EDIT"))
            return false;
        return until ([this, organ]
                      { return organ ? hub->getOrganEditor() != nullptr && hub->getOrganEditor()->isVisible()
                                     : hub->getProgramEditor() != nullptr && hub->getProgramEditor()->isVisible(); });
    }

    bool openSetupEditor()
    {
        if (! click ("MULTI") || ! until ([this] { return hub->isSetupSelectorShown(); }))
            return false;
        hub->getSetupSelector()->getEditButton()->notifyButtonListeners();
        return until ([this] { return hub->isSetupEditorShown(); });
    }

    bool openSetupPage (const juce::String& page)
    {
        if (! openSetupEditor())
            return false;
        if (page != "ZONE" && ! click (page, hub->getSetupEditor()))
            return false;

        // The page's data from the instrument (or the end of the wait for it).
        until ([this]
               {
                   for (auto* child : hub->getSetupEditor()->getChildren())
                       if (componentClassName (*child) == "progBarSM" && child->isVisible())
                           return false;
                   return true;
               });
        pumpMessages (100);
        return true;
    }

    bool openListSelector (int objectType)
    {
        hub->openScreen (0, true, objectType, 0, 1);
        return until ([this, objectType] { auto* s = hub->getListSelector (objectType); return s != nullptr && s->isVisible(); });
    }

    /** A value popup asked for by a control of the program editor (Out Gain). */
    bool openValuePopup()
    {
        if (! openProgramEditor (false))
            return false;
        hub->getProgramEditor()->getCommonPanel()->getControl (ProgComm_CommonCont::outGainRow)->requestValuePopup();
        return until ([this] { return hub->isValuePopupShown(); });
    }

    bool openWriteDialog()
    {
        return openProgramEditor (false) && click ("WRITE") && until ([this] { return hub->getWriteDialog() != nullptr; });
    }
};

const ScreenCase screenCases[] = {
    { "Mixer", [] (LayoutRun& r) { return r.click ("MIXER") && r.until ([&] { return r.hub->isMixerShown(); }); } },
    { "Controls", [] (LayoutRun& r) { return r.click ("CONTROLS") && r.until ([&] { return r.hub->isControlsPageShown(); }); } },
    { "ControlsWithKeyboard",
      [] (LayoutRun& r)
      { return r.click ("CONTROLS") && r.click ("KEYS") && r.click ("KEYS") && r.until ([&] { return ! r.hub->isKeyboardShown(); }); } },
    { "Keyboard", [] (LayoutRun& r) { return r.click ("MIXER") && r.click ("KEYS") && r.until ([&] { return r.hub->isKeyboardShown(); }); }, true },
    { "About", [] (LayoutRun& r) { return r.click ("ABOUT") && r.until ([&] { return r.hub->isAboutShowing(); }); }, true },
    { "ProgramSelection", [] (LayoutRun& r) { return r.openProgramSelection (false); } },
    { "ProgramParameters",
      [] (LayoutRun& r) { return r.openProgramSelection (false) && r.click ("PARAMETERS") && r.until ([&] { return r.hub->getProgramParameters() != nullptr; }); } },
    { "OrganProgramParameters",
      [] (LayoutRun& r) { return r.openProgramSelection (true) && r.click ("PARAMETERS") && r.until ([&] { return r.hub->getProgramParameters() != nullptr; }); } },
    { "ProgramEditor", [] (LayoutRun& r) { return r.openProgramEditor (false); } },
    { "OrganEditor", [] (LayoutRun& r) { return r.openProgramEditor (true); } },
    { "ProgramArp", [] (LayoutRun& r) { return r.openProgramEditor (false) && r.click ("ARP"); } },
    { "ProgramPads", [] (LayoutRun& r) { return r.openProgramEditor (false) && r.click ("PADS"); } },
    { "LayerImport",
      [] (LayoutRun& r)
      {
          // IMPORT LAYER's menu: its first item.
          RZ7Class::setMenuRunner ([] (juce::PopupMenu& menu)
                                   {
                                       for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
                                           if (items.getItem().itemID > 0)
                                               return items.getItem().itemID;
                                       return 0;
                                   });
          return r.openProgramEditor (false) && r.click ("IMPORT LAYER") && r.until ([&] { return r.hub->getLayerImport() != nullptr; });
      } },
    { "ValuePopup", [] (LayoutRun& r) { return r.openValuePopup(); }, true },
    { "Write", [] (LayoutRun& r) { return r.openWriteDialog(); }, true },
    { "WriteRename", [] (LayoutRun& r) { return r.openWriteDialog() && r.click ("RENAME"); }, true },
    { "WriteKeyPad", [] (LayoutRun& r) { return r.openWriteDialog() && r.click ("RENAME") && r.click ("Keyboard"); }, true },
    { "SetupSelector", [] (LayoutRun& r) { return r.click ("MULTI") && r.until ([&] { return r.hub->isSetupSelectorShown(); }); } },
    { "SetupZone", [] (LayoutRun& r) { return r.openSetupPage ("ZONE"); } },
    { "SetupMix", [] (LayoutRun& r) { return r.openSetupPage ("MIX"); } },
    { "SetupCommon", [] (LayoutRun& r) { return r.openSetupPage ("COMMON"); } },
    { "SetupMultiFx", [] (LayoutRun& r) { return r.openSetupPage ("MULTI FX"); } },
    { "SetupWheel", [] (LayoutRun& r) { return r.openSetupPage ("WHEEL"); } },
    { "SetupSwPedal", [] (LayoutRun& r) { return r.openSetupPage ("SW PEDAL"); } },
    { "SetupCcPedal", [] (LayoutRun& r) { return r.openSetupPage ("CC PEDAL"); } },
    { "SetupPressure", [] (LayoutRun& r) { return r.openSetupPage ("PRESSURE"); } },
    { "SetupSwitch", [] (LayoutRun& r) { return r.openSetupPage ("SWITCH"); } },
    { "SetupSlider", [] (LayoutRun& r) { return r.openSetupPage ("SLIDER"); } },
    { "SetupKnob", [] (LayoutRun& r) { return r.openSetupPage ("KNOB"); } },
    { "SetupKeys", [] (LayoutRun& r) { return r.openSetupPage ("KEYS"); } },
    { "SetupRibbon", [] (LayoutRun& r) { return r.openSetupPage ("RIBBON"); } },
    { "SetupArp", [] (LayoutRun& r) { return r.openSetupPage ("ARP"); } },
    { "SetupRiff", [] (LayoutRun& r) { return r.openSetupPage ("RIFF"); } },
    { "SetupPads", [] (LayoutRun& r) { return r.openSetupPage ("PADS"); } },
    { "ZoneImport",
      [] (LayoutRun& r)
      {
          if (! (r.openSetupEditor() && r.click ("IMPORT ZONE") && r.until ([&] { return r.hub->getZoneImport() != nullptr; })))
              return false;
          // A setup picked from the list shows its zones to copy from.
          auto& import = *r.hub->getZoneImport();
          const auto& bank = r.engine().model.setupBank->getBank();
          for (int n : bank.listObjects (0, 0))
              if (bank.isValid (n))
              {
                  import.getGrid().selectId (n, true);
                  break;
              }
          pumpMessages (40);
          return true;
      } },
    { "AlgorithmSelector", [] (LayoutRun& r) { return r.openListSelector (787); } },
    { "KeymapSelector", [] (LayoutRun& r) { return r.openListSelector (133); } },
    { "IntonationSelector", [] (LayoutRun& r) { return r.openListSelector (103); } },
    { "ShiftPatternSelector", [] (LayoutRun& r) { return r.openListSelector (163); } },
    { "VelocityPatternSelector", [] (LayoutRun& r) { return r.openListSelector (164); } },
    { "SongSelector", [] (LayoutRun& r) { return r.openListSelector (112); } },
    { "FxChainSelector",
      [] (LayoutRun& r)
      {
          r.hub->openScreen (0, true, 0, 0, 1);
          return r.until ([&] { return r.hub->isFxChainSelectorShown(); });
      } },
    { "FxRouting",
      [] (LayoutRun& r)
      {
          r.hub->openScreen (MainComp::mixerScreen, true);
          r.hub->openFxEdit (true, 0, 0, 1);
          return r.until ([&] { return r.hub->isFxEditShown(); });
      } },
    { "ParameterTable",
      [] (LayoutRun& r)
      {
          r.hub->openVptScreen (true, 0);
          return r.until ([&] { return r.hub->isVptScreenShown(); });
      } },
    { "MidiSetup", [] (LayoutRun& r) { return r.click ("MIDI") && r.until ([&] { return r.hub->isMidiSetupShown(); }); } },
    { "ReceiveData",
      [] (LayoutRun& r)
      { return r.click ("MIDI") && r.until ([&] { return r.hub->isMidiSetupShown(); }) && r.click ("RECEIVE DATA")
               && r.until ([&] { return r.hub->isTransferPanelShown(); }); } },
    { "ReceiveDialog",
      [] (LayoutRun& r)
      {
          return r.click ("MIDI") && r.until ([&] { return r.hub->isMidiSetupShown(); }) && r.click ("RECEIVE DATA")
                 && r.until ([&] { return r.hub->isTransferPanelShown(); }) && r.click ("Programs")
                 && r.until ([&] { return r.hub->getTransferPanel()->getProgressDialog() != nullptr; });
      } },
    { "LibraryManager",
      [] (LayoutRun& r)
      {
          r.hub->handleBarRequest (AppBar::iconReleased);
          return r.until ([&] { return r.hub->getLibraryManager() != nullptr && r.hub->getLibraryManager()->isVisible(); });
      } },
};

/** The few components meant to lie over their siblings: panels and dialogs
    opened over a screen, the keyboard drawer, the popups. */
bool liesOverOthers (const juce::String& cls)
{
    static const juce::StringArray over { "Edit_Arp",     "Pad_Edit", "progBarSM", "KeyPad",  "WriteSnd", "AboutPanel", "Message_Box",
                                          "i_Control",    "KeyBrd",   "PrgSelClass", "FxEditClass", "RenameCnt",
                                          // what stands behind the WRITE dialog's panel, covered by it
                                          "WriteSnd::PanelCover",
                                          // a backdrop that every later child lies over
                                          "ContainerClass" };
    return over.contains (cls);
}

/** Pairs of siblings meant to lie one over the other, by class. */
bool meantToOverlap (const juce::Component& a, const juce::Component& b)
{
    const auto ca = componentClassName (a), cb = componentClassName (b);

    if (liesOverOthers (ca) || liesOverOthers (cb))
        return true;

    // The on-screen keyboard: black keys over the white ones, its grey
    // backdrop pictures under its controls.
    if ((ca == "PianoKey" && cb == "PianoKey") || ca == "i_Image" || cb == "i_Image")
        return true;

    // The layer summary's lower right corner is empty: its rows end left of
    // EXIT and its scroll strip above it.
    if (ca == "LayerSumCont" && dynamic_cast<const DovBut*> (&b) != nullptr && dynamic_cast<const DovBut&> (b).getCaption() == "EXIT")
        return true;

    // The bulk receive dialog lies over its panel, behind a veil.
    if (ca == "ProgBar" || cb == "ProgBar")
        return true;

    // The library manager's buttons stand over the edges of the page panel
    // (DONE inside it, kept in front): their faces end clear of its list.
    const juce::StringArray managerPages { "LibClass", "Plugin_Bank" };
    if ((ca == "LibBut" && managerPages.contains (cb)) || (cb == "LibBut" && managerPages.contains (ca)))
        return true;

    // The data wheel's bounds hold its shadow; its round face ends above the
    // "-" and "+" beneath it.
    if (ca == "BigKnob" && dynamic_cast<const DovBut*> (&b) != nullptr)
        return juce::StringArray { "-", "+" }.contains (dynamic_cast<const DovBut&> (b).getCaption());

    return false;
}

bool meantToLeaveParent (const juce::Component& c)
{
    const auto cls = componentClassName (c);
    const auto parent = c.getParentComponent() != nullptr ? componentClassName (*c.getParentComponent()) : juce::String();

    // The controller pages' rows are a list their scroll bar moves through.
    if (cls == "Multi_Switch" || cls == "Multi_Slider" || cls == "Multi_Key")
        return true;

    // The on-screen keyboard is wider than the window: its range strip
    // chooses the part in view.
    return parent == "KeyBrd" && (cls == "PianoKey" || cls == "DovLabel" || cls == "i_Image");
}

/** The windows on the screen besides the hub's: a screen may open one of its own. */
juce::Array<juce::Component*> otherWindows (juce::Component& hub)
{
    juce::Array<juce::Component*> windows;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window != nullptr && window->isVisible() && window != hub.getTopLevelComponent())
            windows.add (window);
    return windows;
}

/** The hub's size in a window of that size: the window's border takes its share. */
juce::Point<int> hubInWindow (int width, int height)
{
    juce::DocumentWindow probe ({}, juce::Colours::black, 0, false);
    probe.setTitleBarHeight (0);
    probe.setResizable (true, false);
    const auto border = probe.getBorderThickness();
    return { width - border.getLeftAndRight(), height - border.getTopAndBottom() };
}

using Param = std::tuple<int, bool, bool>; // case, smallest size, with the instrument

struct ScreenLayout : public LayoutRun,
                      public ::testing::WithParamInterface<Param>
{
};

TEST_P (ScreenLayout, IsWholeAndLeavesTheFooterShown)
{
    SKIP_WITHOUT_DISPLAY();
    const auto& c = screenCases[std::get<0> (GetParam())];
    const bool smallest = std::get<1> (GetParam());
    const bool withInstrument = std::get<2> (GetParam());
    const auto size = smallest ? MainComp::minimumSize() : hubInWindow (1024, 768);

    start (withInstrument, size);
    ASSERT_TRUE (c.open (*this)) << c.name << " did not open";
    pumpMessages (60);
    ASSERT_EQ (hub->getWidth(), size.x);

    const juce::String picture = juce::String ("layout_") + c.name + (smallest ? "_smallest" : "_1024x768") + (withInstrument ? "" : "_offline");
    saveRender (renderComponent (*hub), picture);

    std::vector<juce::String> faults = findLayoutFaults (*hub, { meantToOverlap, meantToLeaveParent });

    // A window of its own that the screen opened (the library manager) is
    // laid out whole inside itself, as the hub is.
    const auto windows = otherWindows (*hub);
    for (auto* window : windows)
    {
        saveRender (renderComponent (*window), picture + "_" + componentClassName (*window));
        auto inside = findLayoutFaults (*window, { meantToOverlap, meantToLeaveParent });
        faults.insert (faults.end(), inside.begin(), inside.end());
    }

    if (! c.coversFooter)
    {
        const juce::Rectangle<int> footerPlace (0, size.y - 24, size.x, 20);
        auto footer = findFooterFaults (*hub, *hub->getAppFoot(), footerPlace, {});
        faults.insert (faults.end(), footer.begin(), footer.end());
    }

    // The value popup paints its panel itself: that panel ends inside the window too.
    if (auto* popup = hub->getValuePopup(); popup != nullptr && popup->isVisible())
    {
        const auto panel = hub->getLocalArea (popup, juce::Rectangle<int> (popup->panelLeft(), 10, i_Control::panelWidth, popup->getHeight() - 20));
        if (! hub->getLocalBounds().contains (panel))
            faults.push_back ("the value popup's panel outside the window: " + panel.toString());
    }

    // Every button's caption reads on its face when it is lit.
    std::function<void (juce::Component&)> eachButton = [&] (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (! child->isVisible() || child->getBounds().isEmpty())
                continue;
            if (auto* b = dynamic_cast<DovBut*> (child); b != nullptr && b->getCaption().isNotEmpty())
            {
                const bool wasLit = b->isLit();
                b->setToggle (true);
                if (const double contrast = captionContrast (*b); contrast < 3.0)
                    faults.push_back ("caption hard to read when lit (contrast " + juce::String (contrast, 2) + "): " + describeComponent (*b, *hub));
                b->setToggle (wasLit);
            }
            eachButton (*child);
        }
    };
    eachButton (*hub);
    for (auto* window : windows)
        eachButton (*window);

    for (const auto& f : faults)
    {
        const bool known = std::any_of (c.knownFaults.begin(), c.knownFaults.end(), [&f] (const juce::String& piece) { return f.contains (piece); });
        if (known)
            std::cout << "known: " << f << std::endl;
        else
            ADD_FAILURE() << f;
    }
}

std::string caseName (const ::testing::TestParamInfo<Param>& info)
{
    return std::string (screenCases[std::get<0> (info.param)].name) + (std::get<1> (info.param) ? "_Smallest" : "_1024x768")
           + (std::get<2> (info.param) ? "" : "_Offline");
}

INSTANTIATE_TEST_SUITE_P (EveryScreen, ScreenLayout,
                          ::testing::Combine (::testing::Range (0, (int) std::size (screenCases)), ::testing::Bool(), ::testing::Bool()),
                          caseName);
} // namespace

//==============================================================================
// The setup editor, the ARP page of both editors, the about panel and the
// bulk receive dialog maximised (and on the smallest window): whole, and
// placed as the other screens are, their content centred.
namespace
{
const char* const placedScreens[] = { "SetupZone", "SetupMix", "SetupCommon", "SetupKnob", "SetupArp", "ProgramArp", "ZoneImport", "About", "ReceiveData", "ReceiveDialog" };

/** Window sizes: maximised on a full HD screen and on the test display's
    largest, and the smallest the window allows. */
const juce::Point<int> placedSizes[] = { { 1920, 1080 }, { 1280, 1024 }, { 0, 0 } };

const ScreenCase& screenCaseNamed (const juce::String& name)
{
    for (const auto& c : screenCases)
        if (name == c.name)
            return c;

    ADD_FAILURE() << "no screen case " << name;
    return screenCases[0];
}

using PlacedParam = std::tuple<int, int, bool>; // screen, size, with the instrument

/** The arpeggiator panel shown anywhere on the hub, or null. */
Arp_Cont* shownArpPanel (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (! child->isVisible())
            continue;
        if (auto* arp = dynamic_cast<Arp_Cont*> (child))
            return arp;
        if (auto* found = shownArpPanel (*child))
            return found;
    }
    return nullptr;
}

struct ScreenPlacement : public LayoutRun,
                         public ::testing::WithParamInterface<PlacedParam>
{
    /** The setup editor's content centred as the other screens centre theirs,
        EXIT beside its pages; everything it shows inside it. */
    void checkSetupEditor (SetupEdit& editor)
    {
        const int w = editor.getWidth();
        const auto content = editor.getContentArea();
        const auto page = editor.getPageArea();

        if (w > 1100)
        {
            EXPECT_EQ (content.getX(), (w - 950) / 2);
        }

        auto* exit = editor.getExitButton();
        if (exit->isVisible())
        {
            EXPECT_FALSE (exit->getBounds().intersects (page)) << exit->getBounds().toString();
            EXPECT_LE (exit->getX(), page.getRight() + 2);
            EXPECT_LE (exit->getBottom(), page.getBottom() + 10);
        }

        // Left of the content's start and right of EXIT: the screen's colour only.
        for (auto* child : editor.getChildren())
        {
            if (! child->isVisible() || child->getBounds() == editor.getLocalBounds())
                continue; // the boxes and the arpeggiator cover the whole screen

            EXPECT_GE (child->getX(), content.getX()) << describeComponent (*child, *hub);
            EXPECT_LE (child->getRight(), juce::jmax (page.getRight(), exit->getRight())) << describeComponent (*child, *hub);
        }
    }

    /** The ARP page (in either editor) placed as the setup editor places its
        content: centred when wide, as drawn up to 1024, EXIT at the
        content's lower right corner; all it shows inside the content. */
    void checkArpPage (Arp_Cont& panel)
    {
        const int w = panel.getWidth();
        const int left = panel.getContentLeft();

        if (w > 1100)
        {
            EXPECT_EQ (left, (w - 950) / 2);
        }
        else if (w <= 1024)
        {
            EXPECT_EQ (left, 0);
        }

        const auto exit = panel.getExitButton().getBounds();
        EXPECT_TRUE (panel.getExitButton().isVisible());
        EXPECT_LE (exit.getX(), left + 944) << exit.toString();
        EXPECT_LE (exit.getBottom(), 634 + 36) << exit.toString();

        for (auto* child : panel.getChildren())
        {
            // Rows a layout parks off the panel draw nothing.
            if (! child->isVisible() || ! child->getBounds().intersects (panel.getLocalBounds()))
                continue;

            EXPECT_GE (child->getX(), left) << describeComponent (*child, *hub);
            EXPECT_LE (child->getRight(), juce::jmax (left + 950, exit.getRight())) << describeComponent (*child, *hub);
        }
    }

    /** The bulk receive dialog over its whole panel, its frame whole and
        centred both ways, as the other dialogs stand. */
    void checkReceiveDialog (RecTrn& panel, ProgBar& dialog)
    {
        const auto frame = dialog.getFrameArea();
        EXPECT_EQ (dialog.getBounds(), panel.getLocalBounds());
        EXPECT_TRUE (dialog.getLocalBounds().contains (frame)) << frame.toString();
        EXPECT_NEAR (frame.getX(), dialog.getWidth() - frame.getRight(), 1);
        EXPECT_NEAR (frame.getY(), dialog.getHeight() - frame.getBottom(), 1);

        for (auto* child : dialog.getChildren())
            if (child->isVisible() && child->getBounds().intersects (dialog.getLocalBounds()))
            {
                EXPECT_TRUE (frame.contains (child->getBounds())) << describeComponent (*child, *hub);
            }
    }

    /** The picture whole and centred both ways, the label and link on it. */
    void checkAboutPanel (AboutPanel& panel)
    {
        const auto picture = panel.getPictureArea();
        EXPECT_EQ (panel.getBounds(), hub->getLocalBounds());
        EXPECT_TRUE (panel.getLocalBounds().contains (picture)) << picture.toString();
        EXPECT_NEAR (picture.getX(), panel.getWidth() - picture.getRight(), 1);
        EXPECT_NEAR (picture.getY(), panel.getHeight() - picture.getBottom(), 1);
        EXPECT_TRUE (picture.contains (panel.getLink().getBounds()));
        EXPECT_TRUE (picture.contains (panel.getVersionLabel().getBounds()));
    }
};

TEST_P (ScreenPlacement, IsWholeAndCentred)
{
    SKIP_WITHOUT_DISPLAY();
    const auto& c = screenCaseNamed (placedScreens[std::get<0> (GetParam())]);
    const auto window = placedSizes[std::get<1> (GetParam())];
    const bool withInstrument = std::get<2> (GetParam());
    const auto size = window.x == 0 ? MainComp::minimumSize() : hubInWindow (window.x, window.y);
    const auto sizeName = window.x == 0 ? juce::String ("smallest") : juce::String (window.x) + "x" + juce::String (window.y);

    start (withInstrument, size);
    ASSERT_TRUE (c.open (*this)) << c.name << " did not open";
    pumpMessages (60);
    ASSERT_EQ (hub->getWidth(), size.x);

    saveRender (renderComponent (*hub), juce::String ("placed_") + c.name + "_" + sizeName + (withInstrument ? "" : "_offline"));

    auto faults = findLayoutFaults (*hub, { meantToOverlap, meantToLeaveParent });

    if (! c.coversFooter)
    {
        auto footer = findFooterFaults (*hub, *hub->getAppFoot(), { 0, size.y - 24, size.x, 20 }, {});
        faults.insert (faults.end(), footer.begin(), footer.end());
    }

    for (const auto& f : faults)
        ADD_FAILURE() << f;

    if (auto* editor = hub->getSetupEditor(); editor != nullptr && editor->isVisible())
        checkSetupEditor (*editor);

    if (auto* panel = hub->getAboutPanel(); panel != nullptr && panel->isVisible())
        checkAboutPanel (*panel);

    if (auto* arp = shownArpPanel (*hub))
        checkArpPage (*arp);

    if (auto* panel = hub->getTransferPanel(); panel != nullptr && panel->isVisible() && panel->getProgressDialog() != nullptr)
        checkReceiveDialog (*panel, *panel->getProgressDialog());
}

std::string placedCaseName (const ::testing::TestParamInfo<PlacedParam>& info)
{
    const auto window = placedSizes[std::get<1> (info.param)];
    return std::string (placedScreens[std::get<0> (info.param)])
           + (window.x == 0 ? "_Smallest" : "_" + std::to_string (window.x) + "x" + std::to_string (window.y))
           + (std::get<2> (info.param) ? "" : "_Offline");
}

INSTANTIATE_TEST_SUITE_P (SetupEditorAndAbout, ScreenPlacement,
                          ::testing::Combine (::testing::Range (0, (int) std::size (placedScreens)),
                                              ::testing::Range (0, (int) std::size (placedSizes)), ::testing::Bool()),
                          placedCaseName);
} // namespace
