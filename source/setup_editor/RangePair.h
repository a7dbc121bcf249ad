#pragma once

#include "widgets/TavCont.h"

/** Keeps a low/high pair of controls ordered after the user moved one end:
    when the ends come closer than `minimumGap`, the other end follows and is
    sent as well, so the instrument holds the range the screen shows. */
inline void keepRangePairOrdered (TavCont& low, TavCont& high, bool lowMoved, int minimumGap = 0)
{
    if (high.getValue() - low.getValue() >= minimumGap)
        return;

    if (lowMoved)
        high.setValueAndNotify (low.getValue() + minimumGap, false, true);
    else
        low.setValueAndNotify (high.getValue() - minimumGap, false, true);
}
