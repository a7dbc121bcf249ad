/*
 * Builds the header band and one strip per channel, and wires every strip control to this
 * component. Control changes become stored and sent parameter values, while parameter values that
 * come back are routed by row into the strip controls or the program slots. Program slot messages
 * and chain-slot changes are collected in events and announced with a change message for the owner
 * to drain. The backdrop that strips copy their slices from is rendered in stages, either on
 * demand through getBackground or spread over prepareBackgroundSlice calls. It is dropped once
 * every strip holds its slice.
 */
#include "live_screens/ChMixerComp.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "object_model/ObjectBank.h"
#include "processor/MivaroAudioProcessor.h"

namespace
{
// These two event kinds count as a control's proposed change; applyParameterEvent ignores every
// other kind.
constexpr int mixerProposedKind = DovCont::proposedKind, mixerStepKind = DovCont::stepKind;

// Changes to these chain slots also go to the owner as requests, with the slot as their context.
bool isMixerChainSlot (int slot) noexcept
{
    return slot == ChannelParamMap::insertChainSlot || slot == ChannelParamMap::aux1ChainSlot
           || slot == ChannelParamMap::aux2ChainSlot;
}
} // namespace

ChMixerComp::ChMixerComp (MivaroAudioProcessor* processorToUse)
    : processor (processorToUse),
      engine (processorToUse->getEngine())
{
    createStrips();
    setSize (944, 682);
}

ChMixerComp::~ChMixerComp()
{
    // header is still alive here, since members are destroyed only after the destructor body.
    for (int c = 0; c < ChannelParamMap::numChannels; ++c)
        header->getProgramSlot (c).removeChangeListener (this);
}

const juce::Image& ChMixerComp::getBackground()
{
    // Renders whatever stages are left, so a strip that paints before the slices are done still
    // gets a complete backdrop.
    while (backgroundStage < backgroundStages)
        renderBackgroundStage();

    return background;
}

void ChMixerComp::prepareBackground()
{
    // Calls slices until prepareBackgroundSlice returns false: four render steps, then the strips'
    // copy step.
    for (int slice = 0; prepareBackgroundSlice (slice); ++slice)
    {
    }
}

bool ChMixerComp::prepareBackgroundSlice (int slice)
{
    // Slices 0 to 3 each bring the backdrop up to that stage. Because the loop catches up, a
    // skipped slice or a getBackground call in between does no harm.
    if (slice < backgroundStages)
    {
        // Strips painted already have their slices: the page is not needed.
        if (! strips.getLast()->hasBackground())
            while (backgroundStage <= slice)
                renderBackgroundStage();

        return true;
    }

    // Slice 4 and later: each strip takes its slice.
    for (auto* strip : strips)
        strip->prepareBackground();

    // Every strip has its slice: the page's picture is not needed any more.
    background = {};
    // With the stage reset, a later getBackground rebuilds the backdrop from stage 0.
    backgroundStage = 0;
    return false;
}

