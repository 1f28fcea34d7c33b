/*
 * Places the help and trend windows as rectangles computed from the desk's frame and the screen's
 * available area. Room on each side is measured from the desk's edges to the available edges. A
 * window goes beside the desk on the roomier side, with tops and lefts clamped so the whole height
 * or width stays on screen.
 */
#include "desk/WindowPlaces.h"

#include <algorithm>

QRect HelpPlaceBeside(const QRect& desk, const QSize& size, const QRect& available) {
    const int right = available.right() - desk.right();
    const int left = desk.left() - available.left();
    const int height = std::min(size.height(), available.height());
    // Height is capped to the screen first, so the clamp's upper bound never falls below its lower
    // one.
    const int top = std::clamp(desk.top(), available.top(), available.bottom() + 1 - height);
    // Example: with an available x range of 0..1919 and the desk at 100..1500, right = 419 and
    // left = 100. That gives room 419 ≥ 360, so the window goes at x = 1501 with width
    // min(size.width, 419).
    const int room = std::max(left, right);
    if (room < HelpMinWidth) {
        const int width = std::min(std::max(HelpMinWidth, room), available.width());
        return {available.right() + 1 - width, top, width, height};
    }
    const int width = std::min(size.width(), room);
    // Ties go to the right.
    const int x = right >= left ? desk.right() + 1 : desk.left() - width;
    return {x, top, width, height};
}

QRect TrendPlace(const QRect& desk, const QSize& wanted, const QSize& minimum, const QRect& available) {
    const int right = available.right() - desk.right();
    const int left = desk.left() - available.left();
    const int below = available.bottom() - desk.bottom();
    const int fullHeight = std::min(wanted.height(), available.height());
    const int fullWidth = std::min(wanted.width(), available.width());
    const int side = std::max(left, right);
    if (side >= minimum.width()) {
        const int width = std::min(wanted.width(), side);
        const int top = std::clamp(desk.top(), available.top(), available.bottom() + 1 - fullHeight);
        const int x = right >= left ? desk.right() + 1 : desk.left() - width;
        return {x, top, width, fullHeight};
    }
    if (below >= minimum.height()) {
        const int height = std::min(wanted.height(), below);
        const int x = std::clamp(desk.left(), available.left(), available.right() + 1 - fullWidth);
        return {x, desk.bottom() + 1, fullWidth, height};
    }
    // Over the desk either way: the smaller overlap at the minimum size.
    const int w = std::min(std::max(minimum.width(), side), available.width());
    const int h = std::min(std::max(minimum.height(), below), available.height());
    const QRect atRight(available.right() + 1 - w, available.top(), w, fullHeight);
    const QRect atBottom(available.left(), available.bottom() + 1 - h, fullWidth, h);
    // Overlap area is computed in long long, and a tie picks the right edge.
    const auto covered = [&desk](const QRect& r) {
        const QRect o = r.intersected(desk);
        return static_cast<long long>(o.width()) * o.height();
    };
    return covered(atRight) <= covered(atBottom) ? atRight : atBottom;
}
