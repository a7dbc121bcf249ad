#include "transfer/ProgBar.h"

#include "MIDI_Engine/MidiCntrState.h"

#include <iterator>
#include <utility>

namespace
{
constexpr int programs = 138, setups = 155, fxChains = 156;

void styleEditor (juce::TextEditor& editor)
{
    editor.setMultiLine (false);
    editor.setReturnKeyStartsNewLine (false);
    editor.setReadOnly (false);
    editor.setScrollbarsShown (false);
    editor.setCaretVisible (true);
    editor.setPopupMenuEnabled (true);
    editor.setFont (juce::Font ("Arial", 18.0f, juce::Font::plain));
}

void styleLabel (juce::Label& label, float height, juce::Justification justification)
{
    label.setFont (juce::Font ("Arial", height, juce::Font::plain));
    label.setJustificationType (justification);
    label.setEditable (false, false, false);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
}
} // namespace

ProgBar::ProgBar (MidiCntrState& engineToUse, int width, int height)
    : engine (engineToUse),
      sequence (engineToUse.model, [this] (const juce::MemoryBlock& block) { engine.sendObjectMessage (block); })
{
    for (auto* editor : { &fromEditor, &toEditor })
    {
        styleEditor (*editor);
        addAndMakeVisible (*editor);
    }

    barBackground.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff767681));
    barBackground.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff9b9ba6));
    addAndMakeVisible (barBackground);

    barFill.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff37a6c8));
    barFill.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff113f48));
    barFill.setConnectedEdges (juce::Button::ConnectedOnRight);
    addAndMakeVisible (barFill);
    barFill.setSize (0, barHeight);

    addAndMakeVisible (cancelButton);
    addAndMakeVisible (startButton);

    for (auto* label : { &fromLabel, &toLabel })
    {
        styleLabel (*label, 16.0f, juce::Justification::centred);
        addAndMakeVisible (*label);
    }

    // Two lines, never squeezed: an end report is read whole.
    styleLabel (statusLabel, 16.0f, juce::Justification::centredLeft);
    statusLabel.setMinimumHorizontalScale (1.0f);
    addAndMakeVisible (statusLabel);

    styleLabel (titleLabel, 18.0f, juce::Justification::centredLeft);
    addAndMakeVisible (titleLabel);

    // Takes the keyboard focus away from the editors, outside the dialog.
    addAndMakeVisible (focusHolder);
    focusHolder.setBounds (-417, 264, 150, 24);

    cancelButton.addListener (this);
    startButton.addListener (this);

    sequence.onProgress = [this] { showProgress(); };
    sequence.onFinished = [this] { finishType(); };

    setBounds (0, 0, width, height);
    placeChildren();
}

ProgBar::~ProgBar()
{
    sequence.onProgress = nullptr;
    sequence.onFinished = nullptr;
    sequence.cancel();
}

//==============================================================================
juce::String ProgBar::objectTypeName (int type)
{
    switch (type)
    {
        case 103: return "Intonation Table";
        case 112: return "Songs";
        case 133: return "Keymaps";
        case 138: return "Programs";
        case 149: return "Algs";
        case 151: return "FX Presets";
        case 155: return "Multi";
        case 156: return "FX Chains";
        case 158: return "Samples";
        case 163: return "Shift Patterns";
        case 164: return "Velocity Patterns";
        default: return {};
    }
}

int ProgBar::firstIdOfType (int type)
{
    switch (type)
    {
        case 103:
        case 112:
        case 149:
        case 158:
        case 163:
        case 164: return 1;
        case 133:
        case 138:
        case 155:
        case 156: return 4096;
        default: return 0;
    }
}

int ProgBar::lastIdOfType (int type)
{
    switch (type)
    {
        case 103: return 127;
        case 149: return 2560;
        case 112:
        case 133:
        case 138:
        case 155:
        case 156:
        case 158:
        case 163:
        case 164: return 8191;
        default: return 0;
    }
}

int ProgBar::nextTypeOf (int type)
{
    static constexpr int order[] = { 138, 149, 156, 155, 133, 158, 103, 163, 164, 112 };

    for (size_t i = 0; i + 1 < std::size (order); ++i)
        if (order[i] == type)
            return order[i + 1];

    return 0;
}

int ProgBar::fillWidthFor (int currentId, int first, int last)
{
    // An empty range has no ratio: the fill then stays at its start.
    const double ratio = last > first ? (double) (currentId - first) / (double) (last - first) : 0.0;
    return juce::jlimit (1, barWidth, (int) (barWidth * ratio));
}

