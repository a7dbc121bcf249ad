#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class DovBut;

/** Told when a DovBut is pressed, with the button's id. Runs synchronously inside
    the button's mouse handling; do not delete the button there (defer with
    MessageManager::callAsync and a Component::SafePointer). */
class dovbutListener
{
public:
    virtual ~dovbutListener() = default;
    virtual void dovButtonClicked (DovBut* source, int buttonId) = 0;
};

/** The push button of every screen: a caption, an id passed to its listeners and
    one of a few fixed looks (style 6 image bar with LED, 12 outlined body, 20
    image pill, 140 framework text button; 7 is taken as 12). Every style but 140
    fires on mouse-down; 140 fires on its text button's click. */
class DovBut : public juce::Component,
               public juce::Button::Listener
{
public:
    DovBut (const juce::String& caption, int buttonId, int style, bool noPressedLook, float fontHeight, int bodyHeight);
    ~DovBut() override;

    void addListener (dovbutListener* listener);

    void setButtonBounds (int x, int y, int width, int height);
    void moveBy (int dx, int dy);
    void setTopLeft (int x, int y);
    void placeAtLayoutA (int dx, int dy);
    void placeAtLayoutB (int dx, int dy);

    void setToggle (bool shouldBeLit);
    void setText (const juce::String& newCaption);

    /** The drop shadow beneath the button, painted by its owner into its own
        context before the children are drawn. */
    void drawShadow (juce::Graphics& g, int dx, int dy, float extra, float corner);

    /** Calls every listener, the last added first. Stops if a listener deleted
        the button. */
    void notifyButtonListeners();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override {}
    void buttonClicked (juce::Button* button) override;

    int getButtonId() const noexcept { return buttonId; }
    int getStyle() const noexcept { return style; }
    bool isLit() const noexcept { return lit; }
    bool isPressed() const noexcept { return pressed; }
    const juce::String& getCaption() const noexcept { return caption; }
    float getFontHeight() const noexcept { return fontHeight; }
    juce::TextButton* getTextButton() const noexcept { return textButton.get(); }

    // fields owners set directly
    juce::uint32 textColour = 0xffffffff;
    bool hasLed = false;
    bool noPressedLook = false;
    juce::Point<int> layoutOriginA, layoutOriginB;

private:
    void paintStyle6 (juce::Graphics& g, int w, int h);
    void paintStyle12 (juce::Graphics& g, int w, int h);
    void paintStyle20 (juce::Graphics& g, int w, int h);
    void drawCaption (juce::Graphics& g, juce::Colour colour, int x, int y, int w, int h);
    void applyStoredBounds();

    int buttonId;
    juce::Array<dovbutListener*> listeners;
    juce::CriticalSection listenerLock;
    bool lit = false;
    int bodyHeight;
    juce::String caption;
    int style;
    float fontHeight;
    std::unique_ptr<juce::TextButton> textButton;
    int storedX = 0, storedY = 0, storedWidth = 0, storedHeight = 0;
    bool pressed = false;

    juce::Image bodyImage, capImage, bodyPressedImage, capPressedImage, ledOffImage, ledOnImage;
    juce::Image unlitImage, litImage;

    /** The face of a look at this width, drawn by draw into a clear picture the
        first time any button asks for it and shared through the image cache. */
    const juce::Image& keptFace (const char* look, int w, int h, const std::function<void (juce::Graphics&)>& draw);

    struct KeptFace
    {
        juce::int64 key;
        juce::Image image;
    };
    std::vector<KeptFace> faces;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DovBut)
};
