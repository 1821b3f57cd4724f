#pragma once
// The read-only lists of the fleet windows: whole rows selected one at a time,
// columns sized to their contents, one row height.
#include <QStringList>

class QTableWidget;
class QWidget;

QTableWidget* MakeFleetTable(QWidget* parent, const char* objectName, const QStringList& headers);
