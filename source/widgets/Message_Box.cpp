#include "widgets/Message_Box.h"

#include "widgets/ListenerWalk.h"

#include <cmath>

Message_Box::Message_Box (const juce::String& textToShow, int id, int x, int y, int width, int height)
    : boxId (id),
      text (textToShow),
      textTop ((height - 30) / 2)
{
    auto makeButton = [this] (const char* caption)
    {
        auto button = std::make_unique<DovBut> (caption, 0, 7, false, 12.0f, 20);
        addChildComponent (*button);
        button->addListener (this);
        button->setVisible (true);
        return button;
    };

    cancelButton = makeButton ("CANCEL");
    okButton = makeButton ("OK");

    scrollBar.setAutoHide (false);
    scrollBar.setSingleStepSize (1.0);
    scrollBar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xffa0a0a0));
    scrollBar.setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff303030));
    scrollBar.addListener (this);
    addChildComponent (scrollBar);

    // setBounds lays out only when the size changes.
    setBounds (x, y, width, height);
    layOut();
}

Message_Box::~Message_Box()
{
    stopTimer();
}

void Message_Box::setText (const juce::String& newText)
{
    const auto before = textArea;
    text = newText;
    firstShownLine = 0;
    layOut();
    repaint (before.getUnion (textArea));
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
    okOnly = true;
    cancelButton->setVisible (false);
    okButton->setVisible (true);
    placeButtons();
    repaint();
}

void Message_Box::resized()
{
    layOut();
}

void Message_Box::layOut()
{
    juce::AttributedString words;
    words.append (text, juce::Font (fontHeight, juce::Font::plain), juce::Colours::white);
    words.setJustification (juce::Justification::horizontallyCentred);
    words.setWordWrap (juce::AttributedString::byWord);
    lines.createLayout (words, (float) juce::jmax (1, getWidth() - 2 * textMargin));

    textTop = (getHeight() - 30) / 2;
    const int numLines = getNumTextLines();
    const int height = (int) std::ceil (lines.getHeight());
    const int width = getWidth() - 2 * textMargin;
    numShownLines = numLines;

    if (numLines <= 1)
    {
        textArea = { 0, textTop, getWidth(), 30 };
    }
    else if (textTop + 30 - height >= textMargin)
    {
        // The foot stays where one line would end, so the buttons keep their place.
        textArea = { textMargin, textTop + 30 - height, width, height };
    }
    else
    {
        // Past the top margin the text grows downwards, the buttons under it;
        // past the bottom margin as well it scrolls, whole lines in view.
        const float lineHeight = lines.getLine (0).getLineBoundsY().getLength();
        const int room = getHeight() - 2 * textMargin - buttonGap - buttonHeight;
        numShownLines = juce::jlimit (1, numLines, (int) ((float) room / lineHeight));
        const int shownHeight = numShownLines == numLines ? height : (int) std::ceil ((float) numShownLines * lineHeight);
        textArea = { textMargin, textMargin, width, shownHeight };
    }

    firstShownLine = juce::jlimit (0, numLines - numShownLines, firstShownLine);
    const bool scrolls = numShownLines < numLines;
    scrollBar.setRangeLimits (0.0, (double) numLines, juce::dontSendNotification);
    scrollBar.setCurrentRange ((double) firstShownLine, (double) numShownLines, juce::dontSendNotification);
    scrollBar.setBounds (textArea.getRight() + 4, textArea.getY(), textMargin - 8, textArea.getHeight());
    scrollBar.setVisible (scrolls);

    placeButtons();
}

void Message_Box::placeButtons()
{
    const int buttonY = textArea.getBottom() + buttonGap;
    const int cancelX = (getWidth() - 180) / 2;
    cancelButton->setButtonBounds (cancelX, buttonY, 80, buttonHeight);
    okButton->setButtonBounds (okOnly ? (getWidth() - 80) / 2 : cancelX + 100, buttonY, 80, buttonHeight);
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

    if (getNumTextLines() <= 1)
    {
        g.drawText (text, textArea, juce::Justification::centred, true);
        return;
    }

    if (numShownLines == lines.getNumLines())
    {
        lines.draw (g, textArea.toFloat());
        return;
    }

    // Scrolled, only the lines in view are drawn, not clipped: a line's ink
    // may reach past its box (an underscore below the descent), and a sliver
    // of the line above would show at the area's top.
    juce::TextLayout shown;

    for (int i = firstShownLine; i < firstShownLine + numShownLines; ++i)
        shown.addLine (std::make_unique<juce::TextLayout::Line> (lines.getLine (i)));

    shown.draw (g, textArea.toFloat().translated (0.0f, -lines.getLine (firstShownLine).getLineBoundsY().getStart()));
}

void Message_Box::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Anywhere over the box, as nothing under it takes the wheel while it
    // shows; by the scroll bar's own measure (a notch is about two lines).
    if (! scrollBar.isVisible() || wheel.deltaY == 0.0f)
        return;

    const int steps = juce::jmax (1, juce::roundToInt (std::abs (wheel.deltaY) * 10.0f));
    scrollBar.moveScrollbarInSteps (wheel.deltaY < 0.0f ? steps : -steps, juce::sendNotificationSync);
}

void Message_Box::scrollBarMoved (juce::ScrollBar* bar, double newRangeStart)
{
    // By whole lines, so none is ever cut at the area's edges.
    const int first = juce::jlimit (0, getNumTextLines() - numShownLines, juce::roundToInt (newRangeStart));
    bar->setCurrentRangeStart ((double) first, juce::dontSendNotification);

    if (first != firstShownLine)
    {
        firstShownLine = first;
        repaint (textArea);
    }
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