//==============================================================================
void ProgBar::showRangeFields (bool shouldShow)
{
    for (juce::Component* c : { (juce::Component*) &fromEditor, (juce::Component*) &toEditor,
                                (juce::Component*) &fromLabel, (juce::Component*) &toLabel })
        c->setVisible (shouldShow);
}

void ProgBar::setFillSize (int width, int height)
{
    barFill.setBounds (origin.x, origin.y, width, height);
}

juce::Point<int> ProgBar::originFor (int width, int height) noexcept
{
    // The frame centred on the area it covers, as the other dialogs stand,
    // its top left corner inside it however small.
    const int frameX = juce::jmax (0, (width - frameWidth) / 2);
    const int frameY = juce::jmax (0, (height - frameHeight) / 2);
    return { frameX + frameInsetX, frameY + frameInsetY };
}

void ProgBar::placeChildren()
{
    origin = originFor (getWidth(), getHeight());
    const int x0 = origin.x, y0 = origin.y;

    fromEditor.setBounds (x0 + 8, y0 - 40, 80, 24);
    toEditor.setBounds (x0 + 108, y0 - 40, 80, 24);
    fromLabel.setBounds (x0 + 8, y0 - 60, 80, 16);
    toLabel.setBounds (x0 + 108, y0 - 60, 80, 16);
    barBackground.setBounds (x0, y0, barWidth, barHeight);
    barFill.setTopLeftPosition (x0, y0);
    startButton.setButtonBounds (x0 + 290, y0 + 40, 90, 30);

    // While a run goes, CANCEL stands where START stood.
    const int cancelX = startButton.isVisible() || compact != 0 ? x0 + 180 : x0 + 290;
    cancelButton.setButtonBounds (cancelX, y0 + 40, 90, 30);

    statusLabel.setBounds (x0, y0 - 104, statusWidth, 44);
    titleLabel.setBounds (x0, y0 - 130, 440, 24);
}

void ProgBar::resized()
{
    placeChildren();
}

void ProgBar::setupTransfer (int type, int newDirection, int first, int newCompact)
{
    compact = newCompact;

    if (compact == 1)
    {
        showRangeFields (false);
        startId = firstId = lastId = first;
        cancelButton.setVisible (false);
        startButton.setVisible (false);
        return;
    }

    if (type == allTypesCode)
    {
        objectType = programs;
        allTypes = true;
        showRangeFields (false);
    }
    else
    {
        objectType = type;
        allTypes = false;
    }

    int rangeFirst = firstIdOfType (type);
    int rangeLast = lastIdOfType (objectType);

    if (rangeFirst == rangeLast)
        rangeLast = rangeFirst + 1;
    else if (rangeFirst > rangeLast)
        std::swap (rangeFirst, rangeLast);

    firstId = startId = defaultFirstId = rangeFirst;
    lastId = defaultLastId = rangeLast;
    direction = newDirection;

    if (direction == receiveDirection)
    {
        showProgress();
        titleLabel.setText ("Receive " + objectTypeName (objectType), juce::dontSendNotification);
    }
    else if (direction == transmitDirection)
    {
        prepareTransmit (firstId);
        titleLabel.setText ("Transmit " + objectTypeName (objectType), juce::dontSendNotification);
    }

    fromEditor.setText (juce::String (firstId), false);
    toEditor.setText (juce::String (lastId), false);
    statusLabel.setText ({}, juce::dontSendNotification);

    focusHolder.toFront (true);
    focusHolder.setVisible (true);
}

std::optional<int> ProgBar::readIdText (const juce::String& text)
{
    // Far above every id, so that saturating here changes no clamped result.
    constexpr int saturation = 1000000;

    const auto trimmed = text.trim(); // kept: the pointer reads its characters
    auto p = trimmed.getCharPointer();
    const bool negative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    if (! p.isDigit())
        return {};

    int value = 0;

    for (; p.isDigit(); ++p)
        value = juce::jmin (saturation, value * 10 + (int) (*p - '0'));

    return negative ? -value : value;
}

//==============================================================================
void ProgBar::dovButtonClicked (DovBut* source, int)
{
    if (source != &startButton)
        return;

    if (direction == receiveDirection)
        startReceive();
    else if (direction == transmitDirection)
        startTransmit();
}

