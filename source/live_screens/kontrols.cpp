/*
 * Builds the controller page: nine columns, each with a fader, a switch and a knob, plus channel
 * buttons and one ChannelCntrClass strip per channel. Each entry number maps to a control through
 * controlOfEntry and to a parameter row through the param map. bindControls must run again
 * whenever shownChannel changes. A control move goes through dovContChanged and handleControlEvent
 * to updateParameter and to the processor. Outside values enter through updateParameter, which
 * changes the controls only for the shown channel and otherwise updates that channel's strip. The
 * panel is rendered once into an image that the page and the faders both paint from.
 */
#include "live_screens/kontrols.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "processor/MivaroAudioProcessor.h"

namespace
{
constexpr int ctlKnobStyle = 3, ctlFaderStyle = 4, ctlSwitchStyle = 13, ctlButtonStyle = 20;
constexpr int ctlColumnPitch = 66;
constexpr int ctlButtonBlockX = 694, ctlButtonBlockY = 60;

// Where the strips' rows start below the panel's origin and how far apart
// they are; tight: just under the panel's last labels (they end at 350).
constexpr int stripsTopRoomy = 368, stripPitchRoomy = 82;
constexpr int stripsTopTight = 351, stripPitchTight = 80;
// Used only in layout's check for the taller arrangement.
constexpr int controlStripHeight = 79;

// Cap colours of the nine drawbars: 2 brown, 1 white, 0 black.
constexpr int ctlFaderCaps[] = { 2, 2, 1, 1, 0, 1, 0, 0, 1 };

const char* const ctlKnobLabels[] = { "BASS", "MID GAIN", "MID FREQ", "TREBLE", "MOTION", "FX 1", "FX 2", "DELAY", "REVERB" };
const char* const ctlDrawbarLabels[] = { "16'", "5 1/3'", "8'", "4'", "2 2/3'", "2'", "1 3/5'", "1 1/3'", "1'" };
const char* const ctlSwitchLabels[] = { "EQ", "PRESENCE", "IMPACT", "FREEZE", "MOTION", "FX 1", "FX 2", "DELAY", "REVERB" };
const char* const ctlOrganLabels[] = { "BRAKE", "ON/OFF", "CHOR/VIB", "DEPTH", "ON/OFF", "LOUD/SOFT", "DECAY F/S", "PITCH H/L", "KEY CLICK" };

juce::String ctlLabelOf (const char* const* table, int column)
{
    // A column outside 0..columns-1 gives an empty label.
    return juce::isPositiveAndBelow (column, kontrols::columns) ? juce::String (table[column]) : juce::String();
}

bool isControlsChannel (int channel) noexcept
{
    // Guards indexing into channelButtons and strips, which hold one entry per channel.
    return juce::isPositiveAndBelow (channel, ChannelParamMap::numChannels);
}
} // namespace

juce::String kontrols::knobLabel (int column) { return ctlLabelOf (ctlKnobLabels, column); }
juce::String kontrols::drawbarLabel (int column) { return ctlLabelOf (ctlDrawbarLabels, column); }
juce::String kontrols::switchLabel (int column) { return ctlLabelOf (ctlSwitchLabels, column); }
juce::String kontrols::organSwitchLabel (int column) { return ctlLabelOf (ctlOrganLabels, column); }

