/*
 * Previews the program of one followed channel. It puts the program's name and category on the
 * display, then lays out a channel strip and controller controls, either in a standard layout or
 * in an organ layout with nine drawbars and nine switches. showProgram chooses the kind and calls
 * buildLayout. buildLayout fills the X, Y, W and H arrays, binds each used control to a parameter
 * row through useControl, and loads values from the parameter map. Edits go through valueChanged:
 * the first is sent at once, and later ones are held per row until the edit window ends. Incoming
 * parameter updates show any held value. The background is rendered into previewImage once per
 * kind and page size, and paint draws it.
 */
#include "selectors/PrgSelClass.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "processor/MivaroAudioProcessor.h"
#include "selectors/SelectorParts.h"
#include "widgets/ListenerWalk.h"
#include "widgets/SkinImages.h"

namespace
{
constexpr int paramsKnobStyle = 3, paramsFaderStyle = 4, paramsBarStyle = 0, paramsSwitchStyle = 13, paramsDrawbarStyle = 77;
constexpr int paramsOrganImageWidth = 976, paramsOrganImageHeight = 221, paramsOrganLeft = 100;
// Right of the display and the channel strip beneath it.
constexpr int paramsOrganPictureLeft = 300;
// Both strip tables fill indices 0 to 6, so hover events, which show a parameter's name, go only
// to the drawbars, switches and controllers.
constexpr int paramsFirstHoverControl = 7;

// These lists pair by index with the switch labels and drawbar images. isOrganController uses both
// lists to keep these controllers out of the general controller list in the organ layout.
const int paramsDrawbarControllers[] = { 12, 13, 22, 23, 24, 25, 26, 27, 28 };
const int paramsSwitchControllers[] = { 80, 81, 82, 83, 85, 86, 87, 89, 90 };
const char* const paramsSwitchLabels[] = { "Brake", "On/Off", "Chor/Vib", "Depth", "On/Off", "Loud/Soft", "Decay F/S", "Pitch H/L", "Key Click" };
const char* const paramsDrawbarImages[] = { "drawbar_brown", "drawbar_brown", "drawbar_white", "drawbar_white", "drawbar_black",
                                            "drawbar_white", "drawbar_black", "drawbar_black", "drawbar_white" };

// In both strip tables, slots 0, 3 and 6 are Insert, Aux 1 FX and Aux 2 FX.
bool isChainSlot (int slot) noexcept
{
    return slot == 0 || slot == 3 || slot == 6;
}
} // namespace

//==============================================================================
PrgSelClass::PrgSelClass (MivaroAudioProcessor* processorToUse)
    : processor (*processorToUse), engine (processorToUse->getEngine())
{
    setOpaque (true);

    display = std::make_unique<LCD_Comp> (0, 280, 150);
    display->setPositionAndScale (50, 34, 1.0f);
    addAndMakeVisible (*display);
    // A press on the display hides the page; see changeListenerCallback.
    display->addChangeListener (this);

    // Every control starts hidden; useControl shows only those a layout uses.
    for (int i = 0; i < numControls; ++i)
    {
        auto* control = controls.add (new DovCont (&processor));
        control->hoverEvents = i >= paramsFirstHoverControl;
        control->addListener (this);
        addChildComponent (control);
    }

    // Every controller defaults to the knob style; the list below switches some of them to the
    // switch style.
    for (int controller = 0; controller < 128; ++controller)
        styleTable[(size_t) controller] = paramsKnobStyle;

    for (int controller : { 29, 64, 66, 80, 81, 82, 83, 85, 86, 87, 89, 90 })
        styleTable[(size_t) controller] = paramsSwitchStyle;

    nameLine = std::make_unique<DovLabel>();
    nameLine->setTextStyle ({}, "Arial", 12.0f, 0xffe6c86c, 0, 36);
    nameLine->setBounds (50, 176, 200, 14);
    addAndMakeVisible (*nameLine);

    // A way back to the program list that a musician sees, beside the press
    // on the display.
    exitButton = std::make_unique<DovBut> ("EXIT", 1111, 7, false, 12.0f, 20);
    exitButton->hasLed = false;
    exitButton->addListener (this);
    addAndMakeVisible (*exitButton);
}

