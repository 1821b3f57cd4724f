#pragma once
// The PEM text of the public key built into SealCheck (chosen at build time with
// the CMake option SEALCHECK_PUBLIC_KEY_PEM), byte for byte as in its file, and
// what a package says of it.
#include <string>
#include <string_view>

namespace sealcheck {

std::string_view EmbeddedPublicKeyPem();

// True in a build that marks the development key (a package built on it, with
// SEALCHECK_MARK_DEVELOPMENT_KEY): SealCheck then warns on standard error that
// it accepts records anyone can sign with the key in the source tree.
bool EmbeddedKeyIsMarkedDevelopmentKey();

// The SHA-256 fingerprint of a PEM public key: the digest of its DER form (the
// SubjectPublicKeyInfo), 64 lower-case hexadecimal digits, as
// "openssl pkey -pubin -outform DER | sha256sum" gives it. Empty when the PEM
// is not an RSA public key that loads.
std::string PemKeyFingerprint(std::string_view pem);

} // namespace sealcheck
