#pragma once

#include "transfer/BulkReceiveSequence.h"
#include "widgets/DovBut.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class MidiCntrState;

/** The bulk receive dialog: title, From and To, START and CANCEL, a progress
    bar and a status line over a translucent veil. START receives the range
    into the local bank of the type (or, set up for all types, one type after
    another); the run's end is told to CANCEL's listeners exactly as a press of
    CANCEL, so the owner closes the dialog the same way in both cases.

    In its compact form (never shown) it only reads back the one object the
    WRITE dialog has just written.

    The receiving itself is a BulkReceiveSequence; its requests leave through
    the engine. The owner sets the engine's transferRunning flag while the
    dialog lives, so that the instrument's replies reach the mailbox. Message
    thread only. */
class ProgBar : public juce::Component,
                public dovbutListener
{
public:
    ProgBar (MidiCntrState& engine, int width, int height);
    ~ProgBar() override;

    //==============================================================================
    /** Prepares one run. compact 1: the hidden read-back form. */
    void setupTransfer (int objectType, int direction, int firstId, int compact);

    void startReceive();
    /** Sending objects to the instrument is not built: START does nothing there. */
    void startTransmit() {}
    void prepareTransmit (int) {}

    /** The compact form's one-object read-back ("Get One"). */
    void startReadBack (int objectType, int id);

    /** Stops the running sequence: no further request goes out and later
        replies are ignored. */
    void cancelTransfer();

    /** End of a type: the next type of an all-types run, else CANCEL's
        listeners are told. A full dialog whose run got no answer, or could
        not keep some objects, stays open instead and says so; its CANCEL
        then closes it. */
    void finishType();
    void showProgress();

    /** The progress fill's size (the owners set it to 1 x 24 before a run). */
    void setFillSize (int width, int height);

    //==============================================================================
    static juce::String objectTypeName (int objectType);
    static int firstIdOfType (int objectType);
    static int lastIdOfType (int objectType);
    /** "Nack_bad_checksum" and the other refusal texts; empty for an unknown code. */
    static juce::String nackName (int code) { return BulkReceiveSequence::nackName (code); }
    static juce::String messageTypeName (int code) { return BulkReceiveSequence::messageTypeName (code); }
    /** What a run that got no answer says: "no answer from the instrument",
        and that no output port is open when none is. */
    static juce::String noAnswerText (MidiCntrState& engine);
    /** The end of a run that has something to tell: no answer, or objects
        the local bank could not hold. Empty when all went well. */
    juce::String endReport() const;

    /** The next type of an all-types run; 0 after the last one. */
    static int nextTypeOf (int objectType);

    /** The number a From or To box holds: its leading digits after an optional
        sign, saturated far above every id; nothing when it holds no number. */
    static std::optional<int> readIdText (const juce::String& text);

    /** The bar fill width for the current id in first..last: never below 1 nor
        beyond the bar, also for an empty range. */
    static int fillWidthFor (int currentId, int firstId, int lastId);

    //==============================================================================
    void dovButtonClicked (DovBut* source, int buttonId) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    DovBut& getCancelButton() noexcept { return cancelButton; }
    DovBut& getStartButton() noexcept { return startButton; }
    juce::TextEditor& getFromEditor() noexcept { return fromEditor; }
    juce::TextEditor& getToEditor() noexcept { return toEditor; }
    juce::String getTitleText() const { return titleLabel.getText(); }
    juce::String getStatusText() const { return statusLabel.getText(); }
    const juce::Label& getStatusLabel() const noexcept { return statusLabel; }
    juce::Rectangle<int> getFillBounds() const { return barFill.getBounds(); }
    const BulkReceiveSequence& getSequence() const noexcept { return sequence; }

    int getObjectType() const noexcept { return objectType; }
    int getDirection() const noexcept { return direction; }
    bool isAllTypes() const noexcept { return allTypes; }
    bool isCompact() const noexcept { return compact != 0; }
    int getFirstId() const noexcept { return firstId; }
    int getLastId() const noexcept { return lastId; }

    static constexpr int allTypesCode = 999;
    static constexpr int receiveDirection = 2012;
    static constexpr int transmitDirection = 2013;
    static constexpr int barWidth = 384;
    static constexpr int barHeight = 24;
    static constexpr int statusWidth = 480;
    static constexpr int frameWidth = statusWidth + 40, frameHeight = 236;

    /** Where the bar starts (the origin the dialog's children are placed
        from) in a dialog of that size: its frame centred on it. */
    static juce::Point<int> originFor (int width, int height) noexcept;
    juce::Point<int> getOrigin() const noexcept { return origin; }

    /** The panel drawn behind the dialog's children. */
    juce::Rectangle<int> getFrameArea() const noexcept
    {
        return { origin.x - frameInsetX, origin.y - frameInsetY, frameWidth, frameHeight };
    }

private:
    void showRangeFields (bool shouldShow);
    void placeChildren();

    // The bar's place in the frame.
    static constexpr int frameInsetX = 20, frameInsetY = 146;

    MidiCntrState& engine;
    BulkReceiveSequence sequence;

    int compact = 0;
    int direction = 0;
    int objectType = 0;
    bool allTypes = false;
    int startId = 0;
    int firstId = 0;
    int lastId = 0;
    int notKept = 0; // over all the types of the run
    int defaultFirstId = 0;
    int defaultLastId = 0;
    juce::Point<int> origin;

    juce::TextButton focusHolder { "new button" };
    juce::TextEditor fromEditor, toEditor;
    juce::TextButton barBackground, barFill;
    DovBut cancelButton { "CANCEL", 999, 140, false, 16.0f, 20 };
    DovBut startButton { "START", 999, 140, false, 16.0f, 20 };
    juce::Label fromLabel { {}, "From ID#" }, toLabel { {}, "To ID#" };
    juce::Label statusLabel { {}, "label text" }, titleLabel { {}, "label text" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgBar)
};
