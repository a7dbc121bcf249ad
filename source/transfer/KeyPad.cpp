/*
 * Builds an on-screen keyboard from a fixed table of key placements and turns each click into a
 * key value for its owner. layout() produces the placements, the constructor makes one button per
 * placement in the same order, and resized() pairs keys[i] with placements[i] by index, so both
 * arrays must keep the same length and order. A click on Caps only flips capsOn; any other click
 * stores lastKey and sends a change message.
 */
#include "transfer/KeyPad.h"

namespace
{
constexpr int keySize = 22;
} // namespace

juce::Array<KeyPad::Placement> KeyPad::layout()
{
    juce::Array<Placement> p;

    auto key = [&p] (const juce::String& label, int x, int y, int width = keySize) { p.add ({ label, x, y, width }); };
    // Lays labels out left to right, each keySize wide from x: the first row's run from 22 puts
    // "!" at 22 and "=" at 308, ending at 330 where Back starts.
    auto run = [&key] (const juce::StringArray& labels, int x, int y)
    {
        for (auto& label : labels)
        {
            key (label, x, y);
            x += keySize;
        }
    };

    key ("~", 0, 0);
    run ({ "!", "@", "#", "$", "%", "^", "&", "*", "(", ")", "-", "+", "_", "=" }, 22, 0);
    key ("Back", 330, 0, 32);
    run ({ "7", "8", "9" }, 370, 0);

    run ({ "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "[", "]", "\\" }, 5, 22);
    key ("{", 291, 22);
    key ("}", 313, 22);
    key ("|", 335, 22);
    run ({ "4", "5", "6" }, 370, 22);

    run ({ "A", "S", "D", "F", "G", "H", "J", "K", "L", ";", "'" }, 12, 44);
    key (":", 252, 44);
    key ("\"", 274, 44);
    key ("Enter", 296, 44, 52);
    run ({ "1", "2", "3" }, 370, 44);

    key ("Caps", 5, 66, 40);
    run ({ "Z", "X", "C", "V", "B", "N", "M" }, 45, 66);
    key (" ", 199, 66);
    run ({ ",", ".", "<", ">", "?", "/" }, 221, 66);
    key ("0", 370, 66);
    key ("Cancel", 392, 66, 44);

    return p;
}

KeyPad::KeyPad()
    : placements (layout())
{
    for (auto& placement : placements)
    {
        auto* b = keys.add (new juce::TextButton ("new button"));
        b->setButtonText (placement.label);
        b->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);

        if (placement.label == "Cancel")
            b->setColour (juce::TextButton::buttonColourId, juce::Colour (0xffd7d7d7));

        b->addListener (this);
        addAndMakeVisible (b);
    }

    setSize (600, 400);
}

KeyPad::~KeyPad()
{
    keys.clear();
}

void KeyPad::storeText (const juce::String& text)
{
    savedText[0] = savedText[1] = text;
}

// Only codes 0 to 255 are tried, so a single character outside that range gives -1 and
// buttonClicked keeps the label itself.
int KeyPad::characterCode (const juce::String& label)
{
    for (int code = 0; code < 256; ++code)
        if (juce::String::charToString ((juce::juce_wchar) code) == label)
            return code;

    return -1;
}

juce::TextButton* KeyPad::findKey (const juce::String& label) const
{
    for (auto* k : keys)
        if (k->getButtonText() == label)
            return k;

    return nullptr;
}

void KeyPad::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void KeyPad::resized()
{
    // Relies on keys and placements sharing index order; every key gets keySize as its height.
    for (int i = 0; i < keys.size(); ++i)
        keys[i]->setBounds (placements[i].x, placements[i].y, placements[i].width, keySize);
}

void KeyPad::buttonClicked (juce::Button* button)
{
    const auto label = button->getButtonText();

    if (label == "Caps")
    {
        capsOn = ! capsOn;
        return;
    }

    if (label.length() == 1)
    {
        int code = characterCode (label);

        // With caps off, upper-case letters move to lower case: 'A' (65) plus 32 gives 'a' (97);
        // digits and symbols are left as they are.
        if (code >= 'A' && code <= 'Z' && ! capsOn)
            code += 32;

        lastKey = code >= 0 ? juce::String::charToString ((juce::juce_wchar) code) : label;
    }
    else
    {
        // Multi-letter keys such as Back, Enter and Cancel reach the owner by their label.
        lastKey = label;
    }

    sendChangeMessage();
}
