/*
 * Draws and runs one push button in a look fixed by a style code at construction, which also loads
 * that look's skin pictures or, for style 140, builds a framework text button as a child. The
 * owner places it through stored bounds, so moves and shadows work from the position it last set
 * rather than the live one. Mouse-down, or the child's click for style 140, calls the listeners.
 * The picture looks draw each face once per look and size into the shared image cache, and each
 * button keeps the two it used last.
 */
#include "widgets/DovBut.h"

#include "widgets/ListenerWalk.h"
#include "widgets/SkinImages.h"

namespace
{
// Relative luminance, from 0 for black to 1 for white: each 8-bit channel is scaled to 0..1 and
// linearised (a plain divide near black, a 2.4 power curve above), then weighted with green
// counting most.
double dovButLuminance (juce::Colour c)
{
    auto channel = [] (juce::uint8 v)
    {
        const double x = v / 255.0;
        return x <= 0.03928 ? x / 12.92 : std::pow ((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel (c.getRed()) + 0.7152 * channel (c.getGreen()) + 0.0722 * channel (c.getBlue());
}

// Lighter over darker, with 0.05 added to each, so the ratio runs from 1 for equal colours to 21
// for white on black (1.05 / 0.05).
double dovButContrast (juce::Colour a, juce::Colour b)
{
    const double la = dovButLuminance (a), lb = dovButLuminance (b);
    return (juce::jmax (la, lb) + 0.05) / (juce::jmin (la, lb) + 0.05);
}

/** The mean colour of the opaque part of a face image. */
juce::Colour dovButFaceColour (const juce::Image& image)
{
    // Samples every second pixel each way and weights each by its alpha, so clear edges do not
    // pull the mean towards black: red 200 at half alpha adds 100 to r and 0.5 to n. With no
    // opaque sample the result is black.
    double r = 0, g = 0, b = 0, n = 0;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
        {
            const auto c = data.getPixelColour (x, y);
            const double a = c.getFloatAlpha();
            r += c.getRed() * a;
            g += c.getGreen() * a;
            b += c.getBlue() * a;
            n += a;
        }
    if (n <= 0)
        return juce::Colours::black;
    return juce::Colour ((juce::uint8) (r / n), (juce::uint8) (g / n), (juce::uint8) (b / n));
}

/** A caption colour that reads on the face: the owner's own when it does,
    else white or black, whichever stands out more. */
juce::Colour dovButReadableOn (juce::Colour face, juce::Colour caption)
{
    // A ratio of 3 or more keeps the caption colour; below it, white or black is used, whichever
    // contrasts more, with white winning a tie.
    constexpr double readable = 3.0;
    if (dovButContrast (caption, face) >= readable)
        return caption;
    return dovButContrast (juce::Colours::white, face) >= dovButContrast (juce::Colours::black, face) ? juce::Colours::white
                                                                                                      : juce::Colours::black;
}
} // namespace

// Style 7 is stored as 12, so every later check sees only 12. Styles 6 and 20 load their pictures
// here; 140 builds and listens to its child; any other code loads nothing.
DovBut::DovBut (const juce::String& captionText, int id, int styleCode, bool noPressed, float height, int body)
    : noPressedLook (noPressed),
      buttonId (id),
      bodyHeight (body),
      caption (captionText),
      style (styleCode == 7 ? 12 : styleCode),
      fontHeight (height)
{
    if (style == 6)
    {
        hasLed = true;
        bodyImage = SkinImages::get ("btn6_body");
        capImage = SkinImages::get ("btn6_cap");
        bodyPressedImage = SkinImages::get ("btn6_body_pressed");
        capPressedImage = SkinImages::get ("btn6_cap_pressed");
        ledOffImage = SkinImages::get ("led_off");
        ledOnImage = SkinImages::get ("led_on");
    }
    else if (style == 20)
    {
        unlitImage = SkinImages::get ("btn20_unlit");
        litImage = SkinImages::get ("btn20_lit");
    }
    else if (style == 140)
    {
        textButton = std::make_unique<juce::TextButton>();
        textButton->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff5a6163));
        textButton->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff000000));
        textButton->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
        textButton->addListener (this);
        addAndMakeVisible (*textButton);
    }
}

DovBut::~DovBut()
{
    textButton = nullptr;
}

void DovBut::addListener (dovbutListener* listener)
{
    const juce::ScopedLock sl (listenerLock);
    listeners.addIfNotAlreadyThere (listener);
}

void DovBut::applyStoredBounds()
{
    setBounds (storedX, storedY, storedWidth, storedHeight);
}

// The stored values are kept apart from the live bounds because moveBy and drawShadow work from
// them.
void DovBut::setButtonBounds (int x, int y, int width, int height)
{
    storedX = x;
    storedY = y;
    storedWidth = width;
    storedHeight = height;
    // The text button lies inside the button's frame; the two rows below it
    // take the press themselves.
    if (textButton != nullptr)
        textButton->setBounds (0, 0, width, juce::jmax (0, height - 2));
    applyStoredBounds();
}