// Only visibility changes, as with a press on the display.
void PrgSelClass::dovButtonClicked (DovBut* source, int)
{
    if (source == exitButton.get())
        setVisible (false);
}

PrgSelClass::~PrgSelClass()
{
    display->removeChangeListener (this);
}

void PrgSelClass::addListener (PrgSelListener* listener)
{
    const juce::ScopedLock sl (listenerLock);
    // The lock guards the list; adding the same listener twice has no effect.
    listeners.addIfNotAlreadyThere (listener);
}

//==============================================================================
void PrgSelClass::show (int channel, int x, int y, int w, int h)
{
    // This is set first, because showProgram and updateFromParameter ignore every other channel.
    followedChannel = channel;
    shown = true;
    // The flag is cleared and then set, so it is set anew each time the page is shown.
    setAlwaysOnTop (false);
    setAlwaysOnTop (true);
    setVisible (true);

    SelectorParts::Placement::makeCurrent (engine, screenId);

    setBounds (x, y, w, h);
}

void PrgSelClass::hide()
{
    // Held edits are sent before hiding. The page is then parked off the screen at a small size.
    flushPendingEdits();
    storedBounds = getBounds();
    shown = false;
    setVisible (false);
    setBounds (-3600, -3000, 50, 50);
}

void PrgSelClass::resized()
{
    // Laid out again at every size: the background, the controller grid (its
    // row length follows the width) and the controls' copied backgrounds.
    if (! shown || (getWidth() == pageWidth && getHeight() == pageHeight))
        return;

    pageWidth = getWidth();
    pageHeight = getHeight();
    // Resetting this forces renderPreviewBackground to paint again at the new size.
    lastRenderedKind = -1;
    exitButton->setButtonBounds (pageWidth - 90, pageHeight - 46, 60, 36);

    // Program 0 counts as nothing shown here, so only the background is rendered.
    if (shownProgram > 0)
        buildLayout();
    else
        renderPreviewBackground();
}

//==============================================================================
void PrgSelClass::showProgram (int channel, int program)
{
    if (channel != followedChannel)
        return;

    const auto& programs = *engine.model.programBank;
    const int category = programs.getCategory (program);
    display->setDisplay (program, category, programs.getSubCategory (program), programs.getProgramName (program),
                         ObjectBank::getProgramCategoryName (category), "Ch. " + juce::String (channel + 1), programs.getProgramTypeName (program));

    shownProgram = program;
    // An organ program takes organKind in place of its category, which selects the organ layout
    // and background.
    previewKind = programs.isOrganProgram (program) ? organKind : category;
    // The page size is taken from the current bounds so that the layout and the rendering use it.
    pageWidth = getWidth();
    pageHeight = getHeight();
    buildLayout();

    display->setTopLeft (10, 10);
    repaint();
}

