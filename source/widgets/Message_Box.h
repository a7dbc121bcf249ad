#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "Main_Class/TimerDeadline.h"
#include "widgets/DovBut.h"

class Message_Box;

/** Told about the answer to a Message_Box, or the expiry of its timer. The id is
    the box's boxId at the moment of the call. A listener may delete the box from
    inside any of these. */
class MSGBListener
{
public:
    virtual ~MSGBListener() = default;
    virtual void msgBoxOk (Message_Box* box, int boxId) = 0;
    virtual void msgBoxCancel (Message_Box* box, int boxId) = 0;
    virtual void msgBoxTimedOut (Message_Box* box, int boxId) = 0;
};

/** An in-window question or status line over its owner's area: a dark layer, a
    centred text and the buttons CANCEL and OK. A text too wide for one line is
    wrapped onto more, growing upwards from the band's foot; one that would
    pass the top grows downwards from there instead, taking the buttons with
    it, and one that would push them past the bottom scrolls by whole lines,
    so it is always read whole. It never hides, removes or deletes itself; its
    owner does that from the listener calls. */
class Message_Box : public juce::Component,
                    public dovbutListener,
                    private juce::ScrollBar::Listener,
                    private juce::Timer
{
public:
    Message_Box (const juce::String& text, int boxId, int x, int y, int width, int height);
    ~Message_Box() override;

    void setText (const juce::String& newText);
    void hideButtonsAndStartTimer (int milliseconds);

    /** A notice: OK alone, in the middle, and no timer. */
    void showOkOnly();

    void addListener (MSGBListener* listener);
    void removeListener (MSGBListener* listener);

    void mouseUp (const juce::MouseEvent&) override {}
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void dovButtonClicked (DovBut* source, int buttonId) override;

    const juce::String& getText() const noexcept { return text; }
    int getTextTop() const noexcept { return textTop; }

    /** Where the text is drawn: the 30-pixel band, or more lines above its
        foot when the text needs them (below the top margin when they do not
        fit above it). */
    juce::Rectangle<int> getTextArea() const noexcept { return textArea; }

    /** The lines the text takes at the box's width. */
    int getNumTextLines() const noexcept { return juce::jmax (1, lines.getNumLines()); }

    /** The lines in view: all of them, unless the text scrolls. */
    juce::Range<int> getShownLines() const noexcept { return juce::Range<int>::withStartAndLength (firstShownLine, numShownLines); }

    /** Shown beside the text while it scrolls. */
    const juce::ScrollBar& getScrollBar() const noexcept { return scrollBar; }

    static constexpr float fontHeight = 18.0f;
    static constexpr int textMargin = 20;
    static constexpr int buttonGap = 16, buttonHeight = 30;
    DovBut* getOkButton() const noexcept { return okButton.get(); }
    DovBut* getCancelButton() const noexcept { return cancelButton.get(); }

    int boxId;

private:
    enum class Answer
    {
        ok,
        cancel,
        timedOut
    };

    void timerCallback() override;
    void scrollBarMoved (juce::ScrollBar* bar, double newRangeStart) override;
    void notify (Answer answer);
    void layOut();
    void placeButtons();

    juce::Array<MSGBListener*> listeners;
    juce::CriticalSection listenerLock;
    juce::String text;
    TimerDeadline deadline;
    int textTop;
    juce::TextLayout lines;
    juce::Rectangle<int> textArea;
    int firstShownLine = 0, numShownLines = 1;
    bool okOnly = false;
    juce::ScrollBar scrollBar { true };
    std::unique_ptr<DovBut> okButton, cancelButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Message_Box)
};