//==============================================================================
kontrols::kontrols (MivaroAudioProcessor* processorToUse)
    : processor (processorToUse),
      engine (processorToUse->getEngine())
{
    for (int j = 0; j < columns; ++j)
    {
        auto* fader = faders.add (new DovCont (processor));
        addChildComponent (fader);
        // Faders are 40 x 162 with a range of 0..127, one column pitch apart; column 3 sits at x
        // 268. layout moves them later.
        fader->setup (j, {}, 70 + ctlColumnPitch * j, 104, 40, 162, 0, 127, ctlFaderStyle);

        auto* sw = switches.add (new DovCont (processor));
        addChildComponent (sw);
        sw->setup (j, {}, 68 + ctlColumnPitch * j, 282, 40, 30, 0, 127, ctlSwitchStyle);
        sw->switchCaption = juce::String (j + 1);

        auto* knob = knobs.add (new DovCont (processor));
        addChildComponent (knob);
        knob->setup (j, {}, 56 + ctlColumnPitch * j, 30, 62, 56, 0, 127, ctlKnobStyle);
    }

    // Only controls reachable through an entry number become visible and report to this page.
    for (int entry = 0; entry < entries; ++entry)
    {
        auto& control = controlOfEntry (entry);
        control.setVisible (true);
        control.addListener (this);
    }

    // Each control gets its address before any value is shown.
    bindControls();

    for (int j = 0; j < columns; ++j)
        faders[j]->capDesign = ctlFaderCaps[j];

    for (int c = 0; c < ChannelParamMap::numChannels; ++c)
    {
        auto* button = channelButtons.add (new DovBut (juce::String (c + 1), 0, ctlButtonStyle, false, 12.0f, 20));
        addAndMakeVisible (button);
        // Four buttons to a row, 60 apart, with rows 50 apart; channel index 5 sits at (60, 50).
        // The offset is kept so layout and paintPanel can place the button and its plate.
        button->setButtonBounds (60 * (c % 4), 50 * (c / 4), 50, 36);
        button->layoutOriginA = { 60 * (c % 4), 50 * (c / 4) };
        button->addListener (this);
    }

    // The faders paint their own piece of the panel, so a move repaints only
    // them; the page paints the panel from the same picture, which shows the
    // texture strips over the channel buttons too.
    panelImage = renderPanelImage().convertedToFormat (juce::Image::RGB);

    // Each fader takes its own piece of the finished panel as its background.
    for (auto* fader : faders)
        fader->setBackgroundFromImage (panelImage);

    for (int c = 0; c < ChannelParamMap::numChannels; ++c)
    {
        // A change from a strip selects that strip's channel in changeListenerCallback.
        auto* strip = strips.add (new ChannelCntrClass (c, engine.skinImages));
        addAndMakeVisible (strip);
        strip->addChangeListener (this);
    }
}

kontrols::~kontrols()
{
    for (auto* strip : strips)
        strip->removeChangeListener (this);
}

//==============================================================================
DovCont& kontrols::controlOfEntry (int entry)
{
    // Entries run faders first, then knobs, then switches; the index is not bounds-checked.
    if (entry < firstKnobEntry)
        return *faders[entry - firstFaderEntry];
    if (entry < firstSwitchEntry)
        return *knobs[entry - firstKnobEntry];
    return *switches[entry - firstSwitchEntry];
}

int kontrols::rowOfEntry (int entry, int channel) const
{
    return engine.getParamMap().getControllersPageRow (entry, channel);
}

void kontrols::bindControls()
{
    for (int entry = 0; entry < entries; ++entry)
    {
        const int row = rowOfEntry (entry, shownChannel);
        // Each control's events then carry the row, its group and the shown channel.
        controlOfEntry (entry).setEventAddress (row, engine.getParamMap().getGroup (row), shownChannel);
    }
}

//==============================================================================
void kontrols::layout (int x, int y, int w, int h)
{
    // Centred on the page, but never closer than 8 pixels to the left edge.
    contentX = juce::jmax (8, (w - contentWidth) / 2);

    // The strips' rows 82 apart below the panel, when the page is tall
    // enough; in a shorter page (the usual window) the panel moves up to the
    // top and the rows close up under its last labels, so that the last row
    // stays above the footer.
    const bool roomy = h >= stripsTopRoomy + 3 * stripPitchRoomy + controlStripHeight + 4;
    contentY = roomy ? 4 : 0;
    const int stripsTop = contentY + (roomy ? stripsTopRoomy : stripsTopTight);
    const int stripPitch = roomy ? stripPitchRoomy : stripPitchTight;

    for (int entry = 0; entry < entries; ++entry)
        controlOfEntry (entry).moveByScaled (contentX, contentY);

    for (auto* button : channelButtons)
        button->setTopLeft (contentX + ctlButtonBlockX + button->layoutOriginA.x, contentY + ctlButtonBlockY + button->layoutOriginA.y);

    setBounds (x, y, w, h);

    for (int c = 0; c < strips.size(); ++c)
        strips[c]->setPositionAndScale (scale, contentX - 8 + 244 * (c % 4), stripsTop + stripPitch * (c / 4));
}

void kontrols::show()
{
    shown = true;
    // The screen that was current is remembered before this page takes over.
    engine.previousScreenId = engine.currentScreenId;
    engine.currentScreenId = screenId;
    setVisible (true);
}

void kontrols::hide()
{
    // A second hide must not keep the parked bounds.
    if (shown)
        keptBounds = getBounds();

    shown = false;
    setBounds (-2000, -2000, 50, 50);
    setVisible (false);
}

void kontrols::restoreBounds()
{
    // Returns to the bounds the last hide kept.
    setBounds (keptBounds);
    show();
}

