#pragma once

#include "setup_editor/ControllerPage.h"

/** One section of the ribbon: how it behaves (Configuration, Spring, Center,
    in the setup's common part) and what it controls (the continuous
    controller entry 11 + sector of the first zone). */
class Multi_Ribbon : public ControllerRow
{
public:
    enum Control
    {
        configurationControl = 0,
        springControl,
        centerControl,
        destinationControl,
        scaleControl,
        addControl,
        curveControl,
        entryControl,
        exitControl,
        numControls
    };

    Multi_Ribbon (MidiCntrState* engineToUse, const juce::String& caption, int sector);

    /** Every control from the setup edit buffer, without sending. */
    void reloadValues();

    /** The row belongs to the setup: any zone reloads the same values. */
    void setZone (int) override { reloadValues(); }

    int getSector() const noexcept { return sector; }

private:
    const int sector;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Multi_Ribbon)
};

/** RIBBON: "Number of Sections" and the three sections. Its values belong to
    the setup, not to the zone shown: the sections' behaviour lies in the
    common part, their assignments in the first zone. */
class Setp_Ribbon : public ControllerPage
{
public:
    static constexpr int numSectors = 3;

    explicit Setp_Ribbon (MidiCntrState* engineToUse);
    ~Setp_Ribbon() override;

    void setScreenBounds (float scale, int x, int y, int w, int h) override;

    /** Reloads the page; the zone is not used. */
    void setZone (int zone) override;

    /** Sectors 2 and 3 show only with three sections; every row reloads. */
    void applySections() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void paint (juce::Graphics& g) override;

    TavCont* getSectionsControl() const noexcept { return sections.get(); }

private:
    std::unique_ptr<TavCont> sections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Setp_Ribbon)
};
