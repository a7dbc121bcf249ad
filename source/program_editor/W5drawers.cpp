/*
 * Builds the organ drawbar panel: nine DovCont controls, 60 pixels apart, each tied through the
 * parameter map to one controller row of the panel's channel. addressDrawbars maps each drawbar to
 * its row for the current channel. loadProgram switches channel, re-addresses the drawbars, reads
 * the program's controller assignments, and stores and shows each drawbar's value without sending
 * anything. A drag arrives as a proposed-kind event word: it moves the drawbar when the word's
 * channel is the panel's, and it is always sent through the processor. Values coming back reach
 * updateDrawbar. The background is painted directly, or rendered into a panel-sized image.
 */
#include "program_editor/W5drawers.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "processor/MivaroAudioProcessor.h"
#include "program_editor/ProgramPanelRows.h"
#include "widgets/SkinImages.h"

namespace
{
// Fixed data of one drawbar: its footage caption, the controller it stands for and its skin image
// name.
struct DrawbarDef
{
    const char* footage;
    int controller;
    const char* image;
};

// Indexed by drawbar from left to right; the controllers are 12 and 13, then 22 to 28.
constexpr DrawbarDef drawbarDefs[W5drawers::numDrawbars] = {
    { "16'", 12, "drawbar_brown" },  { "5 1/3'", 13, "drawbar_brown" }, { "8'", 22, "drawbar_white" },
    { "4'", 23, "drawbar_white" },   { "2 2/3'", 24, "drawbar_black" }, { "2'", 25, "drawbar_white" },
    { "1 3/5'", 26, "drawbar_black" }, { "1 1/3'", 27, "drawbar_black" }, { "1'", 28, "drawbar_white" },
};

constexpr int drawbarStyleCode = 77;
constexpr int firstDrawbarX = 190, drawbarPitch = 60, drawbarTop = 24, drawbarWidth = 35, drawbarHeight = 178;
// Assigned values are clamped to the 7-bit controller range.
constexpr int highestAssignedValue = 127;
} // namespace

W5drawers::W5drawers (MivaroAudioProcessor* processorToUse)
    : processor (processorToUse)
{
    setOpaque (true);

    // The drawbars are added hidden, set up in the next loop and made visible only after that.
    for (int k = 0; k < numDrawbars; ++k)
        addChildComponent (drawbars.add (new DovCont (processor)));

    for (int k = 0; k < numDrawbars; ++k)
    {
        // Drawbar k sits at x 190 + 60k, so the ninth (k = 8) starts at x 670; labels are centred
        // on these positions.
        xPositions.push_back (firstDrawbarX + drawbarPitch * k);
        drawbars[k]->setup (k, {}, xPositions.back(), drawbarTop, drawbarWidth, drawbarHeight, 0, 127, drawbarStyleCode);
        drawbars[k]->images[0] = SkinImages::get (drawbarDefs[k].image);
    }

    for (auto* drawbar : drawbars)
    {
        drawbar->setVisible (true);
        drawbar->addListener (this);
    }

    // rows needs one slot per drawbar before addressDrawbars writes into it.
    rows.resize ((size_t) numDrawbars);
    addressDrawbars();
}

W5drawers::~W5drawers() = default;

MidiCntrState& W5drawers::getEngine() const
{
    return processor->getEngine();
}

int W5drawers::drawbarController (int drawbar)
{
    // Gives -1 for an index outside 0-8; drawbarValue then finds no assignment, because only
    // controllers 1 to 127 are kept.
    return juce::isPositiveAndBelow (drawbar, numDrawbars) ? drawbarDefs[drawbar].controller : -1;
}

juce::String W5drawers::footageText (int drawbar)
{
    return juce::isPositiveAndBelow (drawbar, numDrawbars) ? drawbarDefs[drawbar].footage : "";
}

void W5drawers::addressDrawbars()
{
    for (int k = 0; k < numDrawbars; ++k)
    {
        // The row depends on the channel, so it must be recomputed whenever the channel changes.
        const auto row = ChannelParamMap::controllerRow (channel, drawbarController (k));
        rows[(size_t) k] = row;
        drawbars[k]->setEventAddress (row, getEngine().getParamMap().getGroup (row), channel);
    }
}

//==============================================================================
void W5drawers::loadProgram (int newChannel)
{
    // A channel outside the map's range is ignored: the old channel, rows and shown values all
    // stay.
    if (! juce::isPositiveAndBelow (newChannel, ChannelParamMap::numChannels))
        return;

    channel = newChannel;
    addressDrawbars();
    readOrganValues();

    auto& map = getEngine().getParamMap();

    for (int k = 0; k < numDrawbars; ++k)
    {
        // A drawbar whose controller has no assignment (drawbarValue -1) is set to 0.
        const auto v = juce::jmax (0, drawbarValue (k));
        // The map is written directly; nothing is sent to the instrument.
        map.setValue (rows[(size_t) k], v);
        drawbars[k]->setValueWithText (v, juce::String (v));
    }
}

