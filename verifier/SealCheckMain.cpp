// SealCheck <filename>: checks the signature of a .vdr or .dat record file against
// the public key built into the program. SealCheck --version names that key.
#include "verifier/SealCheckCommand.h"

#include <cstdio>
#include <fcntl.h>

int main(int argc, char** argv) {
    // Without a standard output the outcome cannot reach anyone. Ending at once
    // also keeps the record file from being opened as descriptor 1.
    if (::fcntl(1, F_GETFD) == -1) return sealcheck::kExitOutputFailed;
    return sealcheck::RunSealCheck(argc, argv, stdout, stderr);
}
