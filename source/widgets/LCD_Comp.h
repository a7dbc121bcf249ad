#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The small display of the object in hand, drawn the way the instrument's
    display shows it: number, name, category (with sub-type and picture in the
    picture look) and up to three short extra lines. Passive: it shows what its
    owner set last and reports presses through mouseCode and a change broadcast.

    Looks (style): -1 framed, 0 picture, 1 blue panel, 2 blue panel without
    backdrop. */
class LCD_Comp : public juce::Component,
                 public juce::ChangeBroadcaster
{
public:
    LCD_Comp (int lookStyle, int width, int height);
    ~LCD_Comp() override;

    void setDisplay (int newNumber, int newCategory, int newSubType, const juce::String& newName,
                     const juce::String& newLine2, const juce::String& newLine3, const juce::String& newLine4);
    void setName (const juce::String& text) override;
    void setNumber (int newNumber);
    void showTypedNumber (int typedNumber);
    void setCategoryAndLine (int newCategory, const juce::String& newLine2);
    void setSubType (int newSubType);

    void setPositionAndScale (int x, int y, float newScale);
    void moveBy (int dx, int dy);
    void setTopLeft (int x, int y);

    static juce::String categoryName (int category);
    static juce::String subTypeName (int category, int subType);
    /** Picture index column * 128 + row of a category and sub-type; the program
        list's category pictures use the same map. */
    static int categoryIconIndex (int category, int subType);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    // mouse codes
    static constexpr int numberPressed = 501, lowerPressed = 502, upperPressed = 503, released = 506, holdPressed = 507;

    bool typing = false;
    juce::String typedText;
    float scale = 1.0f;
    int posX = 0, posY = 0;
    bool holdMode = false;
    int number = 0;
    int category = 0;
    int subType = 0;
    int style;
    int line3Column = 180;
    int mouseCode = 0;
    int baseWidth, baseHeight;
    juce::String name, numberText, line2, line3, line4;
    /** The sheet or frame picture of the look, decoded at the first paint. */
    const juce::Image& getSheet();
    int panelX = 0, panelY = 0;
    juce::String typeface { "Arial" };

private:
    juce::Image sheet;
    bool sheetLoaded = false;

    void storeNumber (int newNumber);
    void paintFramed (juce::Graphics& g);
    void paintPanel (juce::Graphics& g);
    void drawText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::uint32 colour,
                   float x, float y, float w, float h, juce::Justification justification);
    juce::Font nameFont() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LCD_Comp)
};
