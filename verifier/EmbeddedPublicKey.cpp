#include "verifier/EmbeddedPublicKey.h"

#include "verifier/PublicKey.h"
#include "verifier/Sha256.h"

namespace sealcheck {

namespace {
constexpr unsigned char kPem[] = {
#include "EmbeddedPublicKey.inc"
};
} // namespace

std::string_view EmbeddedPublicKeyPem() {
    return std::string_view(reinterpret_cast<const char*>(kPem), sizeof kPem);
}

bool EmbeddedKeyIsMarkedDevelopmentKey() {
#ifdef SEALCHECK_DEVELOPMENT_KEY_MARKED
    return true;
#else
    return false;
#endif
}

std::string PemKeyFingerprint(std::string_view pem) {
    if (!PublicKey::FromPem(pem).IsLoaded()) return {};
    const std::vector<std::uint8_t> der = PublicKey::PemToDer(pem);
    const auto digest = Sha256(der);
    if (!digest) return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t b : *digest) {
        text += kHex[b >> 4];
        text += kHex[b & 15];
    }
    return text;
}

} // namespace sealcheck
