#pragma once

#include "object_model/ObjProgramEditClass.h"
#include "widgets/EventWord.h"
#include "widgets/TavCont.h"

#include <functional>
#include <optional>

class MidiCntrState;

/** One parameter row of the program panels: what its control shows, where it
    sends and which field of the channel's program it reads and writes. */
struct ProgramPanelRow
{
    int parameter;
    const char* label;
    int minimum, maximum, formatId;
    int a0, a1, a2, a3, a4; // a0 0: the row only shows the program's value
    int page;
    int target;
    int x, y, w, h;
    int style;
    int (ObjProgramEditClass::*get)() const;
    void (ObjProgramEditClass::*set) (int);
};

/** The controls of a program strip built from its row table: they follow
    the strip's channel, fill from that channel's program, and keep each user
    edit in it (so a reload shows it). */
class ProgramRowControls
{
public:
    ProgramRowControls (MidiCntrState* engine, const ProgramPanelRow* rows, int numRows);

    /** One control per row, children of the panel, the listener told of each. */
    void build (juce::Component& panel, juce::ChangeListener* listener);
    void removeListener (juce::ChangeListener* listener);

    void setChannel (int channel);
    int getChannel() const noexcept { return channel; }
    ObjProgramEditClass* getProgram() const;

    /** Every row but the skipped ones from the program (nothing sent). */
    void load (const std::function<bool (int)>& skip = {});

    /** A control's broadcast: its kind 17 words store the edit and call
        afterEdit; its first request goes to events (and, for kind 19, its
        index to popupIndex). Returns whether a request went up. */
    bool handleChange (juce::ChangeBroadcaster* source, EventList& events, int& popupIndex,
                       const std::function<void (int)>& afterEdit = {});

    TavCont* operator[] (int index) const noexcept { return controls[index]; }
    const juce::OwnedArray<TavCont>& getControls() const noexcept { return controls; }

private:
    MidiCntrState* const engine;
    const ProgramPanelRow* const rows;
    const int numRows;
    int channel = 0;
    juce::OwnedArray<TavCont> controls;
};

namespace ProgramPanels
{
/** Kinds of event words the panels pass up; the rest stays inside. */
constexpr int pickKind = 18;
constexpr int popupKind = 19;
constexpr int editKind = 17;

/** A control for a row, added to (and owned through) the list; label shown. */
TavCont* addRowControl (juce::Component& panel, juce::OwnedArray<TavCont>& controls, MidiCntrState* engine,
                        const ProgramPanelRow& row, juce::ChangeListener* listener);

/** Reads a control's words in order: each kind 17 word goes to onEdit until a
    word of kind 18 or 19, which is returned; the list is emptied. */
std::optional<EventWord> drainControlEvents (EventList& events, const std::function<void (EventWord)>& onEdit);

/** The first word of kind 18 or 19 of a list, the list emptied. */
std::optional<EventWord> takeFirstRequest (EventList& events);

/** The channel's program edit object, or null for a channel outside 0-15. */
ObjProgramEditClass* programOf (MidiCntrState* engine, int channel);

/** The skin's texture under a panel's strip and its title, as both program
    strips draw them. */
void paintStrip (juce::Graphics& g, MidiCntrState* engine, int width, int height, const juce::String& title, int titleX,
                 float fontScale);
} // namespace ProgramPanels
