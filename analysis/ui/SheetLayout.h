#pragma once
// How pages sit on the analysis window's tab sheets: each sheet has one
// vertical layout, made on first use, so that a page and what the window puts
// beside it (the debug memo, a chart) share the sheet.
#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>

inline QVBoxLayout* sheetLayout(QWidget* sheet) {
    if (auto* layout = qobject_cast<QVBoxLayout*>(sheet->layout())) return layout;
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// Adds the page to the sheet's layout, stretched to fill it.
inline void placeOnSheet(QWidget* sheet, QWidget* page, int stretch = 1) {
    sheetLayout(sheet)->addWidget(page, stretch);
}

// One row height for every row of a list, whatever script its first row is
// written in: the height of a line holding both Latin and Chinese glyphs.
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