//==============================================================================
void kontrols::setChannel (int channel)
{
    // Out-of-range channels are ignored, so the button and strip lookups below stay in range.
    if (! isControlsChannel (channel))
        return;

    // Only one channel button is toggled on at a time.
    channelButtons[shownChannel]->setToggle (false);
    shownChannel = channel;
    channelButtons[shownChannel]->setToggle (true);

    bindControls();

    for (int entry = 0; entry < entries; ++entry)
    {
        // Values load here as plain numbers; later updates use the engine's value text.
        const int value = engine.getParamMap().getValue (rowOfEntry (entry, shownChannel));
        controlOfEntry (entry).setValueWithText (value, juce::String (value));
    }
}

int kontrols::faderIndexForRow (int row) const
{
    const int channel = engine.getParamMap().getChannel (row);

    // Finds which fader column a row is bound to on that row's channel, or -1 when no fader is
    // bound to it.
    for (int j = 0; j < columns; ++j)
        if (rowOfEntry (firstFaderEntry + j, channel) == row)
            return j;

    return -1;
}

void kontrols::updateParameter (int row, int value)
{
    const auto& map = engine.getParamMap();

    // Only controller-group rows belong on this page.
    if (map.getGroup (row) != ChannelParamMap::controllerGroup)
        return;

    const int channel = map.getChannel (row);

    // For a channel that is not shown, only fader rows reach its strip.
    if (channel != shownChannel)
    {
        const int fader = faderIndexForRow (row);

        if (fader >= 0)
            strips[channel]->setIndicator (fader, value);

        return;
    }

    for (int entry = 0; entry < entries; ++entry)
    {
        // Every entry bound to the row is updated.
        if (rowOfEntry (entry, channel) != row)
            continue;

        controlOfEntry (entry).setValueWithText (value, engine.getParameterValueText (row, value));

        // Strip indicators: 0-8 faders, 20-28 knobs, 30-38 switches.
        const int indicator = entry < firstKnobEntry    ? entry
                              : entry < firstSwitchEntry ? 20 + entry - firstKnobEntry
                                                         : 30 + entry - firstSwitchEntry;
        // For example, the third knob (entry firstKnobEntry + 2) lights indicator 22.
        strips[channel]->setIndicator (indicator, value);
    }
}

void kontrols::refreshAllParameters()
{
    const auto& map = engine.getParamMap();

    // Walks every channel, so each strip gets its fader values and the shown channel gets every
    // control.
    for (int c = 0; c < ChannelParamMap::numChannels; ++c)
    {
        for (int entry = 0; entry < entries; ++entry)
        {
            const int row = rowOfEntry (entry, c);
            updateParameter (row, map.getValue (row));
        }
    }
}

void kontrols::setPitchBend (int channel, int value)
{
    // Indicator 11 shows pitch bend and 12 the mod wheel.
    if (isControlsChannel (channel))
        strips[channel]->setIndicator (11, value);
}

void kontrols::setModWheel (int channel, int value)
{
    if (isControlsChannel (channel))
        strips[channel]->setIndicator (12, value);
}

//==============================================================================
void kontrols::handleControlEvent (EventWord word)
{
    const int kind = MidiCntrState::eventKind (word);

    // Only proposed values and toggles are handled; other control events are dropped.
    if (kind != DovCont::proposedKind && kind != DovCont::toggleKind)
        return;

    const int row = MidiCntrState::eventIndex (word);
    const int value = MidiCntrState::eventValue (word);

    // The page follows only the shown channel, but the processor gets every edit.
    if (MidiCntrState::eventChannel (word) == shownChannel)
        updateParameter (row, value);

    processor->editParameter (row, value, true, false, false, true);
}

void kontrols::dovContChanged (DovCont* source, juce::int64 eventWord)
{
    juce::ignoreUnused (source);
    handleControlEvent ((EventWord) eventWord);
}

void kontrols::dovButtonClicked (DovBut* source, int buttonId)
{
    juce::ignoreUnused (buttonId);
    // A button that is not a channel button gives -1 and is ignored.
    const int channel = channelButtons.indexOf (source);

    if (channel >= 0)
        setChannel (channel);
}

void kontrols::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (int c = 0; c < strips.size(); ++c)
    {
        // The strip's position in the list is its channel.
        if (source == strips[c])
        {
            setChannel (c);
            return;
        }
    }
}

//==============================================================================
void kontrols::paint (juce::Graphics& g)
{
    // The panel is opaque and drawn from (0, 0) of its picture; around it the page is black.
    g.fillAll (juce::Colour (0xff000000));
    g.drawImageAt (panelImage, contentX, contentY);
}

