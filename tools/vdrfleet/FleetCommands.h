#pragma once
// The VdrFleet commands: import record files into the archive and ask it about
// vehicles and drivers. JSON goes to out, progress and errors to err.
#include <QStringList>
#include <cstdio>

class QIODevice;

inline constexpr int kFleetExitDone = 0;
inline constexpr int kFleetExitSomeFailed = 1; // some files failed, or nothing matched
inline constexpr int kFleetExitUsage = 2;
inline constexpr int kFleetExitNoDatabase = 3;

// args: the command and its arguments (without the program name).
int RunVdrFleet(const QStringList& args, QIODevice& out, std::FILE* err);
