#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/DovBut.h"

/** The host-program panel: a 500 x 200 dialog centred over its parent, which
    it dims as a whole, naming the host program slot that an update would
    replace. It is a change broadcaster like the other dialogs; its OK and
    CANCEL buttons (both id 999) have no listener. */
class UpdHostCont : public juce::Component,
                    public juce::ChangeBroadcaster
{
public:
    UpdHostCont (int slot, const juce::String& text, int parentWidth, int parentHeight);
    ~UpdHostCont() override;

    /** Replaces the slot number and the text. */
    void setSlot (int slot, const juce::String& text);

    void paint (juce::Graphics&) override;

    juce::Rectangle<int> getPanelArea() const noexcept { return panelArea; }
    juce::Label& getSlotLabel() noexcept { return slotLabel; }
    juce::TextEditor& getTextEditor() noexcept { return textEditor; }
    DovBut* getOkButton() const noexcept { return okButton.get(); }
    DovBut* getCancelButton() const noexcept { return cancelButton.get(); }

    static constexpr int panelWidth = 500;
    static constexpr int panelHeight = 200;
    static constexpr int buttonId = 999;

private:
    juce::Rectangle<int> panelArea;
    juce::Label slotLabel;
    juce::TextEditor textEditor;
    std::unique_ptr<DovBut> okButton;
    std::unique_ptr<DovBut> cancelButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdHostCont)
};
