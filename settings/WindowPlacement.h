#pragma once
// Where a window goes on a screen: centred in the available area when it fits,
// and never with its frame's top-left corner outside that area, so its title
// bar, menus and tool buttons stay reachable on a small screen.
#include <QRect>

// The frame's new top-left corner for a frame of the given size centred in
// the available area (the part of the screen not taken by panels and docks).
QPoint CentredInside(const QSize& frame, const QRect& available);
