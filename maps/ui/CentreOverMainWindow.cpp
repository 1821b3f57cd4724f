#include "maps/ui/CentreOverMainWindow.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

void CentreOverMainWindow(QWidget* window) {
    const QWidget* main = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const QScreen* screen = main ? main->screen() : window->screen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    const QRect area = main ? main->frameGeometry() : available;
    const QSize frame = window->frameGeometry().size();
    QPoint at = area.center() - QPoint(frame.width() / 2, frame.height() / 2);
    // Inside the free area; a window larger than it keeps its top-left corner there.
    at.setX(std::max(available.left(), std::min(at.x(), available.right() + 1 - frame.width())));
    at.setY(std::max(available.top(), std::min(at.y(), available.bottom() + 1 - frame.height())));
    window->move(at);
}
