#pragma once

#include "setup_editor/SetupPage.h"

class LscrollClass;
class TavCont;

/** The MULTI FX page: per channel (zone) the FX allocation and the two AUX
    send levels, eight channels at a time, and per AUX effect its override,
    chain, modulation and output. Each change is sent and written into the
    setup edit buffer's common segment. */
class Setp_FX : public SetupPage
{
public:
    explicit Setp_FX (MidiCntrState* engineToUse);
    ~Setp_FX() override;

    // First row of each group of sixteen channel rows, and the AUX rows.
    static constexpr int allocationRows = 0, aux1SendRows = 16, aux1PositionRows = 32, aux2SendRows = 52,
                         aux2PositionRows = 68;
    static constexpr int aux1Override = 48, aux1Chain = 49, aux1Modulation = 50, aux1Output = 51;
    static constexpr int aux2Override = 84, aux2Chain = 85, aux2Modulation = 86, aux2Output = 87;
    static constexpr int numRows = 88, numChannels = 16, channelsShown = 8;

    void reloadControls() override;
    void layoutRows (bool secondHalf);
    void enableChannelRows();

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    TavCont* getRow (int index) const noexcept { return rows[index]; }
    LscrollClass* getHalfSwitch() const noexcept { return halfSwitch.get(); }
    bool isSecondHalfShown() const noexcept { return secondHalf; }

private:
    void buildControls();
    int zoneCount() const;

    juce::OwnedArray<TavCont> rows;
    bool secondHalf = false;
    std::unique_ptr<LscrollClass> halfSwitch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Setp_FX)
};