void PrgSelClass::buildLayout()
{
    static const StripDef standardStrip[] = {
        { "Level", 10, 320, 10, 50, 186, paramsFaderStyle },   { "Pan", 9, 390, 115, 60, 80, paramsKnobStyle },
        { "Insert", 0, 480, 10, 140, 36, paramsBarStyle },     { "Aux 1 FX", 3, 480, 65, 140, 36, paramsBarStyle },
        { "Aux 1 Send", 4, 520, 115, 60, 80, paramsKnobStyle }, { "Aux 2 FX", 6, 650, 65, 140, 36, paramsBarStyle },
        { "Aux 2 Send", 7, 690, 115, 60, 80, paramsKnobStyle },
    };
    static const StripDef organStrip[] = {
        { "Level", 10, 10, 200, 50, 180, paramsFaderStyle },  { "Pan", 9, 5, 400, 60, 80, paramsKnobStyle },
        { "Insert", 0, 90, 200, 140, 36, paramsBarStyle },    { "Aux 1 FX", 3, 90, 260, 140, 36, paramsBarStyle },
        { "Aux 2 FX", 6, 90, 320, 140, 36, paramsBarStyle },  { "Aux 1 Send", 4, 90, 400, 60, 80, paramsKnobStyle },
        { "Aux 2 Send", 7, 170, 400, 60, 80, paramsKnobStyle },
    };

    // The two strip tables share slot numbers but place them differently.
    const bool organ = previewKind == organKind;
    backgroundImage = SkinImages::get (organ ? "prgsel_organ" : "prgsel_standard");

    if (organ)
    {
        // Order matters in the organ layout. The organ background draws footage labels at the
        // drawbar positions and brackets at the switch centres, so it is rendered only after the
        // drawbars and switches are placed. Its copy goes to the controls afterwards, and no copy
        // is made during buildStrip.
        buildStrip (organStrip, (int) std::size (organStrip), false);
        buildDrawbarsAndSwitches();
        layoutOrganControllers();
        renderPreviewBackground();

        for (int i = 0; i < inUse; ++i)
            if (previewImage.isValid())
                controls[i]->setBackgroundFromImage (previewImage);
    }
    else
    {
        // The standard background depends on no control position, so it is rendered first and
        // buildStrip can copy it as it goes.
        renderPreviewBackground();
        buildStrip (standardStrip, (int) std::size (standardStrip), true);
        layoutStandardControllers();
    }

    // Controllers fill whatever indices remain after the strip, drawbars and switches, at the
    // positions the layout functions set.
    buildControllerControls (organ);

    // Every used control starts from the parameter map's current value and its text.
    for (int i = 0; i < inUse; ++i)
    {
        const int value = engine.getParamMap().getValue (rows[(size_t) i]);
        controls[i]->setValueWithText (value, engine.getParameterValueText (rows[(size_t) i], value));
    }
}

void PrgSelClass::useControl (int index, const juce::String& label, int row, int minimum, int maximum, int style, bool copyBackground)
{
    // The caller must have set X, Y, W and H for this index already.
    auto& control = *controls[index];
    rows[(size_t) index] = row;
    control.setup (index, label, X[(size_t) index], Y[(size_t) index], W[(size_t) index], H[(size_t) index], minimum, maximum, style);
    // The control's events carry this row, its group and the followed channel.
    control.setEventAddress (row, engine.getParamMap().getGroup (row), followedChannel);

    if (copyBackground && previewImage.isValid())
        control.setBackgroundFromImage (previewImage);

    control.setVisible (true);
    // inUse counts the used controls, so callers pass inUse, or 0 upward after buildStrip's reset,
    // to keep the used indices contiguous.
    ++inUse;
}

void PrgSelClass::buildStrip (const StripDef* defs, int count, bool copyBackgrounds)
{
    // Controls from a previous layout are hidden; the ones used again are shown by useControl.
    for (auto* control : controls)
        control->setVisible (false);

    inUse = 0;
    const auto& map = engine.getParamMap();

    for (int i = 0; i < count; ++i)
    {
        const auto& def = defs[i];
        const int row = ChannelParamMap::stripRow (followedChannel, def.slot);
        X[(size_t) i] = def.x;
        Y[(size_t) i] = def.y;
        W[(size_t) i] = def.w;
        H[(size_t) i] = def.h;
        useControl (i, def.label, row, map.getMinimum (row), map.getMaximum (row), def.style, copyBackgrounds);
    }
}

void PrgSelClass::buildDrawbarsAndSwitches()
{
    for (int i = 0; i < 9; ++i)
    {
        const int index = inUse;
        // The drawbars stand 66 apart, so drawbar 8 is at x 888.
        X[(size_t) index] = 360 + 66 * i;
        Y[(size_t) index] = 212;
        W[(size_t) index] = 35;
        H[(size_t) index] = 178;
        useControl (index, {}, ChannelParamMap::controllerRow (followedChannel, paramsDrawbarControllers[i]), 0, 127, paramsDrawbarStyle, false);
        controls[index]->images[0] = SkinImages::get (paramsDrawbarImages[i]);
    }

    // The switches follow the nine drawbars, so drawbar j sits at firstSwitch - 9 + j.
    firstSwitch = inUse;

    for (int j = 0; j < 9; ++j)
    {
        const int index = inUse;
        // Each switch sits 10 left of its drawbar; switch 0 is at 350.
        X[(size_t) index] = X[(size_t) (firstSwitch - 9 + j)] - 10;
        Y[(size_t) index] = 130;
        W[(size_t) index] = 52;
        H[(size_t) index] = 34;
        useControl (index, paramsSwitchLabels[j], ChannelParamMap::controllerRow (followedChannel, paramsSwitchControllers[j]), 0, 127, paramsSwitchStyle, false);
    }
}