void DovBut::moveBy (int dx, int dy)
{
    // Relative to the stored position, so repeated calls add up.
    storedX += dx;
    storedY += dy;
    applyStoredBounds();
}

void DovBut::setTopLeft (int x, int y)
{
    storedX = x;
    storedY = y;
    applyStoredBounds();
}

void DovBut::placeAtLayoutA (int dx, int dy)
{
    // Offsets from an origin the owner sets directly; an unset origin is (0, 0).
    setTopLeft (layoutOriginA.x + dx, layoutOriginA.y + dy);
}

void DovBut::placeAtLayoutB (int dx, int dy)
{
    setTopLeft (layoutOriginB.x + dx, layoutOriginB.y + dy);
}

void DovBut::setToggle (bool shouldBeLit)
{
    if (lit == shouldBeLit)
        return;
    lit = shouldBeLit;
    repaint();
}

void DovBut::setText (const juce::String& newCaption)
{
    caption = newCaption;
    repaint();
}

void DovBut::drawShadow (juce::Graphics& g, int dx, int dy, float extra, float corner)
{
    // Draws in the owner's coordinates from the stored bounds shifted by dx and dy; extra widens
    // and deepens it.
    if (! isVisible())
        return;

    const float x = (float) (storedX + dx);
    const float y0 = (float) (storedY + dy);
    const float w = (float) storedWidth;
    const float h = (float) storedHeight;
    const float b = (float) bodyHeight;

    // The 12 and 20 looks centre their body, so the shadow drops by half the spare height: a
    // 30-row frame with a 24-row body starts it 3 rows down. Others shade the 20-row strip at the
    // bottom, where style 6 draws its bar.
    if (style == 12 || style == 20)
    {
        g.setColour (juce::Colour (0x55000000));
        g.fillRoundedRectangle (x + 1.0f, y0 + (float) ((storedHeight - bodyHeight) / 2), w + extra - 3.0f, b + 2.0f + extra - 1.0f, corner);
    }
    else
    {
        g.setColour (juce::Colour (0x6c000000));
        g.fillRoundedRectangle (x + 1.0f, y0 + h - 20.0f + 1.0f, w + extra - 1.0f, 20.0f + extra - 1.0f, corner);
    }
}

void DovBut::notifyButtonListeners()
{
    // A listener may (against the rules) delete this button: stop walking then.
    callListenersLastFirst (this, listeners, [this] (dovbutListener& l)
                            { l.dovButtonClicked (this, buttonId); });
}

void DovBut::mouseDown (const juce::MouseEvent&)
{
    // With noPressedLook the press still repaints and fires; only the pressed picture is left out.
    if (! noPressedLook)
        pressed = true;
    // Repainting comes before the listeners: one may delete the button, and nothing touches
    // members after they run.
    repaint();
    notifyButtonListeners();
}

void DovBut::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    repaint();
}

void DovBut::buttonClicked (juce::Button* button)
{
    if (button == textButton.get())
        notifyButtonListeners();
}

void DovBut::drawCaption (juce::Graphics& g, juce::Colour colour, int x, int y, int w, int h)
{
    // Empty captions draw nothing; others are centred in Arial at fontHeight and are not shortened
    // with an ellipsis when too wide.
    if (caption.isEmpty())
        return;
    g.setColour (colour);
    g.setFont (juce::Font ("Arial", fontHeight, juce::Font::plain));
    g.drawText (caption, x, y, w, h, juce::Justification::centred, false);
}

void DovBut::paint (juce::Graphics& g)
{
    // Styles above 100 paint nothing here; for 140 the child text button is the face, and its
    // caption is drawn over it in paintOverChildren.
    if (style > 100)
        return;

    const int w = getWidth();
    const int h = getHeight();
    switch (style)
    {
        case 6:
            paintStyle6 (g, w, h);
            break;
        case 12:
            paintStyle12 (g, w, h);
            break;
        case 20:
            paintStyle20 (g, w, h);
            break;
        default:
            break; // no screen uses another look
    }
}

void DovBut::paintOverChildren (juce::Graphics& g)
{
    if (style >= 140)
        drawCaption (g, juce::Colour (textColour), 0, 0, getWidth(), getHeight());
}

