#pragma once

#include "librarian/LibrarianListeners.h"

class LibBut;

/** Told when a LibBut is pressed, with the button and its id. */
class LibButListener
{
public:
    virtual ~LibButListener() = default;
    virtual void libButtonClicked (LibBut* button, int id) = 0;
};

/** The push button of the librarian screens: a skinned body with a centred
    caption and a fixed id. It reports on the press, with any mouse button, and
    has no pressed, hover or toggle look. Its images are drawn at half size, so
    it is meant to be 100 pixels wide. */
class LibBut : public juce::Component
{
public:
    LibBut (const juce::String& caption, int id, float captionFontHeight);
    ~LibBut() override;

    /** Adds the listener once; there is no removal, every listener owns its buttons. */
    void addListener (LibButListener* listener);

    /** Tells every listener, the last added first. */
    void notifyListeners();

    void setButtonBounds (int x, int y, int width, int height);

    int getId() const noexcept { return id; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    /** Owners may change it and then repaint or show the button themselves. */
    juce::String caption;

private:
    LibrarianListeners<LibButListener> listeners;
    const int id;
    const float captionFontHeight;
    juce::Image bodyImage, endCapImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibBut)
};