void PrgSelClass::layoutStandardControllers()
{
    // For example, width 1000 gives 980 / 90 = 10 per row. After ten controls x is 890, which
    // exceeds 889, so the next control wraps to a new row 90 lower.
    const int perRow = juce::jmax (1, (pageWidth - 20) / 90);
    int x = 10, y = 230;

    // Positions are set for every index from inUse to the end, before buildControllerControls
    // knows how many it will use.
    for (int i = inUse; i < numControls; ++i)
    {
        X[(size_t) i] = x;
        Y[(size_t) i] = y;
        W[(size_t) i] = 88;
        H[(size_t) i] = 80;
        x += 88;

        if (x > perRow * 88 + 9)
        {
            x = 10;
            y += 90;
        }
    }
}

void PrgSelClass::layoutOrganControllers()
{
    int x = 312, y = 416;

    for (int i = inUse, k = 0; i < numControls; ++i, ++k)
    {
        W[(size_t) i] = 74;
        H[(size_t) i] = 80;

        // The first six go in a row at the top, 92 apart from x 372.
        if (k < 6)
        {
            X[(size_t) i] = 372 + 92 * k;
            Y[(size_t) i] = 36;
            continue;
        }

        X[(size_t) i] = x;
        Y[(size_t) i] = y;
        x += 92;

        // x runs 312, 404 and so on up to 864; the next value, 956, exceeds 924, so each lower row
        // holds seven controls.
        if (x > 924)
        {
            x = 312;
            y += 86;
        }
    }
}

void PrgSelClass::buildControllerControls (bool organ)
{
    const auto& holder = engine.vpHolder;
    const auto& map = engine.getParamMap();

    // The lists are walked in order, and the controls fill up until numControls is reached, which
    // stops the whole walk.
    for (int list = 0; list < VP_HolderClass::numLists; ++list)
    {
        const int count = holder.getCount ((VP_HolderClass::List) list, followedChannel);

        for (int i = 0; i < count; ++i)
        {
            if (inUse >= numControls)
                return;

            const int controller = holder.getAssignment ((VP_HolderClass::List) list, followedChannel, i);

            // A number the table cannot name as a controller is no control.
            if (! juce::isPositiveAndBelow (controller, 128) || (organ && isOrganController (controller)))
                continue;

            // The same controller on another list gets another control on the same row, so
            // updateFromParameter updates both.
            const int row = ChannelParamMap::controllerRow (followedChannel, controller);
            const int style = styleTable[(size_t) controller];

            // A switch gets height 50 instead of the layout's 80; W and the position stay as the
            // layout set them.
            if (style == paramsSwitchStyle)
                H[(size_t) inUse] = 50;

            useControl (inUse, map.getName (row), row, 0, 127, style, true);
        }
    }
}

bool PrgSelClass::isOrganController (int controller) noexcept
{
    // This is true when the controller is any drawbar or switch controller.
    return std::find (std::begin (paramsDrawbarControllers), std::end (paramsDrawbarControllers), controller) != std::end (paramsDrawbarControllers)
           || std::find (std::begin (paramsSwitchControllers), std::end (paramsSwitchControllers), controller) != std::end (paramsSwitchControllers);
}

juce::String PrgSelClass::footageText (int drawbar)
{
    static const char* const footages[] = { "16'", "5 1/3'", "8'", "4'", "2 2/3'", "2'", "1 3/5'", "1 1/3'", "1'" };
    // Anything outside 0 to 8 gives an empty label.
    return juce::isPositiveAndBelow (drawbar, 9) ? footages[drawbar] : "";
}

//==============================================================================
void PrgSelClass::scheduleProgramDisplay (int channel, int program)
{
    // Only the latest request is kept, and each call restarts the timer.
    requestedChannel = channel;
    requestedProgram = program;
    pending = true;
    startTimer (coalescingMs);
}

