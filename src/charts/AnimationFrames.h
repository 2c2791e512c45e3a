#pragma once

#include "Drawing.h"

namespace Chart {

// Applies the frames of an animation (frameCount(), apply(i, drawing),
// holdMs(i)) from `frame` on until they are to be held for a screen refresh or
// the animation ends, and returns how long to show the result: frames shorter
// than a refresh are shown together.
template <class Animation>
int applyFramesForOneRefresh(const Animation& animation, int& frame, Drawing& drawing)
{
    int hold = 0;
    do {
        animation.apply(frame, drawing);
        hold += animation.holdMs(frame);
        ++frame;
    } while (hold < 15 && frame < animation.frameCount());
    return hold;
}

} // namespace Chart
