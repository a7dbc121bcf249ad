/*
 * Offscreen rendering and synthetic input for widget tests. A component is painted into a software
 * image that can be written as a PNG to a folder beside the build or compared pixel by pixel. Text
 * and label helpers measure wrapped lines, and the mouse helpers build events and call a
 * component's handlers directly, without a window or the desktop's dispatch.
 */
#include "support/WidgetRender.h"

namespace testsupport
{
juce::Image renderComponent (juce::Component& component, juce::Colour background)
{
    // Each side is at least 1, so a component that has not been laid out yet still gives a valid
    // image.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);
    // With false the component's own alpha is applied as it would be on screen.
    component.paintEntireComponent (g, false);
    return image;
}

juce::File testOutputFolder()
{
    // the test binary lives in build/tests
    auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                      .getParentDirectory()
                      .getParentDirectory()
                      .getChildFile ("test-output");
    folder.createDirectory();
    return folder;
}

void saveRender (const juce::Image& image, const juce::String& name)
{
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (image, png);
    testOutputFolder().getChildFile (name + ".png").replaceWithData (png.getData(), png.getDataSize());
}

int textLinesAtWidth (const juce::Font& font, const juce::String& text, float width)
{
    juce::GlyphArrangement lines;
    lines.addJustifiedText (font, text, 0.0f, 0.0f, width, juce::Justification::topLeft);
    // The height of the wrapped text divided by one line's height; for example 45 px of text in a
    // 15 px font gives 3 lines.
    return juce::roundToInt (lines.getBoundingBox (0, -1, true).getHeight() / font.getHeight());
}

bool labelShowsWholeText (const juce::Label& label)
{
    const auto font = label.getFont();
    const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds());
    // At least one line, so a label lower than its font still holds one line.
    const int linesHeld = juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight()));
    // A minimum scale below 1 lets the label squeeze the text, which counts as not showing it
    // whole.
    return label.getMinimumHorizontalScale() >= 1.0f && textLinesAtWidth (font, label.getText(), (float) area.getWidth()) <= linesHeld;
}

bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position, int clicks)
{
    return mouseEventAt (component, position, clicks, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
}

juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position, int clicks, juce::ModifierKeys modifiers)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, clicks, false);
}

void clickAt (juce::Component& component, juce::Point<float> position)
{
    // The handlers are called directly, so no peer or hit testing is involved.
    component.mouseDown (mouseEventAt (component, position));
    component.mouseUp (mouseEventAt (component, position));
}

void wheelOver (juce::Component& component, float deltaY)
{
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = deltaY;
    component.mouseWheelMove (mouseEventAt (component, { 5.0f, 5.0f }), wheel);
}
} // namespace testsupport
