/*
 * Colours each cell of the driver list with what DriverRowColour gives for its row and its
 * selected state. It then clears the style's selected and focus states, so only those colours
 * show. Rows get the uniform height from UniformRowDelegate.
 */
#include "analysis/ui/DriverRowDelegate.h"

#include "analysis/ui/UniformRowDelegate.h"

#include "analysis/ui/DriverListModel.h"

#include <QColor>

DriverRowDelegate::DriverRowDelegate(const DriverListModel& model, QObject* parent)
    : QStyledItemDelegate(parent), mModel(model) {}

DriverRowColours DriverRowDelegate::ColoursOf(const QModelIndex& index, bool selected) const {
    // An invalid index or a row past the model's end gives default colours.
    if (!index.isValid() || index.row() >= mModel.rowCount()) return {};
    return DriverRowColour(mModel.Row(index.row()), selected);
}

void DriverRowDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Read before the flag is cleared below, so selected rows still get their own colours.
    const bool selected = option->state.testFlag(QStyle::State_Selected);
    const DriverRowColours colours = ColoursOf(index, selected);
    option->backgroundBrush = QColor::fromRgb(static_cast<QRgb>(colours.background));
    // With no text colour the palette's text colour stays.
    if (colours.text)
        option->palette.setColor(QPalette::Text, QColor::fromRgb(static_cast<QRgb>(*colours.text)));
    // The selection shows as the yellow background, not as the style's highlight
    // or focus frame.
    option->state.setFlag(QStyle::State_Selected, false);
    option->state.setFlag(QStyle::State_HasFocus, false);
}

QSize DriverRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The width still comes from the base delegate; only the height is fixed.
    size.setHeight(UniformRowDelegate::RowHeight(option.fontMetrics));
    return size;
}
