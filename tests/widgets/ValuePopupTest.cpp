#include <gtest/gtest.h>

#include "TavContFixture.h"
#include "widgets/i_Control.h"
#include "widgets/i_Grid.h"
#include "widgets/iScrollClass.h"

using namespace tavconttest;

namespace
{
struct PopupFixture : public TavContFixture
{
    std::unique_ptr<i_Control> popup;
    std::unique_ptr<TavCont> control;

    void open (int minimum, int maximum, int value)
    {
        control = makeControl (TavCont::listStyle, minimum, maximum, 181, 40);
        control->setValue (value);
        if (popup == nullptr)
            popup = std::make_unique<i_Control> (engine.get());
        popup->showForControl (0, 0, 1024, 768, control.get());
        control->events.clear();
    }

    /** Presses a key by its caption, through the key's own button. */
    void press (const juce::String& caption)
    {
        for (int i = 0; i < 15; ++i)
            if (auto* key = popup->getKey (i); key->getCaption() == caption)
            {
                key->getTextButton()->triggerClick();
                pumpMessages (20);
                return;
            }
        FAIL() << "no key " << caption;
    }

    void type (std::initializer_list<const char*> keys)
    {
        for (auto k : keys)
            press (k);
    }

    juce::Array<int> appliedValues()
    {
        pumpMessages (30);
        juce::Array<int> applied;
        for (auto w : control->events)
            if (EventWords::eventKind (w) == 17)
                applied.add (EventWords::eventValue (w));
        control->events.clear();
        return applied;
    }

    juce::MemoryBlock sendsOf (std::initializer_list<int> values)
    {
        juce::MemoryBlock all;
        for (int v : values)
        {
            auto one = parameterSequence (2, { 5, 1, 3, 9, 0 }, v);
            all.append (one.getData(), one.getSize());
        }
        return all;
    }

    void TearDown() override
    {
        popup.reset();
        control.reset();
        TavContFixture::TearDown();
    }
};
} // namespace

TEST_F (PopupFixture, ShowingSelectsTheCurrentValueWithoutSending)
{
    open (0, 127, 40);
    EXPECT_TRUE (popup->isShown());
    EXPECT_TRUE (popup->isVisible());
    EXPECT_EQ (popup->panelLeft(), 744);
    EXPECT_EQ (popup->listWidth(), 240);
    EXPECT_EQ (popup->getList().getRowCount(), 128);
    EXPECT_EQ (popup->getList().selectedRow(), 40);
    EXPECT_EQ (popup->getSlider().maximum, 127);
    EXPECT_EQ (popup->getSlider().getValue(), 40);
    EXPECT_EQ (popup->getNameText(), "Cutoff");
    EXPECT_EQ (popup->getValueText(), "40");

    pumpMessages (50);
    EXPECT_TRUE (appliedValues().isEmpty());
    EXPECT_TRUE (fake->getSent().empty());
    saveRender (renderComponent (*popup), "value_popup_list");
}

TEST_F (PopupFixture, ARowClickAppliesAndADoubleClickAppliesAgainAndCloses)
{
    open (0, 127, 40);
    auto& list = popup->getList();

    ASSERT_EQ (list.getFirstVisibleRow(), 40);

    list.mouseDown (mouseEventAt (list, { 50, 2 * 30 + 5 })); // the third row in view
    list.mouseUp (mouseEventAt (list, { 50, 2 * 30 + 5 }));
    EXPECT_EQ (appliedValues(), juce::Array<int> ({ 42 }));
    EXPECT_TRUE (popup->isShown());
    EXPECT_EQ (popup->getValueText(), "42");

    list.mouseDoubleClick (mouseEventAt (list, { 50, 2 * 30 + 5 }, 2));
    EXPECT_EQ (appliedValues(), juce::Array<int> ({ 42 })); // sent again, unchanged
    EXPECT_FALSE (popup->isShown());
    EXPECT_FALSE (popup->isVisible());

    const auto expected = sendsOf ({ 42, 42 });
    EXPECT_EQ (sentHex (expected.getSize()), toHex (expected));
}