void ChMixerComp::renderBackgroundStage()
{
    constexpr juce::uint32 overlayColour = 0x44000000;

    if (backgroundStage == 0)
    {
        // Opaque (the framed panel covers it), so kept as a picture the renderer
        // copies. Its overlay, the larger part of the work, follows in halves.
        background = engine.feelAndLook.makeFramedPanel (984, 682);
    }
    else if (backgroundStage < 3)
    {
        // Stages 1 and 2 blend the overlay over rows 0 to 340 and then 341 to 681 of the 682-row
        // panel.
        const int half = background.getHeight() / 2;
        engine.feelAndLook.blendFramedPanelOverlay (background, overlayColour,
                                                     backgroundStage == 1 ? juce::Range<int> (0, half)
                                                                          : juce::Range<int> (half, background.getHeight()));
    }
    else
    {
        // Stage 3 draws one strip frame into a transparent image, then stamps it once per channel
        // at the channel pitch, below the header band.
        juce::Image strip (juce::Image::ARGB, Mixer_Channel::width, Mixer_Channel::height, true);
        {
            juce::Graphics g (strip);
            g.setColour (juce::Colour (0xff5b5b5b));
            g.drawRoundedRectangle (0.5f, 0.5f, 57.0f, 569.0f, 4.0f, 1.0f);

            // The Insert, Aux 1 and Aux 2 groups and the pan knob.
            g.drawRect (0, 0, 58, 56, 1);
            g.drawRect (0, 78, 58, 108, 1);
            g.drawRect (0, 185, 58, 108, 1);
            g.drawRect (0, 292, 58, 83, 1);

            g.setColour (juce::Colour (0xffbbbbbb));
            g.setFont (juce::Font ("Arial", 11.0f, juce::Font::plain));
            g.drawText ("Output", 12, 26, 34, 16, juce::Justification::centred, true);
            g.drawText ("Alloc.", 2, 61, 34, 16, juce::Justification::centred, true);
        }

        // The frame picture is clear but for its lines and captions: only
        // those pixels are blended, as the renderer blends them.
        {
            const juce::Image::BitmapData from (strip, juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData to (background, juce::Image::BitmapData::readWrite);

            for (int i = 0; i < ChannelParamMap::numChannels; ++i)
                for (int y = 0; y < from.height; ++y)
                {
                    const auto* in = reinterpret_cast<const juce::PixelARGB*> (from.getLinePointer (y));
                    auto* out = to.getPixelPointer (MixButt::channelPitch * i, MixButt::height + y);

                    // Pixels that are entirely zero are skipped, which leaves the backdrop
                    // untouched where the frame image is clear.
                    for (int x = 0; x < from.width; ++x)
                        if (in[x].getNativeARGB() != 0)
                            reinterpret_cast<juce::PixelRGB*> (out + x * to.pixelStride)->blend (in[x]);
                }
        }

        // Last, the shading gradient is drawn over the 976 x 626 area.
        FeelAndLook::fillLinearGradient (background, { 0, 0, 976, 626 },
                                         juce::ColourGradient (juce::Colour (0x1ac3c3c3), 40.0f, 232.0f, juce::Colour (0x68030403), 1168.0f, 616.0f, false));
    }

    // Advances past the last stage too, which is what ends the while loops in getBackground and
    // prepareBackgroundSlice.
    ++backgroundStage;
}

void ChMixerComp::createStrips()
{
    header = std::make_unique<MixButt> (processor);
    addAndMakeVisible (*header);

    for (int c = 0; c < ChannelParamMap::numChannels; ++c)
    {
        // Added after the band, so the strips lie above it.
        auto* strip = strips.add (new Mixer_Channel (processor, c, [this]() -> const juce::Image& { return getBackground(); }));
        addAndMakeVisible (strip);
        header->getProgramSlot (c).addChangeListener (this);
    }

    // Every strip is taken to have as many controls as the first one. This count bounds the slots
    // that updateStripValue and refreshStripControls accept.
    controlCount = strips[0]->getControlCount();

    for (int c = 0; c < ChannelParamMap::numChannels; ++c)
    {
        for (int j = 0; j < controlCount; ++j)
        {
            auto& control = strips[c]->getControl (j);
            control.addListener (this);
            // Each control's events carry its slot, the strip group and its channel, which
            // applyParameterEvent turns back into a parameter row.
            control.setEventAddress (j, ChannelParamMap::stripGroup, c);
            control.setVisible (true);
        }
    }
}

//==============================================================================
void ChMixerComp::layout (int x, int y, int width, int height)
{
    // A width of 1200 gives contentX 113. A width of 900, narrower than the 974-pixel content,
    // clamps to 0.
    contentX = juce::jmax (0, (width - contentWidth) / 2);
    setBounds (x, y, width, height);
    header->setHeaderBounds (contentX, 0, juce::jmax (0, width - contentX), MixButt::height);

    for (int c = 0; c < strips.size(); ++c)
        strips[c]->setStripBounds (1.0f, contentX + MixButt::channelPitch * c, MixButt::height, Mixer_Channel::width,
                                   Mixer_Channel::height);
}

void ChMixerComp::show()
{
    shown = true;
    setVisible (true);
    header->repaint();
    // Records the screen this one replaces as the engine's previous screen.
    engine.previousScreenId = engine.currentScreenId;
    engine.currentScreenId = screenId;
}

void ChMixerComp::hide()
{
    // A second hide must not keep the parked bounds.
    if (shown)
        keptBounds = getBounds();

    shown = false;
    setBounds (-4000, 50, 50, 50);
    setVisible (false);
}

void ChMixerComp::restoreBounds()
{
    // Restores the bounds saved by the last hide that followed a show.
    setBounds (keptBounds);
    show();
}

//==============================================================================
void ChMixerComp::updateStripValue (int row, int value)
{
    const auto& map = engine.getParamMap();

    // Rows outside the strip group are ignored.
    if (map.getGroup (row) != ChannelParamMap::stripGroup)
        return;

    const int channel = map.getChannel (row);
    const int slot = map.getSlot (row);

    if (slot == ChannelParamMap::programSlot)
    {
        updateProgramDisplay (row, value);
        return;
    }

    // Slots past the strip's controls have nothing to show.
    if (slot >= controlCount)
        return;

    strips[channel]->getControl (slot).setValueWithText (value, engine.getParameterValueText (row, value));
}

void ChMixerComp::updateProgramDisplay (int row, int program)
{
    const int channel = engine.getParamMap().getChannel (row);
    juce::String name;
    int category = 0, subCategory = 0;

    {
        // The name and categories are copied under the model lock, so the display calls below run
        // after it is released.
        const juce::ScopedLock sl (engine.getModelLock());

        if (const auto* edit = engine.model.programEdits[channel])
        {
            name = edit->getProgramName();
            category = edit->getCategory();
            subCategory = edit->getSubCategory();
        }
    }

    // A program change also refreshes that channel's controls from the stored map values.
    header->getProgramSlot (channel).setProgram (programNumberText (program), name, category, subCategory);
    strips[channel]->getCaptionSlot().setCategoryText (ObjectBank::getProgramCategoryName (category));
    refreshStripControls (channel);
}

void ChMixerComp::refreshStripControls (int channel)
{
    const auto& map = engine.getParamMap();

    for (int slot = 0; slot < controlCount; ++slot)
    {
        // Skipped because updateStripValue would send it back into updateProgramDisplay, which
        // calls this method again without end.
        if (slot == ChannelParamMap::programSlot)
            continue;

        const int row = ChannelParamMap::stripRow (channel, slot);
        updateStripValue (row, map.getValue (row));
    }
}

void ChMixerComp::refreshProgramSlots()
{
    const auto& map = engine.getParamMap();

    for (int c = 0; c < ChannelParamMap::numChannels; ++c)
    {
        const int row = ChannelParamMap::stripRow (c, ChannelParamMap::programSlot);
        updateStripValue (row, map.getValue (row));
    }

    header->repaint();
}

juce::String ChMixerComp::programNumberText (int program)
{
    // A negative program shows as 0000; numbers longer than four digits are not cut.
    return juce::String (juce::jmax (0, program)).paddedLeft ('0', 4);
}

//==============================================================================
void ChMixerComp::applyParameterEvent (EventWord word, bool send)
{
    const int kind = MidiCntrState::eventKind (word);

    // Only sent proposed or step changes are applied; with send false nothing happens at all.
    if (! send || (kind != mixerProposedKind && kind != mixerStepKind))
        return;

    const int row = ChannelParamMap::stripRow (MidiCntrState::eventChannel (word), MidiCntrState::eventIndex (word));
    const int value = MidiCntrState::eventValue (word);

    // A negative row is dropped before anything is shown or sent.
    if (row < 0)
        return;

    // The strip shows the value first; then the processor stores and sends it.
    updateStripValue (row, value);
    processor->editParameter (row, value, true, false, false, true);
}

void ChMixerComp::dovContChanged (DovCont* source, juce::int64 eventWord)
{
    juce::ignoreUnused (source);

    const auto word = (EventWord) eventWord;
    applyParameterEvent (word, true);

    const int slot = MidiCntrState::eventIndex (word);

    if (isMixerChainSlot (slot))
        postChannelEvent (slot, MidiCntrState::eventChannel (word));
}

void ChMixerComp::postChannelEvent (int context, int channel)
{
    // Builds a kind-12 word with the slot as context and the channel. JUCE change messages are
    // asynchronous and may be merged, so the owner may drain several posts at once.
    events.add (EventWords::build (requestKind, context, 0, channel, 0));
    sendChangeMessage();
}

void ChMixerComp::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (int c = 0; c < ChannelParamMap::numChannels; ++c)
    {
        auto& slot = header->getProgramSlot (c);

        if (source != &slot)
            continue;

        // The slot's waiting words are moved into this component's list, so the owner only has to
        // drain events.
        events.addArray (slot.events);
        slot.events.clear();
        sendChangeMessage();
        return;
    }
}
