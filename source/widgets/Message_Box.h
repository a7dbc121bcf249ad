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
    wrapped onto more, growing upwards, so it is always read whole. It never
    hides, removes or deletes itself; its owner does that from the listener
    calls. */
class Message_Box : public juce::Component,
                    public dovbutListener,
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
    void paint (juce::Graphics& g) override;
    void resized() override {}
    void dovButtonClicked (DovBut* source, int buttonId) override;

    const juce::String& getText() const noexcept { return text; }
    int getTextTop() const noexcept { return textTop; }

    /** Where the text is drawn: the 30-pixel band, or more lines above its
        foot when the text needs them. */
    juce::Rectangle<int> getTextArea() const;

    /** The lines the text takes at the box's width. */
    int getNumTextLines() const;

    static constexpr float fontHeight = 18.0f;
    static constexpr int textMargin = 20;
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
    void notify (Answer answer);
    juce::TextLayout layoutText() const;

    juce::Array<MSGBListener*> listeners;
    juce::CriticalSection listenerLock;
    juce::String text;
    TimerDeadline deadline;
    int textTop;
    std::unique_ptr<DovBut> okButton, cancelButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Message_Box)
};
