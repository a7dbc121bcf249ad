#pragma once

#include "setup_editor/SetupPage.h"

class TavCont;

/** The COMMON page: the setup-wide channels, the pads control and the setup's
    clock (source, tempo, fraction, kept in the first zone's tempo word). Each
    change is sent and written into the setup edit buffer, so a reload shows
    what the instrument was sent. */
class Setp_Common : public SetupPage
{
public:
    explicit Setp_Common (MidiCntrState* engineToUse);
    ~Setp_Common() override;

    enum Row
    {
        mutesRow = 0,
        auxFxChannelRow = 1,
        dw5ChannelRow = 2,
        tempoRow = 3,
        clockSourceRow = 4,
        fractionRow = 5,
        padsControlRow = 6,
        numRows = 7
    };

    void reloadControls() override;
    void applyClockSource();

    void mouseDown (const juce::MouseEvent& e) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    TavCont* getRow (int index) const noexcept { return rows[index]; }
    bool isTempoVisible() const noexcept { return tempoVisible; }

private:
    void buildControls();
    void storeClockSource();

    bool tempoVisible = false;
    juce::OwnedArray<TavCont> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Setp_Common)
};
