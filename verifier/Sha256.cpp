#include "verifier/Sha256.h"

#include "verifier/Sha256Hasher.h"

namespace sealcheck {

std::optional<Sha256Digest> Sha256(std::span<const std::uint8_t> bytes) {
    Sha256Hasher hasher;
    hasher.Update(bytes);
    return hasher.Final();
}

} // namespace sealcheck
