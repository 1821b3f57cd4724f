#include "settings/WindowPlacement.h"

#include <algorithm>

QPoint CentredInside(const QSize& frame, const QRect& available) {
    auto axis = [](int size, int start, int length) { return start + std::max(0, (length - size) / 2); };
    return {axis(frame.width(), available.left(), available.width()),
            axis(frame.height(), available.top(), available.height())};
}
