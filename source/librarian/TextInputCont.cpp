/*
 * Builds the dialog's prompt, editor and buttons once, and then lets its owner refill them for
 * each request through setRequest. When a button is pressed, the registered listeners are told
 * which one, together with the request id saved by setRequest. resized lays out the widgets and
 * shrinks the prompt's type until it fits. setRequest ends by calling resized, because the set of
 * visible buttons changes the button row.
 */
#include "librarian/TextInputCont.h"

TextInputCont::TextInputCont()
{
    // All three buttons are added hidden and wired to this component. OK is the only one shown
    // until the first setRequest decides.
    for (auto* button : { &okButton, &cancelButton, &noButton })
    {
        addChildComponent (*button);
        button->addListener (this);
    }

    okButton.setVisible (true);

    editor.setMultiLine (false);
    editor.setReturnKeyStartsNewLine (false);
    editor.setReadOnly (false);
    editor.setScrollbarsShown (true);
    editor.setCaretVisible (true);
    editor.setPopupMenuEnabled (true);
    addAndMakeVisible (editor);

    prompt.setFont (juce::Font (promptFontSize, juce::Font::plain));
    prompt.setJustificationType (juce::Justification::centred);
    prompt.setEditable (false, false);
    prompt.setMinimumHorizontalScale (1.0f);
    prompt.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    addAndMakeVisible (prompt);

    setSize (600, 400);
}

TextInputCont::~TextInputCont() = default;

void TextInputCont::addListener (textmsgListener* listener)
{
    listeners.add (listener);
}

void TextInputCont::setRequest (const juce::String& promptText,
                                const juce::String& text,
                                const juce::String& cancelCaption,
                                const juce::String& okCaption,
                                const juce::String& noCaption,
                                int newRequestId)
{
    prompt.setText (promptText, juce::dontSendNotification);
    // Passing true makes the editor send its text-changed message.
    editor.setText (text, true);
    requestId = newRequestId;

    const std::pair<LibBut*, const juce::String*> captions[] = { { &cancelButton, &cancelCaption },
                                                                 { &okButton, &okCaption },
                                                                 { &noButton, &noCaption } };

    for (const auto& [button, caption] : captions)
    {
        // An empty caption keeps the button's earlier caption and only hides the button.
        if (caption->isNotEmpty())
            button->caption = *caption;

        button->setVisible (caption->isNotEmpty());
        button->repaint();
    }

    // The button row depends on whether NO is visible, so the layout is redone here.
    resized();
}

void TextInputCont::dismiss()
{
    setVisible (false);
    setBounds (-100, -100, 50, 50);
}

void TextInputCont::libButtonClicked (LibBut*, int buttonId)
{
    notifyTextListeners (buttonId);
}

void TextInputCont::notifyTextListeners (int buttonId)
{
    // The id is copied before any listener runs, so every listener gets the same id even if one of
    // them calls setRequest during its callback.
    const int request = requestId;
    listeners.callLastFirst (this, [request, buttonId] (textmsgListener& l)
                             { l.textInputFinished (request, buttonId); });
}

void TextInputCont::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void TextInputCont::fitPromptFont()
{
    // A long notice (a long file name, said twice) takes a smaller type
    // rather than lose its end.
    const auto area = prompt.getBorderSize().subtractedFrom (prompt.getLocalBounds()).toFloat();

    // Steps down one point at a time from 27, setting each size on the label, and stops at the
    // first size whose wrapped text fits the height. If no size fits, 12 is left set.
    for (float size = promptFontSize; size >= 12.0f; size -= 1.0f)
    {
        const juce::Font font (size, juce::Font::plain);
        juce::GlyphArrangement lines;
        lines.addJustifiedText (font, prompt.getText(), 0.0f, 0.0f, area.getWidth(), juce::Justification::topLeft);
        prompt.setFont (font);

        if (lines.getBoundingBox (0, -1, true).getHeight() <= area.getHeight())
            break;
    }
}

void TextInputCont::resized()
{
    const int w = getWidth();
    // Reset to full size before measuring, so an earlier shrink cannot make a long prompt look
    // like it fits on one line.
    prompt.setFont (juce::Font (promptFontSize, juce::Font::plain));

    // A prompt too wide for one line takes the room above the editor, or,
    // without the editor, above the buttons: it is never squeezed or cut.
    const bool oneLine = prompt.getFont().getStringWidthFloat (prompt.getText())
                         <= (float) prompt.getBorderSize().subtractedFrom (juce::Rectangle<int> (w - 40, 30)).getWidth();

    if (oneLine)
        prompt.setBounds (20, 24, w - 40, 30);
    else if (editor.isVisible())
        prompt.setBounds (20, 2, w - 40, 60);
    else
        prompt.setBounds (20, 8, w - 40, 100);

    fitPromptFont();

    // The editor is always placed, centred and 280 wide, even while it is hidden.
    editor.setBounds ((w - 280) / 2, 64, 280, 24);

    constexpr int y = 116, bw = 100, bh = 34;

    // Buttons are 100 wide at a 120 pitch, so three span 340 pixels and two span 220. Each row is
    // centred: at a width of 600 the three-button row starts at 130.
    if (noButton.isVisible())
    {
        const int b = (w - 340) / 2;
        cancelButton.setButtonBounds (b, y, bw, bh);
        noButton.setButtonBounds (b + 120, y, bw, bh);
        okButton.setButtonBounds (b + 240, y, bw, bh);
    }
    else
    {
        const int b = (w - 220) / 2;
        cancelButton.setButtonBounds (b, y, bw, bh);
        okButton.setButtonBounds (b + 120, y, bw, bh);
    }
}
