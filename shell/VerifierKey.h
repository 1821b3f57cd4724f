#pragma once
// What the program says of the public key its verifier carries: the key's
// SHA-256 fingerprint (the about window names it) and whether it is the
// development key of a package marked as such (the main window's caption says
// so). The program start sets it from the build; unset, nothing is said.
#include <QString>

struct VerifierKey {
    QString fingerprint; // 64 hexadecimal digits, or empty when unknown
    bool development = false;
};

// The mark in the main window's caption of a package on the development key.
inline const QString kDevelopmentKeyMark = QStringLiteral("開發用金鑰");

void SetVerifierKey(const VerifierKey& key);
const VerifierKey& CurrentVerifierKey();