// A control locked to clicks keeps its value whatever the popup is told.
TEST_F (PopupFixture, ALockedControlIsNotChangedThroughThePopup)
{
    open (0, 127, 40);
    control->clickOnly = true;
    auto& list = popup->getList();

    list.mouseDown (mouseEventAt (list, { 50, 2 * 30 + 5 }));
    list.mouseUp (mouseEventAt (list, { 50, 2 * 30 + 5 }));
    type ({ "7", "ENTER" });
    EXPECT_EQ (control->getValue(), 40);
    EXPECT_TRUE (appliedValues().isEmpty());
    pumpMessages (50);
    EXPECT_TRUE (fake->getSent().empty());
}

TEST_F (PopupFixture, KeypadTypesEntersClearsAndStepsIncludingNegativeValues)
{
    open (-64, 63, 0);

    type ({ "0", "7" });
    EXPECT_EQ (popup->getEntryText(), "7");
    type ({ "C" });
    EXPECT_EQ (popup->getEntryText(), "");
    type ({ "ENTER" }); // empty: closes, changing nothing
    EXPECT_TRUE (appliedValues().isEmpty());
    EXPECT_FALSE (popup->isShown());
    popup->showForControl (0, 0, 1024, 768, control.get());

    // a range below zero takes the typed negative value, and ENTER closes
    type ({ "1", "2", "-" });
    EXPECT_EQ (popup->getEntryText(), "-12");
    type ({ "ENTER" });
    EXPECT_EQ (popup->getEntryText(), "");
    EXPECT_EQ (appliedValues(), juce::Array<int> ({ -12 }));
    EXPECT_FALSE (popup->isShown());
    popup->showForControl (0, 0, 1024, 768, control.get());
    EXPECT_EQ (control->getValue(), -12);
    EXPECT_EQ (popup->getList().selectedRow(), 52);
    EXPECT_EQ (popup->getSlider().getValue(), 52);

    type ({ "DEC", "DEC", "INC" });
    EXPECT_EQ (appliedValues(), juce::Array<int> ({ -13, -14, -13 }));
    EXPECT_EQ (popup->getValueText(), "-13");
    EXPECT_EQ (popup->getSlider().getValue(), 51);

    // a number no row holds applies nothing, and the popup stays for another try
    type ({ "9", "9", "ENTER" });
    EXPECT_TRUE (appliedValues().isEmpty());
    EXPECT_EQ (control->getValue(), -13);
    EXPECT_TRUE (popup->isShown());

    const auto expected = sendsOf ({ -12, -13, -14, -13 });
    EXPECT_EQ (sentHex (expected.getSize()), toHex (expected));

    // where the range is not negative, a negative entry picks 0
    open (0, 127, 30);
    type ({ "5", "-", "ENTER" });
    EXPECT_EQ (appliedValues(), juce::Array<int> ({ 0 }));

    // 128 rows: four characters, five with a sign
    type ({ "1", "2", "3", "4", "5" });
    EXPECT_EQ (popup->getEntryText(), "1234");
    type ({ "C", "1", "-", "2", "3", "4", "5" });
    EXPECT_EQ (popup->getEntryText(), "-1234");
}

