#include "shell/VerifierKey.h"

namespace {
VerifierKey gKey;
} // namespace

void SetVerifierKey(const VerifierKey& key) {
    gKey = key;
}

const VerifierKey& CurrentVerifierKey() {
    return gKey;
}
