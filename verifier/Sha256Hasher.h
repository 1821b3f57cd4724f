#pragma once
// SHA-256 over bytes that arrive in pieces: Update as often as needed, then
// Final once. The digest equals that of all pieces joined.
#include "verifier/Sha256.h"

#include <memory>

namespace sealcheck {

class Sha256Hasher {
  public:
    Sha256Hasher();
    ~Sha256Hasher();
    Sha256Hasher(const Sha256Hasher&) = delete;
    Sha256Hasher& operator=(const Sha256Hasher&) = delete;

    // False once the hash engine has failed; later calls do nothing.
    bool Update(std::span<const std::uint8_t> bytes);
    // The digest of every byte given; empty when the engine failed. Ends the hasher.
    std::optional<Sha256Digest> Final();

  private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
    bool mOk = false;
};

} // namespace sealcheck
