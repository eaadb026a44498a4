/*
 * Supplies the pieces with which a package signature is checked: the configured public keys, the
 * SHA-256 digest, the signed message and the Ed25519 test. The verifier first looks for the
 * package's key among the loaded ones, then feeds the archive to Sha256 and passes the digest
 * through ArchiveSignedMessage to VerifyEd25519. Signer and verifier must build that message byte
 * for byte alike.
 */
#include "updater/Signature.h"

#include <nettle/eddsa.h>
#include <nettle/sha2.h>

#include <cstring>

#include "platform/Settings.h"
#include "updater/Context.h"

namespace updater {

// The header reserves plain bytes instead of naming the nettle type; this stops the build if the
// context outgrows them.
static_assert(sizeof(sha256_ctx) <= 128, "Sha256 state buffer too small");

namespace {
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool ParsePublicKeyHex(std::string_view hex, PublicKey& key) {
    if (hex.size() != 64) return false;
    for (std::size_t i = 0; i < 32; ++i) {
        // The first digit is the high half: "1f" becomes 1 * 16 + 15 = 31.
        int hi = HexValue(hex[2 * i]), lo = HexValue(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        key[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    return true;
}

std::string ToHex(std::span<const uint8_t> bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string s;
    s.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        s.push_back(kDigits[b >> 4]);
        s.push_back(kDigits[b & 15]);
    }
    return s;
}

std::vector<PublicKey> ParseTrustedKeys(std::string_view text) {
    std::vector<PublicKey> keys;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r'))
            ++pos;
        std::size_t end = pos;
        while (end < text.size() && !(text[end] == ' ' || text[end] == '\t' || text[end] == '\n' || text[end] == '\r'))
            ++end;
        if (end > pos) {
            PublicKey key;
            if (ParsePublicKeyHex(text.substr(pos, end - pos), key))
                keys.push_back(key);
            else
                UpdLog("trusted keys: skipped a malformed key at offset %zu", pos);
        }
        pos = end;
    }
    return keys;
}

std::vector<PublicKey> LoadTrustedKeys() {
    std::string text;
    // A missing setting means no trusted keys, not an error.
    if (!platform::ProgramSettings().ReadString(kTrustedKeysValue, text)) return {};
    return ParseTrustedKeys(text);
}

Sha256::Sha256() { sha256_init(reinterpret_cast<sha256_ctx*>(state_)); }
Sha256::~Sha256() = default;
void Sha256::Add(std::span<const uint8_t> bytes) {
    sha256_update(reinterpret_cast<sha256_ctx*>(state_), bytes.size(), bytes.data());
}
Digest Sha256::Finish() {
    Digest d{};
    // nettle also resets the context here, so later Add calls begin a new digest.
    sha256_digest(reinterpret_cast<sha256_ctx*>(state_), d.size(), d.data());
    return d;
}

std::vector<uint8_t> ArchiveSignedMessage(uint64_t archiveLength, const Digest& digest) {
    static const char kLabel[] = "RNVX-ARCHIVE-1";
    // The terminating zero is left out, so the message is 14 + 8 + 32 = 54 bytes.
    std::vector<uint8_t> msg(kLabel, kLabel + sizeof kLabel - 1);
    for (int i = 0; i < 8; ++i) msg.push_back(static_cast<uint8_t>(archiveLength >> (8 * i)));
    msg.insert(msg.end(), digest.begin(), digest.end());
    return msg;
}

bool VerifyEd25519(const PublicKey& key, std::span<const uint8_t> message, const SignatureBytes& signature) {
    return ed25519_sha512_verify(key.data(), message.size(), message.data(), signature.data()) == 1;
}

}  // namespace updater
