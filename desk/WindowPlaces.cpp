#include "desk/WindowPlaces.h"

#include <algorithm>

QRect HelpPlaceBeside(const QRect& desk, const QSize& size, const QRect& available) {
    const int right = available.right() - desk.right();
    const int left = desk.left() - available.left();
    const int height = std::min(size.height(), available.height());
    const int top = std::clamp(desk.top(), available.top(), available.bottom() + 1 - height);
    const int room = std::max(left, right);
    if (room < HelpMinWidth) {
        const int width = std::min(std::max(HelpMinWidth, room), available.width());
        return {available.right() + 1 - width, top, width, height};
    }
    const int width = std::min(size.width(), room);
    const int x = right >= left ? desk.right() + 1 : desk.left() - width;
    return {x, top, width, height};
}
