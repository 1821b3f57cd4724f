#pragma once
// One row height for every row of a list, whatever script its first row is
// written in: the height of a line holding both Latin and Chinese glyphs.
#include <QFontMetrics>
#include <QStyledItemDelegate>
#include <QTreeView>

class UniformRowDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(RowHeight(option.fontMetrics));
        return size;
    }
    static int RowHeight(const QFontMetrics& metrics) {
        return metrics.boundingRect(QStringLiteral("Ag國錄")).height() + 4;
    }
};

inline void useUniformRows(QTreeView* view) {
    view->setUniformRowHeights(true);
    view->setItemDelegate(new UniformRowDelegate(view));
}