TEST_F (PopupFixture, TheViewPersistsAndTheSliderAppliesItsRow)
{
    open (0, 1, 1);
    EXPECT_EQ (popup->getList().getRowCount(), 2);
    EXPECT_EQ (popup->getList().hiddenRows(), 0);
    EXPECT_EQ (popup->getSlider().maximum, 1);

    popup->getToggleButton().getTextButton()->triggerClick();
    pumpMessages (20);
    EXPECT_EQ (popup->getView(), 1);
    EXPECT_EQ (popup->getToggleButton().getCaption(), "LIST");
    EXPECT_TRUE (popup->getSlider().isVisible());
    EXPECT_FALSE (popup->getList().isVisible());
    saveRender (renderComponent (*popup), "value_popup_slider");

    popup->getSlider().setValue (0, true);
    EXPECT_EQ (appliedValues(), juce::Array<int> ({ 0 }));

    popup->hidePopup();
    open (0, 127, 5);
    EXPECT_EQ (popup->getView(), 1);
    EXPECT_EQ (popup->getSlider().getValue(), 5);
    popup->toggleListSlider();
    EXPECT_EQ (popup->getView(), 0);
    EXPECT_EQ (popup->getList().selectedRow(), 5);

    // a press left of the panel closes without a change
    popup->mouseDown (mouseEventAt (*popup, { 100, 300 }));
    EXPECT_FALSE (popup->isShown());
    EXPECT_TRUE (appliedValues().isEmpty());
}

TEST_F (PopupFixture, OneRowOrNoRowsDoNotFail)
{
    open (5, 5, 5);
    EXPECT_EQ (popup->getSlider().maximum, 0);
    renderComponent (*popup);
    popup->toggleListSlider();
    renderComponent (*popup);
    type ({ "INC", "DEC", "5", "ENTER" });
    EXPECT_EQ (control->getValue(), 5);

    // a format whose texts are all empty: no rows at all
    control = makeControl (TavCont::listStyle, 0, 10, 181, 40);
    control->formatId = 1500;
    popup->showForControl (0, 0, 1024, 768, control.get());
    EXPECT_EQ (popup->getList().getRowCount(), 0);
    EXPECT_EQ (popup->getSlider().maximum, -1);
    renderComponent (*popup);
    type ({ "INC", "1", "ENTER" });
    popup->getSlider().setValue (3, true);
    pumpMessages (30);
    EXPECT_EQ (control->getValue(), 0);
}

// Given less height than it is drawn for (the window's content area), the
// popup keeps every key inside its panel and shortens the list instead.
TEST_F (PopupFixture, ALowerPopupKeepsItsKeysInsideThePanel)
{
    open (0, 127, 40);
    popup->showForControl (0, 64, 1016, 672, control.get());
    saveRender (renderComponent (*popup), "value_popup_672_high");

    for (int i = 0; i < 15; ++i)
    {
        const auto key = popup->getKey (i)->getBounds();
        EXPECT_LE (key.getBottom(), 672 - 10 - 20) << popup->getKey (i)->getCaption();
        EXPECT_GT (key.getY(), popup->getList().getBottom()) << popup->getKey (i)->getCaption();
    }
    EXPECT_GE (popup->getList().getHeight(), 10 * 30);
}

// The popup is as wide as the window's content, which at the usual window
// (1024 with its border) and at the smallest one is less than 1024: its panel,
// framed on all four sides, and everything on it still end inside the popup.
TEST_F (PopupFixture, ThePanelEndsInsideThePopupAtEveryWindowWidth)
{
    open (0, 127, 40);

    for (int width : { 1010, 1016, 1024, 1280 })
    {
        SCOPED_TRACE (width);
        popup->showForControl (0, 64, width, 672, control.get());
        const int left = popup->panelLeft(), right = left + i_Control::panelWidth;
        EXPECT_LE (right, width);
        EXPECT_EQ (left, width >= 1024 ? width - i_Control::panelWidth : juce::jmin (744, width - i_Control::panelWidth));

        for (auto* child : popup->getChildren())
            if (child->isVisible())
            {
                EXPECT_TRUE (child->getX() >= left && child->getRight() <= right) << child->getBounds().toString();
            }

        // The frame's right side is drawn: the pixel just inside it is the
        // frame's blue, not the panel's grey or nothing.
        const auto image = renderComponent (*popup);
        const auto edge = image.getPixelAt (right - 1, 300);
        EXPECT_GT ((int) edge.getBlue(), (int) edge.getRed() + 20) << edge.toDisplayString (true);
        saveRender (image, "value_popup_" + juce::String (width) + "_wide");
    }
}