void ProgBar::startReceive()
{
    // Nothing can be asked without an output port, so no answer can come:
    // the dialog says so at once and keeps its range and START.
    if (! engine.isOutputOpen())
    {
        statusLabel.setText (MidiCntrState::notConnectedNotice(), juce::dontSendNotification);
        return;
    }

    setFillSize (1, barHeight);

    // An empty box takes back its end of the type's range; a number of any
    // length is read without wrapping, and clamped below.
    int from = readIdText (fromEditor.getText()).value_or (defaultFirstId);
    int to = readIdText (toEditor.getText()).value_or (defaultLastId);

    if (objectType == programs || objectType == setups)
    {
        from = juce::jmin (from, 8190);
        to = juce::jmin (to, 8191);
    }
    else if (objectType == fxChains)
    {
        from = juce::jmin (from, 8191);
        to = juce::jmin (to, 8192);
    }
    else
    {
        // A type's own range where it has one; in any case ids travel in two
        // 7-bit bytes, and a larger one would name another object. An
        // all-types run keeps one typed range for every type (clipped below).
        const int ceiling = ! allTypes && lastIdOfType (objectType) > 0 ? lastIdOfType (objectType)
                                                                        : BulkReceiveSequence::highestId;
        from = juce::jmin (from, ceiling);
        to = juce::jmin (to, ceiling);
    }

    if (from <= 0)
        from = 1;

    if (to < from)
        to = from;

    fromEditor.setText (juce::String (from), false);
    toEditor.setText (juce::String (to), false);
    fromEditor.setEnabled (false);
    toEditor.setEnabled (false);

    firstId = startId = from;
    lastId = to;

    // An all-types run keeps the typed range for every type, but asks no type
    // for ids beyond its own range (algorithms end at 2560): such a type
    // ends at once.
    if (allTypes && lastIdOfType (objectType) > 0)
        lastId = juce::jmin (to, lastIdOfType (objectType));

    cancelButton.setButtonBounds (startButton.getX(), startButton.getY(), 90, 30);
    startButton.setVisible (false);

    if (! allTypes || objectType == programs)
        notKept = 0;

    sequence.startRange (objectType, startId, lastId);
}

void ProgBar::startReadBack (int type, int id)
{
    objectType = type;
    startId = firstId = lastId = id;
    sequence.startOne (type, id);
}

void ProgBar::cancelTransfer()
{
    sequence.cancel();
}

void ProgBar::finishType()
{
    auto& fifo = *engine.model.fifo;
    fifo.endTransfer();
    fifo.disarmWatchdog();
    fifo.currentId = 0;

    notKept += sequence.getNumNotKept();
    const int next = allTypes && ! sequence.hasTimedOut() ? nextTypeOf (objectType) : 0;

    if (next == 0)
    {
        const auto report = endReport();

        // The report stays on screen until the user closes the dialog.
        if (compact == 0 && report.isNotEmpty())
        {
            statusLabel.setText (report, juce::dontSendNotification);
            return;
        }

        // Last: a listener may dispose of this dialog (never synchronously).
        cancelButton.notifyButtonListeners();
        return;
    }

    startId = firstId;
    objectType = next;
    titleLabel.setText ("Receive " + objectTypeName (objectType), juce::dontSendNotification);
    startReceive();
}

juce::String ProgBar::noAnswerText (MidiCntrState& engine)
{
    const juce::String text ("no answer from the instrument");

    return engine.isOutputOpen() ? text : text + ": no output port is open";
}

juce::String ProgBar::endReport() const
{
    juce::String report;

    if (sequence.hasTimedOut())
        report << "Stopped at ID# " << sequence.getUnansweredId() << ": " << noAnswerText (engine);

    if (notKept > 0)
        report << (report.isEmpty() ? "" : "; ") << notKept << (notKept == 1 ? " object" : " objects")
               << " received but not kept in the local bank";

    return report;
}

void ProgBar::showProgress()
{
    // The sequence words the status as the user sees it ("Receiving ID#: ..."
    // with the object's name, "Checking...  ID#: ..." for a refused id).
    statusLabel.setText (sequence.getStatusText(), juce::dontSendNotification);
    setFillSize (fillWidthFor (engine.model.fifo->currentId, firstId, lastId), barHeight);
}

//==============================================================================
void ProgBar::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x88000000));

    // The dialog's own panel, behind its title, fields, bar and buttons.
    const auto frame = getFrameArea().toFloat();
    g.setColour (juce::Colour (0xff15222a));
    g.fillRoundedRectangle (frame, 10.0f);
    g.setColour (juce::Colour (0xff457089));
    g.drawRoundedRectangle (frame, 10.0f, 2.0f);

    g.setColour (juce::Colour (0xff050606));
    g.fillRoundedRectangle ((float) origin.x, (float) origin.y, (float) barWidth, (float) barHeight, 10.0f);
}
