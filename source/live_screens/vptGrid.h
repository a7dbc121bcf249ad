#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;
class ObjProgramEditClass;

/** The scrolling table of the virtual parameter viewer: one row per controller
    assignment of the program a channel holds (up to 39), with its parameter id,
    parameter name, subsystem, control, controller number and entry value. A
    press selects a cell and reports a pick (code 6) on the controller number
    and entry value columns of a used row. The program object is looked up on
    every use, never kept. */
class vptGrid : public juce::Component,
                public juce::ChangeBroadcaster
{
public:
    explicit vptGrid (MidiCntrState* engine);

    void setChannel (int channel);

    /** Write into the channel's program, decode its table again and show it. */
    void setAssignmentSource (int channel, int row, int value);
    void setAssignmentValue (int channel, int row, int value);

    /** The scroll strip's position (0..600) as a first visible row. */
    void scrollFromStrip (int position);
    void scrollTo (int row);
    void selectCell (int row, int column);

    /** The column under x: the last whose edges lie strictly around it, else 0. */
    static int columnAt (int x);

    /** The list background stretched to a grid of that size, decoded and
        scaled the first time it is read or drawn. */
    static juce::Image backgroundAt (int width, int height);
    juce::String cellText (int row, int column) const;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override {}

    int getChannel() const noexcept { return channel; }
    int getSelectedRow() const noexcept { return selectedRow; }
    int getSelectedColumn() const noexcept { return selectedColumn; }
    int getFirstRow() const noexcept { return firstRow; }
    int getLastFirstRow() const noexcept;

    static constexpr int rowSlots = 39, columnCount = 7, rowHeight = 36, fontHeight = 15;
    static constexpr int tableWidth = 775;

    // codes reported through events
    static constexpr juce::int64 pickCode = 6, doubleClickCode = 13, rightPressCode = 91;

    /** Codes waiting for the owner (plain numbers). */
    juce::Array<juce::int64> events;

private:
    ObjProgramEditClass* program() const;

    /** cellText of a program that holds that many assignments: a paint
        counts them once, as counting them walks the descriptions. */
    static juce::String cellText (ObjProgramEditClass& program, int assignments, int row, int column);
    void writeAssignment (int channel, const std::function<void (ObjProgramEditClass&)>& write);
    void post (juce::int64 code);

    MidiCntrState* engine;
    int selectedRow = -1, selectedColumn = 0;
    int channel = 0;
    int firstRow = 0;
    bool dragArmed = false;
    juce::Image stretchedBackground; // the list background at the grid's size

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (vptGrid)
};
