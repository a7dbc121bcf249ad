/*
 * A page of controller rows for the setup editor. Rows added by addRow are stacked rowHeight
 * apart, and the page listens to every control in them. A control's events are relayed on; a popup
 * request records which row and control asked, and a user change updates the row or is copied into
 * every zone. A vertical scroll bar, made only when scrolling.maximum is positive, shifts the rows
 * and snaps them to a row boundary on release.
 */
#include "setup_editor/ControllerPage.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "object_model/ObjMultiClass.h"
#include "widgets/LscrollClass.h"
#include "widgets/TavCont.h"

#include <cmath>

ControllerPage::ControllerPage (MidiCntrState* engineToUse, int heightOfRows, Scrolling scrollingToUse)
    : SetupPage (engineToUse),
      rowHeight (heightOfRows),
      scrolling (scrollingToUse)
{
    // Without a scroll bar, rowWidth gives the rows the full page width.
    if (scrolling.maximum > 0)
    {
        scrollBar = std::make_unique<LscrollClass>();
        addAndMakeVisible (*scrollBar);
        scrollBar->setBoundsAndStyle (795, 10, 44, 460, LscrollClass::stripStyle, LscrollClass::vertical);
        scrollBar->maximum = scrolling.maximum;
        scrollBar->wheelStep = scrolling.wheelStep;
        scrollBar->addChangeListener (this);
    }
}

ControllerPage::~ControllerPage()
{
    // Each control is unsubscribed before the rows that own it are deleted.
    for (auto* row : rows)
        for (int i = 0; i < row->getNumControls(); ++i)
            row->getControl (i)->removeChangeListener (this);

    rows.clear();
    scrollBar = nullptr;
}

void ControllerPage::addRow (std::unique_ptr<ControllerRow> row)
{
    auto* r = rows.add (row.release());
    addAndMakeVisible (r);

    for (int i = 0; i < r->getNumControls(); ++i)
        r->getControl (i)->addChangeListener (this);

    // The scroll bar is kept above rows added after it.
    if (scrollBar != nullptr)
        scrollBar->toFront (false);
}

int ControllerPage::rowWidth() const noexcept
{
    // For example, a 840 px page with a scroll bar gives 780 px rows.
    return scrollBar != nullptr ? pageWidth - 60 : pageWidth;
}

void ControllerPage::setScreenBounds (float, int x, int y, int w, int h)
{
    pageWidth = w;

    for (int i = 0; i < rows.size(); ++i)
        rows[i]->setRowBounds (0, i * rowHeight, rowWidth(), rowHeight);

    setBounds (x, y, w, h);
}

void ControllerPage::setZone (int zone)
{
    zoneShown = zone;
    // The zones are indexed before any row reads the zone.
    engine->model.multiEdit->indexZones();

    for (auto* row : rows)
        row->setZone (zone);

    repaint();
}

void ControllerPage::refreshControllerRows (int zone)
{
    zoneShown = zone;

    // Unlike setZone, this neither reindexes the zones nor repaints.
    for (auto* row : rows)
        row->refreshValues (zone);
}

void ControllerPage::scrollRows (int offset)
{
    scrollOffset = offset;

    // Row i's top is i * rowHeight - offset, so an offset of 2 * rowHeight puts row 2 at the
    // page's top.
    for (int i = 0; i < rows.size(); ++i)
        rows[i]->setRowBounds (0, i * rowHeight - offset, rowWidth(), rowHeight);
}

//==============================================================================
void ControllerPage::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (scrollBar != nullptr && source == scrollBar.get())
    {
        handleScrollBar();
        return;
    }

    for (int r = 0; r < rows.size(); ++r)
    {
        // Only the first row that holds the control is handled.
        const int c = rows[r]->indexOf (dynamic_cast<TavCont*> (source));

        if (c < 0)
            continue;

        auto& control = *rows[r]->getControl (c);
        bool changed = false;

        // When the relay returns true and the last event queued is a popup request, that row and
        // control are remembered for the popup.
        if (relayControlEvents (control, [&changed] { changed = true; })
            && EventWords::eventKind (events.getLast()) == TavCont::popupKind)
        {
            popupRow = r;
            popupControlIndex = c;
        }

        // What the user changed (and the control sent) may change what the
        // row shows, even when a popup request followed it.
        if (changed)
            controlChanged (*rows[r], control);

        return;
    }
}

void ControllerPage::controlChanged (ControllerRow& row, TavCont& control)
{
    const int value = control.getValue();

    if (control.formatId == ControllerRow::modeControlFormat)
    {
        row.setMode (value, true);
    }
    else if (control.formatId == ControllerRow::velocityControlFormat)
    {
        row.applySwitchType (value);

        // The per-key velocities come with the zone's controller entries.
        if (value == -1)
            engine->requestZoneControllerTable (zoneShown);
    }
    else if (control.allChannels)
    {
        storeInEveryZone (row, control);
    }
}

void ControllerPage::storeInEveryZone (ControllerRow& row, TavCont& control)
{
    // The control went to this controller of every zone: the buffer keeps
    // what was sent, so every zone shows it until the instrument answers.
    auto& multi = *engine->model.multiEdit;
    // The zone count is clamped to the range 0 to maxZones before the loop.
    const int count = juce::jlimit (0, ObjMultiClass::maxZones, multi.getZoneCount());
    // The field id comes from the control's position within its row.
    const int id = row.fieldIdOf (row.indexOf (&control));

    for (int z = 0; z < count; ++z)
        multi.setParameter (control.modelPage, z, id, control.getValue());
}

void ControllerPage::handleScrollBar()
{
    // The bar's position is scaled by scrolling.factor into pixels.
    const int offset = scrollBar->position * scrolling.factor;

    if (scrollBar->lastAction == LscrollClass::actionChanged)
    {
        scrollRows (offset);
        return;
    }

    // Released: a row's top meets the page's top (half a row or less goes back).
    const double q = (double) offset / rowHeight;
    const double n = std::floor (q);
    scrollRows ((int) (q - n > 0.5 ? n + 1 : n) * rowHeight);
}

void ControllerPage::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff191919));
}