void W5drawers::readOrganValues()
{
    // Cleared first, so a channel with no program leaves every drawbar unassigned and loadProgram
    // sets it to 0.
    assignedControllers.clear();
    assignedValues.clear();

    const auto* program = ProgramPanels::programOf (&getEngine(), channel);

    if (program == nullptr)
        return;

    // All entries in one read: a program's segments can hold tens of thousands.
    // Every entry counts, the last one too: a one-entry organ program sets its drawbar.
    std::vector<ObjProgramEditClass::AssignmentEntry> entries;
    program->copyAssignmentEntries (entries);

    for (const auto& entry : entries)
    {
        // Only sources 1 to 127 count as controllers; 0, negatives and 128 or above are skipped.
        if (entry.source <= 0 || entry.source >= 128)
            continue;

        assignedControllers.push_back (entry.source);
        // For example, a value of 200 is kept as 127.
        assignedValues.push_back (juce::jmin (highestAssignedValue, entry.value));
    }
}

int W5drawers::drawbarValue (int drawbar) const
{
    const auto controller = drawbarController (drawbar);

    // The search runs in entry order, so when a controller is assigned more than once, the first
    // entry wins.
    for (size_t i = 0; i < assignedControllers.size(); ++i)
        if (assignedControllers[i] == controller)
            return assignedValues[i];

    return -1;
}

//==============================================================================
void W5drawers::dovContChanged (DovCont*, juce::int64 eventWord)
{
    handleDrawbarEvent ((EventWord) eventWord);
}

void W5drawers::handleDrawbarEvent (EventWord word)
{
    // Only proposed-kind words are handled; any other word from a drawbar is dropped.
    if (EventWords::eventKind (word) != DovCont::proposedKind)
        return;

    const auto row = EventWords::eventIndex (word);
    const auto value = EventWords::eventValue (word);

    // The drawbar moves at once only for this panel's channel, but the edit below is sent whatever
    // the word's channel.
    if (EventWords::eventChannel (word) == channel)
        updateDrawbar (row, value);

    // Sent as the row's controller on the program's channel; the parameter
    // event it posts comes back here through the hub.
    processor->editParameter (row, value, true, false, false, true);
}

void W5drawers::updateDrawbar (int row, int value)
{
    const auto& engine = getEngine();

    // Invalid rows and rows of another channel are ignored, so the panel follows only its own
    // channel.
    if (! engine.getParamMap().isValidRow (row) || engine.getParamMap().getChannel (row) != channel)
        return;

    for (int k = 0; k < numDrawbars; ++k)
        if (rows[(size_t) k] == row)
            drawbars[k]->setValueWithText (value, engine.getParameterValueText (row, value));
}

//==============================================================================
void W5drawers::drawFootageLabels (juce::Graphics& g, int x, int y, int w, int h)
{
    getEngine().feelAndLook.drawTiledTexture (g, x, y, w, h, 0xff000000);

    g.setFont (juce::Font ("Arial", 13.0f * scale, juce::Font::plain));
    g.setColour (juce::Colour (0xff68c6e1));

    for (int k = 0; k < numDrawbars; ++k)
        g.drawText (footageText (k), xPositions[(size_t) k] + drawbarWidth / 2 - 100, 4, 200, 12,
                    juce::Justification::centred, false);
}

void W5drawers::paintBackground (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff191919));
    drawFootageLabels (g, 0, 0, getWidth(), panelHeight);
    // A 50 x 7 slice of the skin's panel top is stretched across the full width at y 17; then a
    // translucent black band covers y 24 to 34.
    SkinImages::drawScaled (g, getEngine().feelAndLook.panelTop, 0, 17, getWidth(), 7, 0, 0, 50, 7);
    g.setColour (juce::Colour (0x77000000));
    g.fillRect (0, 24, panelWidth, 10);
}

juce::Image W5drawers::renderBackground()
{
    // A transparent ARGB image of the full 944 x 600 panel, drawn with the same paintBackground as
    // paint.
    juce::Image image (juce::Image::ARGB, panelWidth, panelHeight, true);
    juce::Graphics g (image);
    paintBackground (g);
    return image;
}

void W5drawers::paint (juce::Graphics& g)
{
    // The background is opaque over the panel: drawn straight within it, it
    // gives what its image gives, without a 944 x 600 image at every paint.
    const juce::Graphics::ScopedSaveState state (g);

    // The clip keeps the background within 944 x 600 however large the component is; nothing is
    // painted when the clip is empty.
    if (g.reduceClipRegion (0, 0, panelWidth, panelHeight))
        paintBackground (g);
}
