#pragma once

#include "librarian/LibBut.h"

/** Told of every answer of a TextInputCont: the id of the request it answers
    and the id of the button pressed (1201 OK, 1202 Cancel, 1200 NO). */
class textmsgListener
{
public:
    virtual ~textmsgListener() = default;
    virtual void textInputFinished (int requestId, int buttonId) = 0;
};

/** The prompt the librarian panels lay over themselves to ask for a name or an
    answer: a prompt line, an optional one-line editor and up to three buttons.
    It validates nothing and never hides itself; its owner reads the editor's
    text, acts on the answer and dismisses it. While shown it covers the owner,
    so nothing beneath can be clicked. */
class TextInputCont : public juce::Component,
                      public LibButListener
{
public:
    static constexpr int noId = 1200;
    static constexpr int okId = 1201;
    static constexpr int cancelId = 1202;

    TextInputCont();
    ~TextInputCont() override;

    void addListener (textmsgListener* listener);

    /** Fills the dialog for one request; an empty caption hides its button.
        Neither shows nor hides the dialog or its editor. */
    void setRequest (const juce::String& prompt,
                     const juce::String& text,
                     const juce::String& cancelCaption,
                     const juce::String& okCaption,
                     const juce::String& noCaption,
                     int requestId);

    /** Hides the dialog and parks it off its owner's area. */
    void dismiss();

    void libButtonClicked (LibBut* button, int buttonId) override;
    void notifyTextListeners (int buttonId);

    juce::TextEditor& getEditor() noexcept { return editor; }
    juce::Label& getPrompt() noexcept { return prompt; }
    LibBut& getOkButton() noexcept { return okButton; }
    LibBut& getCancelButton() noexcept { return cancelButton; }
    LibBut& getNoButton() noexcept { return noButton; }
    int getRequestId() const noexcept { return requestId; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    bool keyPressed (const juce::KeyPress&) override { return false; }

    juce::uint32 backgroundColour = 0xff191919;

private:
    static constexpr float promptFontSize = 27.0f;
    void fitPromptFont();

    LibrarianListeners<textmsgListener> listeners;
    int requestId = 0;

    LibBut okButton { "OK", okId, 12.0f };
    LibBut cancelButton { "Cancel", cancelId, 12.0f };
    LibBut noButton { "NO", noId, 12.0f };
    juce::TextEditor editor;
    juce::Label prompt;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextInputCont)
};
