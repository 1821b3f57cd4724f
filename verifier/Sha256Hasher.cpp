#include "verifier/Sha256Hasher.h"

#include <wolfssl/options.h>

#include <wolfssl/wolfcrypt/sha256.h>

#include <algorithm>

namespace sealcheck {

struct Sha256Hasher::Impl {
    wc_Sha256 sha;
    bool initialised = false;
};

Sha256Hasher::Sha256Hasher() : mImpl(std::make_unique<Impl>()) {
    static_assert(WC_SHA256_DIGEST_SIZE == kSha256Bytes);
    mImpl->initialised = wc_InitSha256(&mImpl->sha) == 0;
    mOk = mImpl->initialised;
}

Sha256Hasher::~Sha256Hasher() {
    if (mImpl->initialised) wc_Sha256Free(&mImpl->sha);
}

bool Sha256Hasher::Update(std::span<const std::uint8_t> bytes) {
    // The engine takes 32-bit lengths; larger ranges go in pieces.
    constexpr std::size_t kPiece = std::size_t{1} << 30;
    for (std::size_t offset = 0; mOk && offset < bytes.size(); offset += kPiece) {
        const std::size_t length = std::min(kPiece, bytes.size() - offset);
        mOk = wc_Sha256Update(&mImpl->sha, bytes.data() + offset, static_cast<word32>(length)) == 0;
    }
    return mOk;
}

std::optional<Sha256Digest> Sha256Hasher::Final() {
    Sha256Digest digest{};
    const bool ok = mOk && wc_Sha256Final(&mImpl->sha, digest.data()) == 0;
    mOk = false;
    if (!ok) return std::nullopt;
    return digest;
}

} // namespace sealcheck