const juce::Image& DovBut::keptFace (const char* look, int w, int h, const std::function<void (juce::Graphics&)>& draw)
{
    // The scaled pictures of a face drawn once for buttons of one look and
    // width, as they would be drawn into the window: each paint copies them.
    const auto key = (juce::int64) (juce::String (look) + "@" + juce::String (w) + "x" + juce::String (h)).hashCode64();

    for (auto& kept : faces)
        if (kept.key == key)
            return kept.image;

    auto image = juce::ImageCache::getFromHashCode (key);

    if (! image.isValid())
    {
        // A clear ARGB software picture at least one pixel wide; the Graphics is scoped so drawing
        // ends before the picture enters the cache.
        image = juce::Image (juce::Image::ARGB, juce::jmax (1, w), h, true, juce::SoftwareImageType());
        {
            juce::Graphics f (image);
            draw (f);
        }
        juce::ImageCache::addImageToCache (image, key);
    }

    // The few a button shows (lit and unlit, pressed or not), for as long as it lives.
    if (faces.size() >= 2)
        faces.erase (faces.begin());

    faces.push_back ({ key, image });
    return faces.back().image;
}

void DovBut::paintStyle6 (juce::Graphics& g, int w, int h)
{
    // Pressed faces use their own look name, so pressed and plain pictures never share a key.
    const auto& body = pressed ? bodyPressedImage : bodyImage;
    const auto& cap = pressed ? capPressedImage : capImage;
    g.drawImageAt (keptFace (pressed ? "btn6 pressed" : "btn6", w, 20, [&] (juce::Graphics& f)
                             {
                                 f.drawImage (body, 0, 0, 100, 20, 0, 0, body.getWidth(), body.getHeight());
                                 f.drawImage (cap, w - 5, 0, 5, 20, 0, 0, cap.getWidth(), cap.getHeight());
                             }),
                   0, h - 20);

    if (hasLed)
    {
        if (lit)
        {
            g.drawImage (ledOnImage, w - 16, h - 14, 12, 8, 0, 0, ledOnImage.getWidth(), ledOnImage.getHeight());
        }
        else
        {
            g.setColour (juce::Colours::black.withAlpha (0.4f));
            g.drawImage (ledOffImage, w - 13, h - 13, 9, 6, 0, 0, ledOffImage.getWidth(), ledOffImage.getHeight());
            g.setColour (juce::Colour (0xff000000));
        }
    }

    // Buttons at least 34 rows high carry the caption in the top 14 rows: h 40 puts the bar at
    // rows 20 to 39 and the caption at 0 to 13. Shorter ones write it over the bar.
    if (h >= 34)
        drawCaption (g, juce::Colour (textColour), 0, 0, w, 14);
    else
        drawCaption (g, juce::Colour (textColour), 0, h - 20, w, 20);
}

void DovBut::paintStyle12 (juce::Graphics& g, int w, int h)
{
    // The body is centred vertically and inset two pixels each side: a 30-row frame with a 20-row
    // body starts it at row 5.
    const int y = (h - bodyHeight) / 2;
    const auto r = juce::Rectangle<int> (2, y, w - 4, bodyHeight).toFloat();

    g.setColour (juce::Colour (0xff292929));
    g.fillRoundedRectangle (r, 2.0f);

    juce::uint32 outline = 0xff7e7e7e;
    // Grey outline unless lit; blue when lit, a lighter blue when lit and pressed. Pressing also
    // adds a thin dark inner line.
    if (lit)
        outline = pressed ? 0xff0096d7 : 0xff0063e8;
    g.setColour (juce::Colour (outline));
    g.drawRoundedRectangle (r, 2.0f, 2.0f);

    if (pressed)
    {
        g.setColour (juce::Colour (0xff363636));
        g.drawRoundedRectangle (r, 1.0f, 1.0f);
    }

    // This look ignores textColour: light blue when lit, light grey otherwise.
    drawCaption (g, juce::Colour (lit ? 0xff71adffu : 0xffc8c8c8u), 0, y, w, bodyHeight);
}

void DovBut::paintStyle20 (juce::Graphics& g, int w, int h)
{
    const int y = (h - 25) / 2 + (pressed ? 1 : 0);
    const auto& img = lit ? litImage : unlitImage;
    g.setColour (juce::Colour (0xff000000));
    g.drawImageAt (keptFace (lit ? "btn20 lit" : "btn20", w, 25, [&] (juce::Graphics& f)
                             {
                                 // The source is drawn at half size in two pieces: the body maps
                                 // source columns 0 to 2w-8 onto w-4 columns, and the right end
                                 // maps columns 184 to 199 onto the last 8. Example: w 60 draws a
                                 // 56-wide body from 112 source columns, with the end at x 52.
                                 f.drawImage (img, 0, 0, w - 4, 25, 0, 0, 2 * w - 8, 50);
                                 f.drawImage (img, w - 8, 0, 8, 25, 184, 0, 16, 50);
                             }),
                   0, y);

    // The lit face is a strong blue: a blue caption would vanish on it.
    auto colour = juce::Colour (textColour);
    if (lit && img.isValid())
    {
        // Static, so the mean colour comes once from the first lit button that paints and serves
        // every button after it.
        static const juce::Colour litFace = dovButFaceColour (litImage);
        colour = dovButReadableOn (litFace, colour);
    }
    drawCaption (g, colour, 0, y, w, 30);
}
