#pragma once
// What a second start of the program tells the copy that is already running:
// raise your window, and open this file if one was given. The request travels
// over a local socket whose name belongs to the user and the program folder, in
// a folder that only this user may enter, and is taken only from this user.
#include <QByteArray>
#include <QString>

// The longest file path a request may carry, in bytes of UTF-8.
inline constexpr int kMaxRequestPathBytes = 64 * 1024;
// The running copy's one-byte answer once it has taken a request.
inline constexpr char kRequestTaken = 'K';

// "TRKRQ1", a 32-bit big-endian length, then the path in UTF-8 (empty: raise only).
QByteArray EncodeInstanceRequest(const QString& file);

enum class RequestState { Incomplete, Invalid, Complete };
// Reads a request from the bytes received so far; file is set when Complete.
RequestState DecodeInstanceRequest(const QByteArray& received, QString& file);

// The local socket name of the copy of the program in this folder run by this user.
QString InstanceKeyFor(const QString& programFolder);

// The folder for the running copy's socket and lock: $XDG_RUNTIME_DIR when it is
// a folder of this user that nobody else may enter; otherwise "TRKelmar-<uid>"
// in the temporary folder, made for this user alone (mode 0700). Empty when
// neither is such a folder (someone else made the second one first, for
// instance): the program then runs without being reachable.
QString InstanceSocketFolder();
// True when path is a folder itself (not a link to one), owned by this user, and
// closed to everyone else.
bool IsPrivateFolder(const QString& path);
// True when the process at the other end of the connected local socket runs as
// this user (its credentials as the system recorded them at connection).
bool PeerIsThisUser(qintptr socketDescriptor);
