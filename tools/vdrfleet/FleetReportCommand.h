#pragma once
// VdrFleet report ID [--db URL] [--from yyyy-mm-dd] [--to yyyy-mm-dd] [--limit KMH] --pdf OUT.pdf:
// the printed driver report as a PDF file, the same pages the driver window
// prints. Needs a QGuiApplication (the offscreen platform will do).
#include <QStringList>
#include <cstdio>

// args: the command's arguments (after "report"). Exit statuses as the other commands.
int RunFleetReport(const QStringList& args, std::FILE* err);
