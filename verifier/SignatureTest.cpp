/*
 * Decides whether an RSA signature is genuine by computing S^e mod n with the key's raw public
 * operation and accepting only the block 00 01, at least eight FF bytes, 00, then exactly the
 * 32-byte digest. PassesSignatureTest hashes the signed bytes and passes the digest to
 * PassesDigestSignatureTest, which leaves the byte layout to IsBareDigestBlock.
 */
#include "verifier/SignatureTest.h"

#include "verifier/Sha256.h"

#include <algorithm>
#include <vector>

namespace sealcheck {

bool IsBareDigestBlock(std::span<const std::uint8_t> block, std::span<const std::uint8_t> digest) {
    if (block.size() < 2 || block[0] != 0x00 || block[1] != 0x01) return false;
    std::size_t i = 2;
    while (i < block.size() && block[i] == 0xFF)
        ++i;
    // The run of FFH must end in a 00H separator, after at least 8 of them.
    if (i == block.size() || block[i] != 0x00) return false;
    // i - 2 counts the FF bytes: for 00 01 and eight FF then 00, i stops at 10, so 8 passes.
    if (i - 2 < kMinimumPaddingBytes) return false;
    const auto payload = block.subspan(i + 1);
    // Any byte after the 32-byte digest changes the payload size, so trailing data fails.
    return payload.size() == kSha256Bytes && digest.size() == kSha256Bytes &&
           std::equal(payload.begin(), payload.end(), digest.begin());
}

bool PassesDigestSignatureTest(const PublicKey& key, const Sha256Digest& digest,
                               std::span<const std::uint8_t> signature) {
    if (!key.IsLoaded() || signature.size() != key.SizeInBytes()) return false;
    std::vector<std::uint8_t> block;
    if (!key.RawPublicOperation(signature, block)) return false;
    return IsBareDigestBlock(block, digest);
}

bool PassesSignatureTest(const PublicKey& key, std::span<const std::uint8_t> signedBytes,
                         std::span<const std::uint8_t> signature) {
    if (!key.IsLoaded() || signature.size() != key.SizeInBytes()) return false;
    if (signedBytes.empty()) return false;
    const auto digest = Sha256(signedBytes);
    return digest && PassesDigestSignatureTest(key, *digest, signature);
}

} // namespace sealcheck
