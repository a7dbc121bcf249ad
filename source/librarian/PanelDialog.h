#pragma once

#include "librarian/TextInputCont.h"

/** The text-entry dialog of a librarian panel: made on the first request, laid
    over the whole panel while it asks, parked between requests. The panel is
    its listener and decides what each answer means. */
class PanelDialog
{
public:
    /** Request id of a notice, answered by its OK alone. */
    static constexpr int noticeRequest = 1230;

    PanelDialog (juce::Component& owner, textmsgListener& listener);
    ~PanelDialog();

    /** Asks for text: the editor shown, Cancel and OK. */
    void askName (const juce::String& prompt, const juce::String& text, const juce::String& cancelCaption, const juce::String& okCaption, int requestId);

    /** Asks a question: no editor; Cancel, OK and (when it has a caption) NO. */
    void askQuestion (const juce::String& prompt, const juce::String& cancelCaption, const juce::String& okCaption, const juce::String& noCaption, int requestId);

    /** Tells the user something, with an OK button alone; the text may run to
        three lines. */
    void showNotice (const juce::String& text);

    void dismiss();

    /** Follows the owner's size while it asks. */
    void ownerResized();

    bool isAsking() const noexcept { return dialog != nullptr && dialog->isVisible(); }
    juce::String getText() const { return dialog != nullptr ? dialog->getEditor().getText() : juce::String(); }
    TextInputCont* get() const noexcept { return dialog.get(); }

private:
    TextInputCont& show (bool withEditor);

    juce::Component& owner;
    textmsgListener& listener;
    std::unique_ptr<TextInputCont> dialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelDialog)
};
