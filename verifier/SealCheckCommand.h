#pragma once
// The SealCheck command: one argument, the path of a .vdr or .dat file; one line
// on standard output; exit status 0 for a genuine file, -1 to -4 otherwise.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace sealcheck {

enum class RecordFileType { Unsupported = 0, Vdr = 1, Dat = 2 };

inline constexpr int kExitUsage = -1;
inline constexpr int kExitUnsupportedType = -2;
inline constexpr int kExitFileNotExisted = -3;
inline constexpr int kExitVerificationFailed = -4;
// The output line could not be written (standard output closed or full): the
// outcome reached nobody, whatever it was.
inline constexpr int kExitOutputFailed = -5;

// The last path element from its last dot on; a dot that starts the element does
// not count, so ".vdr" has no extension. Empty when there is none.
std::string_view ExtensionOf(std::string_view path);
// The last path element without its extension.
std::string_view BaseNameOf(std::string_view path);
// ".vdr" or ".dat", letters in any case; anything else is Unsupported.
RecordFileType FileTypeOf(std::string_view path);

// What the command says of one file: its output line (without the line break)
// and its exit status.
struct SealCheckOutcome {
    std::string line;
    int status = 0;
};

// The command's outcome for the file at path, its one argument.
SealCheckOutcome CheckRecordFile(const char* path);
// The command's outcome for a file at path whose whole content the caller has
// read into memory: the same checks in the same order, the signature checked on
// these bytes. The file existed when it was read.
SealCheckOutcome CheckRecordBytes(std::string_view path, std::span<const std::uint8_t> bytes);

// The one argument that is not a file: "--version" prints the program's version
// and the SHA-256 fingerprint of the key it carries, and ends with 0.
inline constexpr std::string_view kVersionOption = "--version";

// The lines of "--version" (without line breaks between the last and the end).
std::string VersionText();
// The warning line of a build that marks the development key.
inline constexpr std::string_view kDevelopmentKeyWarning =
    "SealCheck: 開發用金鑰 - this verifier carries the development key; records signed with the "
    "key in the source tree verify, so it must not judge real records";

// Runs the whole command and writes its line to out; returns the exit status,
// kExitOutputFailed when the line could not be written whole. A build that marks
// the development key first writes kDevelopmentKeyWarning to err (standard
// output stays the same).
int RunSealCheck(int argc, const char* const* argv, std::FILE* out, std::FILE* err = stderr);

} // namespace sealcheck
