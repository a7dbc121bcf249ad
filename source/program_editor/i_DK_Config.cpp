/*
 * Builds the drum pad configuration strip: eleven editable labels in one row at fixed x positions,
 * plus LEARN and STATIC buttons. Each label's text is mirrored in texts. A user edit updates that
 * entry, flags the field and the strip as changed, and broadcasts. setField updates the label and
 * its text silently. The listener reads the flagged fields and then calls clearChanges.
 */
#include "program_editor/i_DK_Config.h"

namespace
{
// Placement of one field: the label's x and width, the caption drawn above it and that caption's
// width.
struct ConfigFieldDef
{
    int x, w;
    const char* caption;
    int captionWidth;
};

// By field index: left, top, width, height, name, note, velocity, mode
// (hidden, it holds the text), Lo, Hi, set name.
constexpr ConfigFieldDef configFields[i_DK_Config::numFields] = {
    { 790, 40, "Left", 40 },   { 840, 40, "Top", 40 },      { 890, 40, "Width", 40 },      { 940, 40, "Height", 40 },
    { 270, 100, "Pad Name:", 100 }, { 384, 40, "Note #", 40 }, { 460, 40, "Velocity", 100 }, { -3600, 40, "", 40 },
    { 590, 40, "Lo", 40 },     { 640, 40, "Hi", 40 },       { 96, 160, "Drum Pad Set:", 160 },
};

// Labels occupy y 20 to 44; paint draws the captions in the 20 pixels above them.
constexpr int configFieldY = 20, configFieldHeight = 24;
} // namespace

i_DK_Config::i_DK_Config()
{
    for (int i = 0; i < numFields; ++i)
    {
        // The labels and texts lists grow in step, so index i means the same field in both.
        auto* label = labels.add (new juce::Label ({}, "---"));
        texts.add ("---");
        addAndMakeVisible (label);
        label->setFont (juce::Font (15.0f));
        label->setJustificationType (juce::Justification::centredLeft);
        // Editing opens on a single or double click, and losing focus keeps the typed text.
        label->setEditable (true, true, false);
        label->addListener (this);
        label->setBounds (configFields[i].x, configFieldY, configFields[i].w, configFieldHeight);
    }

    // The note is shown as a name and cannot be typed into; the mode label is hidden and only
    // carries the mode text.
    labels[noteField]->setEditable (false, false, false);
    labels[modeField]->setVisible (false);

    learnButton = std::make_unique<DovBut> ("LEARN", 1, 6, false, 12.0f, 20);
    staticButton = std::make_unique<DovBut> ("STATIC", 1, 6, false, 12.0f, 20);

    for (auto* button : { learnButton.get(), staticButton.get() })
    {
        addAndMakeVisible (button);
        button->addListener (this);
        button->hasLed = false;
        button->textColour = 0xffffffff;
    }

    learnButton->setButtonBounds (20, 20, 60, 18);
    staticButton->setButtonBounds (510, 20, 60, 18);
    setSize (600, 400);
}

i_DK_Config::~i_DK_Config()
{
    for (auto* label : labels)
        label->removeListener (this);
}

void i_DK_Config::setField (const juce::String& text, int index)
{
    if (! juce::isPositiveAndBelow (index, (int) numFields))
        return;

    labels[index]->setText (text, juce::dontSendNotification);
    texts.set (index, text);

    if (index == modeField)
    {
        staticButton->setText (text);
        // Any mode text other than "STATIC" counts as a range mode and shows Lo and Hi.
        const bool range = text != "STATIC";
        labels[lowField]->setVisible (range);
        labels[highField]->setVisible (range);
        // Repainted because paint shows or hides the Lo and Hi captions to match.
        repaint();
    }
}

void i_DK_Config::labelTextChanged (juce::Label* label)
{
    const int index = labels.indexOf (label);

    // Labels that are not this strip's fields are ignored.
    if (index < 0)
        return;

    texts.set (index, label->getText());
    fieldChanged[(size_t) index] = true;
    changed = true;
    sendChangeMessage();
}

void i_DK_Config::clearChanges() noexcept
{
    // Only the flags are reset; the texts keep the last edits.
    fieldChanged.fill (false);
    changed = false;
}

void i_DK_Config::dovButtonClicked (DovBut* button, int)
{
    // A STATIC click does nothing here.
    if (button != learnButton.get())
        return;

    // Toggling learn broadcasts without flagging any field.
    learning = ! learning;
    learnButton->setText (learning ? "Learning" : "LEARN");
    sendChangeMessage();
}

void i_DK_Config::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff292828));
    g.setColour (juce::Colour (0xffeeeeee));
    g.setFont (juce::Font (13.0f));

    for (int i = 0; i < numFields; ++i)
    {
        const bool rangeCaption = i == lowField || i == highField;

        // Skips the hidden mode field's empty caption, and skips Lo and Hi while the range is
        // hidden, judged by the Lo label alone.
        if (*configFields[i].caption == 0 || (rangeCaption && ! labels[lowField]->isVisible()))
            continue;

        g.drawText (configFields[i].caption, configFields[i].x, 0, configFields[i].captionWidth, 20,
                    juce::Justification::centred, false);
    }
}
