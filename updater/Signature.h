// Authenticity of update packages: Ed25519 signatures over the archive's
// length and SHA-256 digest, checked against the public keys the user's
// configuration trusts. Nothing here holds a key of its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace updater {

using PublicKey = std::array<uint8_t, 32>;
using SignatureBytes = std::array<uint8_t, 64>;
using Digest = std::array<uint8_t, 32>;

// The settings value (in the program's own settings) holding the trusted keys:
// hex public keys separated by blanks.
inline constexpr std::string_view kTrustedKeysValue = "UpdateTrustedKeys";

// Parses 64 hex digits.
bool ParsePublicKeyHex(std::string_view hex, PublicKey& key);
std::string ToHex(std::span<const uint8_t> bytes);
// Parses a list of keys; a malformed word is skipped and logged.
std::vector<PublicKey> ParseTrustedKeys(std::string_view text);
// The keys of the program's settings (empty when none are configured).
std::vector<PublicKey> LoadTrustedKeys();

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void Add(std::span<const uint8_t> bytes);
    Digest Finish();

private:
    alignas(8) unsigned char state_[128];
};

// The signed message: "RNVX-ARCHIVE-1", the archive length (u64 LE), its SHA-256.
std::vector<uint8_t> ArchiveSignedMessage(uint64_t archiveLength, const Digest& digest);
bool VerifyEd25519(const PublicKey& key, std::span<const uint8_t> message, const SignatureBytes& signature);

}  // namespace updater
