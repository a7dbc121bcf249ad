/*
 * Runs one TextInputCont laid over the owner panel for three kinds of request: a name with the
 * editor shown, a question without it, and a notice with OK alone. Every request goes through
 * show, which builds the dialog on first use, sizes it to cover the owner and brings it to the
 * front. The request id is handed on so the listener can tell the answers apart.
 */
#include "librarian/PanelDialog.h"

PanelDialog::PanelDialog (juce::Component& ownerPanel, textmsgListener& answerListener)
    : owner (ownerPanel),
      listener (answerListener)
{
}

PanelDialog::~PanelDialog() = default;

TextInputCont& PanelDialog::show (bool withEditor)
{
    // The dialog is built once and reused, so the listener is added a single time and later
    // requests only show it again.
    if (dialog == nullptr)
    {
        dialog = std::make_unique<TextInputCont>();
        owner.addChildComponent (*dialog);
        dialog->addListener (&listener);
    }

    dialog->getEditor().setVisible (withEditor);
    dialog->setBounds (owner.getLocalBounds());
    dialog->setVisible (true);
    dialog->toFront (false);
    return *dialog;
}

void PanelDialog::askName (const juce::String& prompt, const juce::String& text, const juce::String& cancelCaption, const juce::String& okCaption, int requestId)
{
    auto& d = show (true);
    d.setRequest (prompt, text, cancelCaption, okCaption, {}, requestId);

    // Typing goes to the name at once.
    if (d.getEditor().isShowing())
        d.getEditor().grabKeyboardFocus();

    d.getEditor().selectAll();
}

void PanelDialog::askQuestion (const juce::String& prompt, const juce::String& cancelCaption, const juce::String& okCaption, const juce::String& noCaption, int requestId)
{
    show (false).setRequest (prompt, {}, cancelCaption, okCaption, noCaption, requestId);
}

void PanelDialog::showNotice (const juce::String& text)
{
    show (false).setRequest (text, {}, {}, "OK", {}, noticeRequest);
}

void PanelDialog::dismiss()
{
    if (dialog != nullptr)
        dialog->dismiss();
}

void PanelDialog::ownerResized()
{
    // A hidden dialog is not resized here; show gives it the owner's bounds when it next asks.
    if (isAsking())
        dialog->setBounds (owner.getLocalBounds());
}
