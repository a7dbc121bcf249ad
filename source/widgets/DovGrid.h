#pragma once

#include "widgets/ObjectGridBase.h"

#include <functional>
#include <memory>
#include <vector>

/** The scrolling list of stored objects of one bank: number, name and, for
    programs, the category name; selection by mouse or by the owner, reported as
    event words (7 selected, 13 double-click, 14 chosen by number, 88/91 right
    clicks). It also offers the WRITE dialog's category menus. */
class DovGrid : public ObjectGridBase
{
public:
    explicit DovGrid (ObjectBank* bankToList);
    ~DovGrid() override;

    /** Posts kind 7 carrying 0 as the number (SELECT NONE); the selection and the
        current number stay as they are. */
    void postNoneSelected();

    /** A category from a menu of the named program categories among 1 to 20;
        -999 when dismissed. */
    int chooseCategoryFromMenu (juce::LookAndFeel* look);
    /** A sub-category 1 to 20 of the category, from a menu of the named ones;
        -999 when none is named or the menu is dismissed. */
    int chooseSubCategoryFromMenu (int category, juce::LookAndFeel* look);

    /** Shows a menu and answers the chosen item id, 0 when dismissed. Empty: the
        menu goes through RZ7Class::showMenu. Tests put a chooser here. */
    std::function<int (const juce::PopupMenu&, juce::LookAndFeel*)> menuRunner;

    ObjectBank* listedBank() const override { return bank; }

    void paint (juce::Graphics& g) override;

    ObjectBank* bank;

    static constexpr int menuDismissed = -999;

    /** Works out the background of one of the list sizes the screens use
        (0 to 3), so that the first paint of such a list finds it ready; false
        for an index past the last. */
    static bool prepareUsualBackdrop (int index);
    static constexpr int usualWidth = 274, usualBackdrops = 4;

    /** The same for a list of the size given. */
    static void prepareBackdrop (int width, int height);

    /** Whether a list of the size given finds its background worked out. */
    static bool isBackdropReady (int width, int height);

protected:
    /** The right-aligned text of a row: the program category name. */
    virtual juce::String rowSideText (int id) const;

    /** The whole grid into the off-screen canvas. */
    void renderToImage();
    void paintRows (juce::Graphics& g);

    juce::Image background;
    juce::Image canvas;

private:
    /** The background of every paint at one size: the black canvas with the
        stretched list background over it at 0.9, and the veil of the same
        picture at 0.2 that ends each paint, both as the renderer blends them.
        Only the stretched picture is kept; the blends are a multiply a byte. */
    struct Backdrop
    {
        Backdrop (const juce::Image& picture, int width, int height);
        void copyBaseTo (juce::Image& target) const;
        void veil (juce::Image& target) const;

        const int width, height;
        std::vector<juce::uint8> shown; // the stretched picture, a byte per canvas byte, lines unpadded
        std::vector<juce::uint8> veilKeep; // what the veil keeps of the canvas, less one; empty where it covers evenly
    };

    static std::shared_ptr<const Backdrop> backdropFor (int width, int height);
    static std::vector<std::shared_ptr<const Backdrop>>& keptBackdrops();
    std::shared_ptr<const Backdrop> backdrop;

    int runMenu (const juce::PopupMenu& menu, juce::LookAndFeel* look);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DovGrid)
};