juce::Image kontrols::renderPanelImage()
{
    // Starts cleared, then is filled completely by paintPanel.
    juce::Image panel (juce::Image::ARGB, contentWidth, panelHeight, true);
    juce::Graphics g (panel);
    paintPanel (g, 0, 0);
    return panel;
}

void kontrols::paintPanel (juce::Graphics& g, int x0, int y0)
{
    auto& look = engine.feelAndLook;
    const auto& texture1 = look.texture1;
    const auto& texture3 = look.texture3;
    const auto& plate = look.texture4;

    // The whole panel is tiled first; the pieces below go over it.
    look.tileTexture1 (g, x0, y0, contentWidth, panelHeight, 0xff000000);

    // Restores the origin when paintPanel returns.
    const juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (x0, y0);

    // Draws the top-left sw × sh of the picture into a w × h box, for example 200 × 36 into 100 ×
    // 16.
    const auto piece = [&g] (const juce::Image& image, int x, int y, int w, int h, int sw, int sh)
    { g.drawImage (image, x, y, w, h, 0, 0, sw, sh); };

    const auto label = [&g] (const juce::String& text, int x, int y, int w, int h, float height, bool bold, juce::uint32 colour)
    {
        g.setColour (juce::Colour (colour));
        g.setFont (juce::Font ("Arial", height, bold ? juce::Font::bold : juce::Font::plain));
        g.drawText (text, x, y, w, h, juce::Justification::centred, true);
    };

    // The knob row's frame.
    for (int k = 0; k < 5; ++k)
        piece (texture3, 53 + 100 * k, 14, 100, 16, 200, 36);
    piece (texture3, 553, 14, 96, 16, 192, 36);

    // Side rails at x 53 and 647 in three bands covering y 14 to 280.
    for (int y : { 14, 114, 180 })
    {
        piece (texture3, 53, y, 3, 100, 6, 200);
        piece (texture3, 647, y, 3, 100, 6, 200);
    }

    // Dividers between the columns at 53 + 66k for k 1..8.
    for (int k = 1; k <= 8; ++k)
        piece (texture3, 53 + ctlColumnPitch * k, 14, 3, 86, 6, 172);

    // Fader slots and their plates.
    for (int k = 0; k < columns; ++k)
    {
        // For example, column 2 starts at x 188.
        const int x = 56 + ctlColumnPitch * k;
        piece (texture3, x, 100, 63, 100, 126, 200);
        piece (texture3, x, 180, 63, 100, 126, 200);
        piece (plate, x, 266, 63, 14, 126, 28);
    }

    label ("CONTROL", 42, 12, 620, 22, 12.0f, true, 0xffffffff);

    for (int k = 0; k < columns; ++k)
    {
        const int x = 56 + ctlColumnPitch * k;
        // Label sizes follow the page's scale; the rows sit at y 86, 268, 314 and 327.
        label (knobLabel (k), x, 86, ctlColumnPitch, 12, 11.0f * scale, false, 0xffdddddd);
        label (drawbarLabel (k), x, 268, ctlColumnPitch, 12, 11.0f * scale, false, 0xffffffff);
        label (switchLabel (k), x, 314, ctlColumnPitch, 12, 11.0f * scale, false, 0xffdddddd);
        label (organSwitchLabel (k), x, 327, ctlColumnPitch, 12, 10.0f * scale, false, 0xffc3835b);
    }

    // The organ groups: chorus/vibrato over switches 2-4, percussion over 5-8.
    g.setColour (juce::Colour (0xffc3835b));
    // Lines under the group names: x 123 to 309 and x 339 to 569.
    g.drawRect (123, 347, 186, 1, 1);
    g.drawRect (339, 347, 230, 1, 1);
    piece (plate, 103, 339, 50, 11, 100, 22);
    label ("CHOR/VIB", 103, 339, 50, 12, 10.0f * scale, false, 0xffffffff);
    piece (plate, 319, 339, 36, 11, 72, 22);
    label ("PERC", 319, 339, 36, 12, 10.0f * scale, false, 0xffffffff);

    // Backdrop for the channel button block.
    look.tileTexture3 (g, 680, 14, 256, 266, 0);
    label ("CHANNEL", 680, 12, 256, 22, 12.0f, true, 0xffffffff);

    for (auto* button : channelButtons)
    {
        // A plate 10 pixels above each button, at the same offset layout gives the button.
        const int bx = ctlButtonBlockX + button->layoutOriginA.x, by = ctlButtonBlockY + button->layoutOriginA.y;
        piece (texture1, bx, by - 10, 50, 14, 100, 28);
    }
}
