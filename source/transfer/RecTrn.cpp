/*
 * Shows a panel of object-type buttons and an EXIT button, and on a type press opens a modal
 * ProgBar dialog that receives that type from the instrument. The panel listens both to its own
 * buttons and to the dialog's CANCEL; a CANCEL press, which ProgBar also raises when a run ends,
 * stops the sequence and starts a timer whose callback closes and destroys the dialog.
 * engine.transferRunning is set while a dialog is open and cleared when it closes or the panel
 * goes. EXIT sets exitCode and sends a change message for the owner.
 */
#include "transfer/RecTrn.h"

#include "MIDI_Engine/MidiCntrState.h"

RecTrn::RecTrn (MidiCntrState* engineToUse)
    : engine (*engineToUse)
{
    struct Entry
    {
        const char* caption;
        int id;
    };

    // Order matters: dovButtonClicked treats index 0 as EXIT and any higher index as a type,
    // passing the entry's id as the object type, so Programs opens a run of type 138.
    static constexpr Entry entries[] = { { "EXIT", exitId },   { "All Objects", ProgBar::allTypesCode },
                                         { "Programs", 138 }, { "Multi", 155 },
                                         { "FX Chains", 156 }, { "Key Maps", 133 } };

    for (const auto& e : entries)
    {
        auto* b = buttons.add (new DovBut (e.caption, e.id, 140, false, 16.0f, 20));
        addChildComponent (b);
        b->addListener (this);
    }

    // Type buttons stand 50 pixels apart from y 40; EXIT takes the last one's y.
    for (int i = 1; i < buttons.size(); ++i)
        buttons[i]->setButtonBounds (120, 40 + 50 * (i - 1), 140, 30);

    // With six buttons the last type button sits at y 40 + 50 × 4 = 240, so EXIT stands at (660,
    // 240).
    buttons[0]->setButtonBounds (660, buttons.getLast()->getY(), 100, 30);

    // All Objects stays hidden: the all-types run is not offered here.
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setVisible (i != 1);
}

RecTrn::~RecTrn()
{
    // Stopped first so a pending close cannot fire while the panel is being torn down.
    stopTimer();

    if (progressDialog != nullptr)
    {
        progressDialog->exitModalState (0);
        progressDialog = nullptr;
        // Cleared here as well, since closeProgressDialog will not run once the timer is stopped.
        engine.transferRunning = false;
    }

    buttons.clear();
}

void RecTrn::showScreen (int width, int height, int newDirection)
{
    direction = newDirection;
    // Placed just below the app bar; the stored direction picks the heading, the hint and the
    // direction each dialog is set up with.
    setBounds (0, MidiCntrState::getAppBarHeight(), width, height);
    setVisible (true);
    repaint();
}

void RecTrn::resized()
{
    // The open dialog covers the panel, its frame centred on it.
    if (progressDialog != nullptr)
        progressDialog->setBounds (getLocalBounds());
}

void RecTrn::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff191919));

    // Says what the screen is for, above the type buttons.
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font ("Arial", 20.0f, juce::Font::bold));
    g.drawText (getHeading(), headingArea(), juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (0xffbbbbbb));
    g.setFont (juce::Font ("Arial", 15.0f, juce::Font::plain));
    g.drawFittedText (getHint(), hintArea(), juce::Justification::topLeft, 2, 1.0f);
}

juce::String RecTrn::getHeading() const
{
    return direction == ProgBar::receiveDirection ? "RECEIVE DATA" : "TRANSMIT DATA";
}

juce::String RecTrn::getHint() const
{
    if (direction != ProgBar::receiveDirection)
        return "Transmitting to the instrument is not available.";

    return "Fetch objects from the instrument into the local banks: choose a type, then the ID range, then START.";
}

//==============================================================================
void RecTrn::dovButtonClicked (DovBut* source, int buttonId)
{
    const int index = buttons.indexOf (source);

    if (index == 0)
    {
        exitCode = exitId;
        sendChangeMessage();
        return;
    }

    if (index >= 1)
    {
        openProgressDialog (true, buttonId, direction);
        return;
    }

    // The dialog's CANCEL is not among buttons, so its index is -1 and it reaches this test.
    if (progressDialog != nullptr && source == &progressDialog->getCancelButton() && engine.transferRunning)
    {
        // Stop asking at once, so a late reply cannot start another request
        // for an id the user never chose; the dialog goes 200 ms later.
        progressDialog->cancelTransfer();
        engine.model.fifo->currentId = 0;
        startTimer (closeDelayMs);
    }
}

void RecTrn::openProgressDialog (bool open, int objectType, int newDirection)
{
    if (! open)
    {
        startTimer (closeDelayMs);
        return;
    }

    if (progressDialog == nullptr)
    {
        progressDialog = std::make_unique<ProgBar> (engine, getWidth(), getHeight());
        addChildComponent (progressDialog.get());
    }

    engine.transferRunning = true;
    progressDialog->setAlwaysOnTop (false);
    progressDialog->setAlwaysOnTop (true);
    progressDialog->setFillSize (1, ProgBar::barHeight);
    progressDialog->getCancelButton().addListener (this);
    progressDialog->enterModalState (true);
    // The firstId argument 1 matters only for the compact form; with compact 0 the range comes
    // from the type.
    progressDialog->setupTransfer (objectType, newDirection, 1, 0);
    buttons[0]->setVisible (false);
}

void RecTrn::timerCallback()
{
    stopTimer();
    closeProgressDialog();
}

void RecTrn::closeProgressDialog()
{
    engine.transferRunning = false;
    buttons[0]->setVisible (true);

    if (progressDialog != nullptr)
    {
        progressDialog->exitModalState (0);
        progressDialog = nullptr;
    }
}
