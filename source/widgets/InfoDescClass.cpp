/*
 * Shows the info text of a program or a setup and lets the user edit it in an overlay. The
 * constructor subscribes to the engine objects that match the panel's kind, and the destructor
 * unsubscribes from the same ones. For a program panel, change notices arrive in
 * changeListenerCallback, which passes the channel's info segment to readProgramInfo; InfoText
 * decodes it, and showText puts the text into infoText and the editor. A press while showing tells
 * listeners "ShowInfoInput". openEditor enlarges the panel, and OK copies the editor text back. A
 * program panel then rebuilds the engine's current segment for its channel and sends it; setup
 * text is sent only through transmitInfo.
 */
#include "widgets/InfoDescClass.h"

#include "widgets/InfoText.h"
#include "widgets/ListenerWalk.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "object_model/ObjectImage.h"

InfoDescClass::InfoDescClass (int kind, bool bankBound, bool severalLines, MidiCntrState* engineToUse)
    : engine (engineToUse),
      objectKind (kind),
      fromBank (bankBound),
      multiLine (severalLines)
{
    editor.setMultiLine (false);
    editor.setReturnKeyStartsNewLine (false);
    editor.setText ("");
    addChildComponent (editor);
    // The editor starts hidden and far off-screen; resized lays it out only once openEditor has
    // shown it.
    editor.setBounds (-1000, 0, 10, 10);

    for (auto* b : { &okButton, &cancelButton })
    {
        addChildComponent (*b);
        b->addListener (this);
    }
    setSize (20, 20);
    // objectKind and fromBank are const, so the destructor's call takes the same branch and
    // removes exactly what is added here.
    registerWithEngine (true);
}

InfoDescClass::~InfoDescClass()
{
    registerWithEngine (false);
}

void InfoDescClass::registerWithEngine (bool add)
{
    if (engine == nullptr)
        return;

    auto& model = engine->model;
    // Null broadcasters are skipped, so a bank or multi edit that does not exist yet is simply not
    // joined.
    auto attach = [add, this] (juce::ChangeBroadcaster* b)
    {
        if (b == nullptr)
            return;
        if (add)
            b->addChangeListener (this);
        else
            b->removeChangeListener (this);
    };

    // Program panels follow every channel's edit object, or the program bank when bank-bound. Any
    // other kind follows the setup bank when bank-bound and the multi edit otherwise.
    if (objectKind == programKind && ! fromBank)
    {
        for (auto* edit : model.programEdits)
        {
            if (add)
                edit->addUpdateListener (this);
            else
                edit->removeUpdateListener (this);
        }
    }
    else if (objectKind == programKind)
        attach (model.programBank.get());
    else if (fromBank)
        attach (model.setupBank.get());
    else
        attach (model.multiEdit.get());
}

void InfoDescClass::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (engine == nullptr || objectKind != programKind || fromBank)
        return;

    auto& edits = engine->model.programEdits;
    // A source that is not one of the channel edits gives -1 and is ignored.
    const int index = edits.indexOf (dynamic_cast<ObjProgramEditClass*> (source));
    if (index < 0)
        return;

    // Every channel's codes are taken so that no queue grows; only the
    // panel's channel's info is shown.
    const auto codes = edits[index]->takeUpdateCodes (this);
    // For example, a panel bound to channel 3 drains the codes of a change on channel 5 but shows
    // nothing.
    if (index != programChannel())
        return;

    for (auto code : codes)
        if (code == ObjProgramEditClass::infoSegmentCode)
            readProgramInfo (edits[index]->getInfoSegment());
}

int InfoDescClass::programChannel() const
{
    // Needs a non-null engine; both callers in this file check it first.
    return boundChannel >= 0 ? boundChannel : engine->getChannelIndex();
}

void InfoDescClass::setPanelBounds (int x, int y, int w, int h)
{
    setBounds (x, y, w, h);
}

void InfoDescClass::setInfoText (int number, const juce::String& text)
{
    shownNumber = number;
    infoText = text;
    repaint();
}

void InfoDescClass::showText (const juce::String& text)
{
    // Word wrap follows multi-line mode, and the text is set without a change message.
    editor.setMultiLine (multiLine, true);
    infoText = text;
    editor.setText (infoText, false);
}

void InfoDescClass::readProgramInfo (const juce::MemoryBlock& descriptionBlock)
{
    if (objectKind == programKind)
    {
        // Kept as the source for rebuildProgramInfo. A setup panel ignores the segment and only
        // repaints.
        copyBlock (descriptionCopy, descriptionBlock);
        showText (InfoText::findProgramInfoText (descriptionBlock, multiLine));
    }
    repaint();
}

void InfoDescClass::readMultiInfo (const juce::MemoryBlock& infoBlock)
{
    // Kept whatever the panel's kind, so getSetupInfoCopy is current even for a program panel.
    copyBlock (setupInfoCopy, infoBlock);
    if (objectKind == setupKind)
        showText (InfoText::readSetupInfoText (infoBlock, multiLine));
    repaint();
}

void InfoDescClass::openEditor (int w, int h)
{
    // Mode and bounds are saved so closeEditor can restore them. The editor is reloaded from
    // infoText, so text from a cancelled edit is discarded.
    savedMode = mode;
    savedBounds = getBounds();
    mode = editingMode;
    editor.setText (infoText, false);
    editor.setVisible (true);
    okButton.setVisible (true);
    cancelButton.setVisible (true);
    setBounds (0, 0, w, h);
    // Called directly because setBounds calls resized only when the size actually changes.
    resized();
    toFront (true);
}

