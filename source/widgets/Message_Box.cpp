#include "widgets/Message_Box.h"

#include "widgets/ListenerWalk.h"

#include <cmath>

Message_Box::Message_Box (const juce::String& textToShow, int id, int x, int y, int width, int height)
    : boxId (id),
      text (textToShow),
      textTop ((height - 30) / 2)
{
    setBounds (x, y, width, height);

    const int cancelX = (width - 180) / 2;
    const int buttonY = textTop + 46;

    auto makeButton = [this, buttonY] (const char* caption, int bx)
    {
        auto button = std::make_unique<DovBut> (caption, 0, 7, false, 12.0f, 20);
        addChildComponent (*button);
        button->setButtonBounds (bx, buttonY, 80, 30);
        button->addListener (this);
        button->setVisible (true);
        return button;
    };

    cancelButton = makeButton ("CANCEL", cancelX);
    okButton = makeButton ("OK", cancelX + 100);
}

Message_Box::~Message_Box()
{
    stopTimer();
}

void Message_Box::setText (const juce::String& newText)
{
    const auto before = getTextArea();
    text = newText;
    repaint (before.getUnion (getTextArea()));
}

void Message_Box::hideButtonsAndStartTimer (int milliseconds)
{
    okButton->setVisible (false);
    cancelButton->setVisible (false);
    deadline.start (*this, milliseconds);
}

void Message_Box::showOkOnly()
{
    stopTimer();
    cancelButton->setVisible (false);
    okButton->setButtonBounds ((getWidth() - 80) / 2, textTop + 46, 80, 30);
    okButton->setVisible (true);
    repaint();
}

juce::TextLayout Message_Box::layoutText() const
{
    juce::AttributedString words;
    words.append (text, juce::Font (fontHeight, juce::Font::plain), juce::Colours::white);
    words.setJustification (juce::Justification::horizontallyCentred);
    words.setWordWrap (juce::AttributedString::byWord);

    juce::TextLayout layout;
    layout.createLayout (words, (float) juce::jmax (1, getWidth() - 2 * textMargin));
    return layout;
}

int Message_Box::getNumTextLines() const
{
    return juce::jmax (1, layoutText().getNumLines());
}

juce::Rectangle<int> Message_Box::getTextArea() const
{
    const int lines = getNumTextLines();

    if (lines <= 1)
        return { 0, textTop, getWidth(), 30 };

    // The foot stays where one line would end, so the buttons keep their place.
    const int height = (int) std::ceil (layoutText().getHeight());
    return { textMargin, textTop + 30 - height, getWidth() - 2 * textMargin, height };
}

void Message_Box::addListener (MSGBListener* listener)
{
    const juce::ScopedLock sl (listenerLock);
    listeners.addIfNotAlreadyThere (listener);
}

void Message_Box::removeListener (MSGBListener* listener)
{
    const juce::ScopedLock sl (listenerLock);
    listeners.removeFirstMatchingValue (listener);
}

void Message_Box::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xdd000000));
    g.setColour (juce::Colour (0xffffffff));
    g.setFont (juce::Font (fontHeight, juce::Font::plain));

    const auto area = getTextArea();

    if (getNumTextLines() <= 1)
    {
        g.drawText (text, area, juce::Justification::centred, true);
        return;
    }

    layoutText().draw (g, area.toFloat());
}

void Message_Box::dovButtonClicked (DovBut* source, int)
{
    Answer answer;
    if (source == okButton.get())
        answer = Answer::ok;
    else if (source == cancelButton.get())
        answer = Answer::cancel;
    else
        return;

    // Owners delete the box on an answer, and with it the button that is still
    // inside its click: answer once the click has finished.
    juce::Component::SafePointer<Message_Box> self (this);
    juce::MessageManager::callAsync ([self, answer]
                                     {
                                         if (self != nullptr)
                                             self->notify (answer); });
}

void Message_Box::timerCallback()
{
    if (deadline.restartIfEarly (*this))
        return;

    stopTimer();
    notify (Answer::timedOut);
}

void Message_Box::notify (Answer answer)
{
    // A listener may delete the box: the walk stops as soon as it is gone.
    callListenersLastFirst (this, listeners, [this, answer] (MSGBListener& l)
                            {
                                const int id = boxId;
                                if (answer == Answer::ok)
                                    l.msgBoxOk (this, id);
                                else if (answer == Answer::cancel)
                                    l.msgBoxCancel (this, id);
                                else
                                    l.msgBoxTimedOut (this, id); });
}