void PrgSelClass::flushDisplayRequest()
{
    // The timer is stopped even when nothing is pending.
    stopTimer();

    if (! pending)
        return;

    pending = false;
    showProgram (requestedChannel, requestedProgram);
}

void PrgSelClass::updateFromParameter (int row, int value)
{
    const auto& map = engine.getParamMap();

    // Rows outside the map, or on other channels, are ignored.
    if (! map.isValidRow (row) || map.getChannel (row) != followedChannel)
        return;

    // A program change on the followed channel is scheduled for display rather than shown at once.
    if (map.getKind (row) == ChannelParamMap::kindProgram)
        scheduleProgramDisplay (followedChannel, value);

    // A value still to be sent is what the control shows; an echo of an
    // older one does not move it back.
    if (const auto held = pendingEdits.find (row); held != pendingEdits.end())
        value = held->second;

    // Every used control on the row is updated, since a row may have more than one control.
    for (auto* control : controlsForRow (row))
        control->setValueWithText (value, engine.getParameterValueText (row, value));
}

juce::Array<DovCont*> PrgSelClass::controlsForRow (int row) const
{
    juce::Array<DovCont*> found;

    for (int i = 0; i < inUse; ++i)
        if (rows[(size_t) i] == row)
            found.add (controls[i]);

    return found;
}

//==============================================================================
void PrgSelClass::dovContChanged (DovCont*, juce::int64 eventWord)
{
    // The event word carries the parameter row as its index and the new value.
    const auto word = (EventWord) eventWord;
    const int row = EventWords::eventIndex (word);
    const int value = EventWords::eventValue (word);

    // The FX chains are only shown here: the mixer and the selectors change them.
    if (isChainSlot (engine.getParamMap().getSlot (row)) && engine.getParamMap().getGroup (row) == ChannelParamMap::stripGroup)
        return;

    // Value, toggle and step events are edits; enter and exit events show and clear the hovered
    // parameter's name.
    switch (EventWords::eventKind (word))
    {
        case DovCont::proposedKind:
        case DovCont::toggleKind:
        case DovCont::stepKind:
            valueChanged (row, value);
            break;

        case DovCont::enterKind:
            showParameterName (row);
            break;

        case DovCont::exitKind:
            nameLine->setText ({});
            break;

        default:
            break;
    }
}

void PrgSelClass::valueChanged (int row, int value)
{
    // While the window runs, the edit is held in pendingEdits; a later edit to the same row
    // replaces it. For example, edits at 0, 10 and 30 ms send the first at once and hold only the
    // value from 30 ms.
    const bool windowOpen = editWindow.isTimerRunning();

    // This happens before updateFromParameter, which then shows the held value.
    if (windowOpen)
        pendingEdits[row] = value;

    updateFromParameter (row, value);

    // The first edit goes at once; those within the next 50 ms wait for the
    // window's end, where only each row's last value goes.
    if (! windowOpen)
    {
        sendEdit (row, value);
        // The first edit opens the window.
        editWindow.startTimer (coalescingMs);
    }
}

void PrgSelClass::flushPendingEdits()
{
    // The map is moved out and then cleared so that it is empty for the next window.
    const auto due = std::move (pendingEdits);
    pendingEdits.clear();

    for (const auto& [row, value] : due)
        sendEdit (row, value);

    // If anything was sent, the window restarts so that the next edits are held again; otherwise
    // it closes, and the next edit goes at once.
    if (due.empty())
        editWindow.stopTimer();
    else
        editWindow.startTimer (coalescingMs);
}

void PrgSelClass::sendEdit (int row, int value)
{
    processor.editParameter (row, value, true, false, false, true);
}

void PrgSelClass::showParameterName (int row)
{
    nameLine->setText (engine.getParameterName (row));
}

void PrgSelClass::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // A press on the display lets the program selection underneath be seen.
    if (source == display.get())
        setVisible (false);
}