void InfoDescClass::closeEditor()
{
    mode = savedMode;
    setBounds (savedBounds);
    editor.setVisible (false);
    okButton.setVisible (false);
    cancelButton.setVisible (false);
    if (mode == showingMode)
        repaint();
}

bool InfoDescClass::rebuildProgramInfo()
{
    rebuiltSegment = InfoText::rebuildProgramSegment (descriptionCopy, infoText);
    return ! rebuiltSegment.isEmpty();
}

juce::MemoryBlock InfoDescClass::buildSetupInfo() const
{
    return InfoText::buildSetupInfoBlock (infoText);
}

void InfoDescClass::sendProgramInfo()
{
    // Without an engine, OK only rebuilds from descriptionCopy into rebuiltSegment and nothing is
    // sent.
    if (engine == nullptr)
    {
        rebuildProgramInfo();
        return;
    }

    const int channel = programChannel();
    auto* edit = engine->model.programEdits[channel];
    if (edit == nullptr)
        return;

    // The engine's current segment is rebuilt, not descriptionCopy, so entries changed since the
    // text was shown are kept.
    const auto source = edit->getInfoSegment();
    if (source.isEmpty())
        return;

    rebuiltSegment = InfoText::rebuildProgramSegment (source, infoText);
    if (rebuiltSegment.isEmpty())
        return;

    juce::MemoryBlock message;
    engine->model.buildPackedMessage (0, programKind, channel, 4, 0, rebuiltSegment, 1, message);
    engine->sendObjectMessage (message);
}

bool InfoDescClass::transmitInfo (int setupNumber)
{
    // An empty text gives an empty block, so nothing is sent.
    const auto block = buildSetupInfo();
    if (block.isEmpty() || engine == nullptr)
        return false;

    juce::MemoryBlock message;
    engine->model.buildPackedMessage (setupNumber, setupKind, 32, 51, 0, block, 1, message);
    engine->sendObjectMessage (message);
    return true;
}

void InfoDescClass::addListener (infoListener* listener)
{
    const juce::ScopedLock sl (listenerLock);
    listeners.addIfNotAlreadyThere (listener);
}

void InfoDescClass::notifyListeners (const juce::String& message)
{
    lastMessage = message;
    callListenersLastFirst (this, listeners, [this, &message] (infoListener& l)
                            { l.infoMessage (this, message); });
}

void InfoDescClass::mouseDown (const juce::MouseEvent&)
{
    if (mode == showingMode)
        notifyListeners ("ShowInfoInput");
}

void InfoDescClass::paint (juce::Graphics& g)
{
    if (mode == editingMode)
    {
        // While editing, the panel covers the size openEditor gave it: it dims that area and draws
        // a rounded backing 10 px around the editor.
        g.fillAll (juce::Colour (0xdd000000));
        g.setColour (juce::Colour (0xff222222));
        g.fillRoundedRectangle (editor.getBounds().expanded (10).toFloat(), 5.0f);
        return;
    }

    if (mode != showingMode)
        return;

    g.setFont (juce::Font (11.0f, juce::Font::plain));
    // Single-line mode draws one 16 px strip with the text inset 6 px. Multi-line mode fills the
    // whole panel.
    if (! multiLine)
    {
        if (backgroundColour != 0)
        {
            g.setColour (juce::Colour (backgroundColour));
            g.fillRoundedRectangle (0.0f, 0.0f, (float) getWidth(), 16.0f, 5.0f);
        }
        g.setColour (juce::Colours::white);
        g.drawText (infoText, 6, -1, getWidth(), 16, juce::Justification::centredLeft, true);
    }
    else
    {
        if (backgroundColour != 0)
        {
            g.setColour (juce::Colour (backgroundColour));
            g.fillRoundedRectangle (getLocalBounds().toFloat(), 5.0f);
        }
        g.setColour (juce::Colours::white);
        g.drawMultiLineText (infoText, 6, 10, getWidth() - 12, juce::Justification::left);
    }
}

void InfoDescClass::resized()
{
    if (! editor.isVisible())
        return;
    // Editor 500x140 centred at y 140, buttons 20 px below it, Cancel and OK 100 wide with a 30 px
    // gap. For a width of 800: editor x 150, Cancel x 285, OK x 415, button y 300.
    editor.setBounds ((getWidth() - 500) / 2, 140, 500, 140);
    const int cancelX = juce::jmax (0, (getWidth() - 230) / 2);
    const int buttonY = 140 + editor.getHeight() + 20;
    cancelButton.setButtonBounds (cancelX, buttonY, 100, 20);
    okButton.setButtonBounds (cancelX + 130, buttonY, 100, 20);
}

void InfoDescClass::dovButtonClicked (DovBut* source, int)
{
    if (source == &cancelButton)
    {
        closeEditor();
    }
    else if (source == &okButton)
    {
        // The text is taken before closing. A setup panel only keeps it until transmitInfo sends
        // it.
        infoText = editor.getText();
        closeEditor();
        if (objectKind == programKind)
            sendProgramInfo();
    }
}
