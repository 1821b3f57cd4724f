#pragma once
// How pages sit on the analysis window's tab sheets: each sheet has one
// vertical layout, made on first use, so that a page and what the window puts
// beside it (the debug memo, a chart) share the sheet.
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