//==============================================================================
void PrgSelClass::renderPreviewBackground()
{
    const juce::Rectangle<int> size (0, 0, pageWidth, pageHeight);

    // Nothing is repainted when the kind and size are unchanged.
    if (previewKind == lastRenderedKind && size == renderedSize)
        return;

    lastRenderedKind = previewKind;
    renderedSize = size;

    // A window too small for the page gets no picture rather than an empty one.
    if (pageWidth <= 0 || pageHeight <= 0)
    {
        previewImage = {};
        return;
    }

    // The image is not cleared on creation; both painters fill it completely first.
    previewImage = juce::Image (juce::Image::ARGB, pageWidth, pageHeight, false);
    juce::Graphics g (previewImage);

    if (previewKind == organKind)
        paintOrganBackground (g);
    else
        paintStandardBackground (g);
}

void PrgSelClass::paintStandardBackground (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff413e3d));
    // A strip of the skin image is stretched across the full width at y 198.
    g.drawImage (backgroundImage, 0, 198, pageWidth, 20, 0, 142, 100, 24);
}

void PrgSelClass::paintOrganBackground (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff131313));
    g.setColour (juce::Colours::black);
    // The picture stands behind the drawbars only: at the left it would sit
    // half behind the display, and its lower edge would cross the Level fader.
    g.drawImage (backgroundImage, paramsOrganPictureLeft, 12, paramsOrganLeft + paramsOrganImageWidth - paramsOrganPictureLeft,
                 paramsOrganImageHeight, paramsOrganPictureLeft - paramsOrganLeft, 0,
                 paramsOrganLeft + paramsOrganImageWidth - paramsOrganPictureLeft, paramsOrganImageHeight);

    // The well's edge stretched to the page's right edge, from where the picture ends.
    const int pictureEnd = paramsOrganLeft + paramsOrganImageWidth;

    // pictureEnd is 100 + 976 = 1076; a narrower page gets no stretched edge.
    if (pageWidth > pictureEnd)
        g.drawImage (backgroundImage, pictureEnd, 12, pageWidth - pictureEnd, paramsOrganImageHeight, 956, 0, 10, paramsOrganImageHeight);

    g.setFont (juce::Font ("Arial", 13.0f, juce::Font::plain));
    g.setColour (juce::Colour (0xff2cadd3));

    // This is the first drawbar's index, and it relies on buildDrawbarsAndSwitches having set
    // firstSwitch.
    const int drawbar0 = firstSwitch - 9;

    for (int i = 0; i < 9; ++i)
    {
        const int index = drawbar0 + i;
        // Each footage label sits just below its drawbar's bottom, 212 + 178 = 390.
        g.drawText (footageText (i), X[(size_t) index] - 2, Y[(size_t) index] + 178, W[(size_t) index], 12, juce::Justification (36), false);
    }

    // This gives the horizontal centre of switch k.
    const auto centre = [this] (int k)
    {
        const int index = firstSwitch + k;
        return X[(size_t) index] + W[(size_t) index] / 2;
    };
    // t is the drawbars' top, 212.
    const int t = Y[(size_t) drawbar0];

    // Each bracket has legs rising from t - top down to t - 16, arms of the given length pointing
    // inward, and a caption at t - 24.
    const auto bracket = [&g, t] (int left, int right, int top, int arm, const char* caption)
    {
        g.drawLine ((float) left, (float) (t - top), (float) left, (float) (t - 16));
        g.drawLine ((float) right, (float) (t - top), (float) right, (float) (t - 16));
        g.drawLine ((float) left, (float) (t - 16), (float) (left + arm), (float) (t - 16));
        g.drawLine ((float) (right - arm), (float) (t - 16), (float) right, (float) (t - 16));
        g.drawText (caption, left, t - 24, right - left, 12, juce::Justification (36), false);
    };

    // This bracket spans switches 1 to 3: On/Off, Chor/Vib and Depth.
    bracket (centre (1), centre (3), 30, 16, "Chorus / Vibrato");
    // This bracket spans switches 4 to 7: On/Off, Loud/Soft, Decay F/S and Pitch H/L.
    bracket (centre (4), centre (7), 26, 54, "Percussion");
}

void PrgSelClass::paint (juce::Graphics& g)
{
    // Nothing is drawn while the page is hidden.
    if (! shown)
        return;

    // Without a rendered image, for example at a zero size, a plain fill stands in.
    if (previewImage.isValid())
        g.drawImageAt (previewImage, 0, 0);
    else
        g.fillAll (juce::Colour (0xff191919));
}
