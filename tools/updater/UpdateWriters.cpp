/*
 * Builds an update from the inside out, each stage taking the bytes of the one before. DiffFolders
 * turns two folder trees into file records, calling MakeDelta for changed files; MakePatchData
 * serialises the records; MakeSplitArchive cuts that into compressed pieces; MakePackage appends
 * the archive to a program, with a signature if a key is given. The caller chains these stages.
 * They share no state: each returns a fresh buffer, filled front to back through PutLe and
 * PutBytes, so the order of the calls is the file layout.
 */
#include "tools/updater/UpdateWriters.h"

#include <nettle/eddsa.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "platform/TextCodec.h"
#include "updater/Signature.h"

namespace fs = std::filesystem;

namespace updtools {

// Appends the lowest `bytes` bytes of the value, least significant first, so 0x5A41 in 2 bytes
// becomes 41 5A. Higher bits are dropped silently, and `bytes` must not exceed 8, the width of the
// value.
void PutLe(Bytes& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void PutBytes(Bytes& out, const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }

Bytes MakeContainer(const Bytes& data, int level) {
    uLongf bound = compressBound(static_cast<uLong>(data.size()));
    Bytes packed(bound);
    // `bound` goes in as the capacity of the buffer and comes back as the length really written,
    // which the resize below relies on.
    if (compress2(packed.data(), &bound, data.data(), static_cast<uLong>(data.size()), level) != Z_OK)
        throw std::runtime_error("compress2 failed");
    packed.resize(bound);
    Bytes out;
    PutLe(out, 0x1A43574D, 4);
    PutLe(out, data.size(), 4);
    PutLe(out, packed.size(), 4);
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

Bytes MakeArchive(const std::vector<ArchiveEntry>& entries, uint32_t totalUnpacked) {
    Bytes out;
    PutLe(out, 0x5A41, 2);
    PutLe(out, 10, 2);
    PutLe(out, entries.size(), 2);
    PutLe(out, totalUnpacked, 4);
    for (const ArchiveEntry& e : entries) {
        PutLe(out, 0x5A46, 2);
        // The low 15 bits hold the name length and the top bit marks a stored entry: "Patch.00"
        // gives 0x0008 when compressed and 0x8008 when stored.
        PutLe(out, (e.name.size() & 0x7FFF) | (e.stored ? 0x8000 : 0), 2);
        PutLe(out, e.created, 8);
        PutLe(out, e.written, 8);
        PutLe(out, e.data.size(), 4);
        PutBytes(out, e.name);
        out.insert(out.end(), e.data.begin(), e.data.end());
    }
    return out;
}

Bytes MakeSplitArchive(const Bytes& patchData, std::size_t piece, int level) {
    std::vector<ArchiveEntry> entries;
    // The `i == 0` test gives empty input one entry, holding an empty container. Otherwise 12 MiB
    // in 5 MiB pieces gives entries of 5, 5 and 2 MiB. `piece` must be above zero, since it is
    // what moves `at` forward.
    for (std::size_t at = 0, i = 0; at < patchData.size() || i == 0; at += piece, ++i) {
        std::size_t n = std::min(piece, patchData.size() - at);
        char name[16];
        std::snprintf(name, sizeof name, "Patch.%02zu", i);
        entries.push_back({name, MakeContainer(Bytes(patchData.begin() + at, patchData.begin() + at + n), level)});
        if (patchData.empty()) break;
    }
    return MakeArchive(entries, static_cast<uint32_t>(patchData.size()));
}

// The public half is derived here and never taken from the caller, so the two halves match.
KeyPair KeyPairFromPrivate(const std::array<uint8_t, 32>& privateKey) {
    KeyPair k;
    k.privateKey = privateKey;
    ed25519_sha512_public_key(k.publicKey.data(), k.privateKey.data());
    return k;
}

KeyPair GenerateKeyPair() {
    std::random_device rd;  // the system's random source
    std::array<uint8_t, 32> priv{};
    // Each draw supplies 32 bits, so eight draws fill the 32 key bytes.
    for (std::size_t i = 0; i < priv.size(); i += 4) {
        uint32_t w = rd();
        for (int b = 0; b < 4; ++b) priv[i + b] = static_cast<uint8_t>(w >> (8 * b));
    }
    return KeyPairFromPrivate(priv);
}

// The signature is made over a message built from the archive's length and digest, not over the
// archive bytes directly.
std::array<uint8_t, 64> SignArchive(const KeyPair& key, const Bytes& archive) {
    updater::Sha256 sha;
    sha.Add(archive);
    std::vector<uint8_t> msg = updater::ArchiveSignedMessage(archive.size(), sha.Finish());
    std::array<uint8_t, 64> sig{};
    ed25519_sha512_sign(key.publicKey.data(), key.privateKey.data(), msg.size(), msg.data(), sig.data());
    return sig;
}

// The trailer is always the last 32 bytes, an 8-byte mark and three 8-byte numbers, so the parts
// can be located from the end of the file. A 1000-byte program with a 500-byte archive records
// offset 1000 and length 500; signed, the whole is 1000 + 500 + 104 + 32 = 1636 bytes.
Bytes MakePackage(const Bytes& program, const Bytes& archive, const KeyPair* key) {
    Bytes out = program;
    const uint64_t offset = out.size();
    out.insert(out.end(), archive.begin(), archive.end());
    uint64_t sigLength = 0;
    if (key != nullptr) {
        PutBytes(out, "RNVXSIG1");
        out.insert(out.end(), key->publicKey.begin(), key->publicKey.end());
        std::array<uint8_t, 64> sig = SignArchive(*key, archive);
        out.insert(out.end(), sig.begin(), sig.end());
        // 8 bytes of mark, 32 of public key and 64 of signature. It stays 0 for an unsigned
        // package.
        sigLength = 104;
    }
    PutBytes(out, "RNVXPKG1");
    PutLe(out, offset, 8);
    PutLe(out, archive.size(), 8);
    PutLe(out, sigLength, 8);
    return out;
}

Bytes MakePatchData(const PatchHeader& h, const std::vector<FileRecord>& files,
                    const std::vector<RegistryRecord>& registry) {
    Bytes out;
    PutLe(out, 0x5444, 2);
    // Size of the fixed header, counted from the mark up to the first string. Adding a field below
    // changes this number.
    PutLe(out, 48, 2);
    PutLe(out, h.flags, 2);
    PutLe(out, h.versionKey, 4);
    PutLe(out, h.versionValueNumber, 4);
    for (const std::string* s : {&h.installInfoName, &h.companyName, &h.productName, &h.installFolderValue,
                                 &h.mutexName, &h.programName, &h.fixedArgs})
        PutLe(out, s->size(), 2);
    PutLe(out, h.requiredVersion, 4);
    PutLe(out, h.newVersion, 4);
    PutLe(out, files.size(), 2);
    PutLe(out, registry.size(), 2);
    PutLe(out, h.completion.size(), 2);
    PutLe(out, h.hint.size(), 2);
    PutLe(out, h.confirmation.size(), 2);
    PutLe(out, h.confirmationStyle, 2);
    // The strings have no terminators, so they must follow the order in which their lengths were
    // written above.
    for (const std::string* s : {&h.installInfoName, &h.companyName, &h.productName, &h.installFolderValue,
                                 &h.mutexName, &h.programName, &h.fixedArgs, &h.completion, &h.hint,
                                 &h.confirmation})
        PutBytes(out, *s);
    for (const FileRecord& r : files) {
        PutLe(out, 0x5446, 2);
        // Size of the fixed part of a file record, mark included; the two names and the data
        // follow it.
        PutLe(out, 22, 2);
        PutLe(out, r.flags, 2);
        PutLe(out, r.first.size(), 2);
        PutLe(out, r.second.size(), 2);
        PutLe(out, r.data.size(), 4);
        PutLe(out, r.filetime, 8);
        PutBytes(out, r.first);
        PutBytes(out, r.second);
        out.insert(out.end(), r.data.begin(), r.data.end());
    }
    for (const RegistryRecord& r : registry) {
        PutLe(out, 0x5452, 2);
        PutLe(out, 16, 2);
        PutLe(out, r.flags, 2);
        PutLe(out, r.subkey.size(), 2);
        PutLe(out, r.type, 2);
        PutLe(out, r.valueName.size(), 2);
        // This slot has two meanings: for a string it is the length of the text that follows the
        // names, otherwise it is the value itself and nothing follows.
        PutLe(out, r.type == 1 ? r.text.size() : r.dword, 4);
        PutBytes(out, r.subkey);
        PutBytes(out, r.valueName);
        if (r.type == 1) PutBytes(out, r.text);
    }
    return out;
}

namespace {
void PutBe(Bytes& out, uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
}  // namespace

// The first byte of a command tells its kind: 0 ends the list, 1 to 246 is a count of literal
// bytes that follow, and 249 to 254 are copies with different operand widths.
Bytes EncodeDeltaCommands(const std::vector<DeltaCommand>& commands, bool withEnd) {
    Bytes out;
    for (const DeltaCommand& c : commands) {
        if (!c.copy) {
            // A run of 500 bytes is split into 246, 246 and 8. An empty literal writes nothing,
            // which matters because a count of 0 would read as the end mark.
            for (std::size_t at = 0; at < c.literal.size(); at += 246) {
                std::size_t n = std::min<std::size_t>(246, c.literal.size() - at);
                out.push_back(static_cast<uint8_t>(n));
                out.insert(out.end(), c.literal.begin() + at, c.literal.begin() + at + n);
            }
            continue;
        }
        const bool shortOffset = c.offset <= 0xFFFF;
        const int lenBytes = c.length <= 0xFF ? 1 : c.length <= 0xFFFF ? 2 : 4;
        // Offset 0x12000 with length 300 needs 4 and 2 bytes, so it becomes opcode 253, then 00 01
        // 20 00, then 01 2C. Operands are big-endian, unlike the file header.
        uint8_t op = shortOffset ? (lenBytes == 1 ? 249 : lenBytes == 2 ? 250 : 251)
                                 : (lenBytes == 1 ? 252 : lenBytes == 2 ? 253 : 254);
        out.push_back(op);
        PutBe(out, c.offset, shortOffset ? 2 : 4);
        PutBe(out, c.length, lenBytes);
    }
    if (withEnd) out.push_back(0);
    return out;
}

uint32_t Crc32(const Bytes& data) {
    return static_cast<uint32_t>(crc32(0L, data.data(), static_cast<uInt>(data.size())));
}

Bytes MakeDeltaFile(const DeltaHeader& h, const Bytes& commands) {
    Bytes out;
    PutBytes(out, "LUMADIFF");
    PutLe(out, h.version, 4);
    PutLe(out, h.sourceSize, 4);
    PutLe(out, h.resultSize, 4);
    PutLe(out, h.sourceCrc, 4);
    PutLe(out, h.resultCrc, 4);
    PutLe(out, 0, 8);
    PutLe(out, h.filetime, 8);
    PutBytes(out, h.name);
    // The name has no length field; this zero ends it, so the name itself must not contain one.
    out.push_back(0);
    out.insert(out.end(), commands.begin(), commands.end());
    return out;
}

// Source blocks are indexed at multiples of 16 only, but the result is looked up at every byte, so
// shifted data is still found. With 40 distinct source bytes and a result of one new byte plus
// those 40, the commands are a 1-byte literal and a copy of 40 from offset 0: 7 encoded bytes with
// the end mark.
Bytes MakeDelta(const std::string& name, const Bytes& source, const Bytes& result, uint64_t filetime) {
    constexpr std::size_t kBlock = 16;
    // The keys are views into `source`, not copies. For repeated blocks, emplace keeps the lowest
    // offset.
    std::unordered_map<std::string_view, uint32_t> index;
    const auto* src = reinterpret_cast<const char*>(source.data());
    for (std::size_t at = 0; at + kBlock <= source.size(); at += kBlock)
        index.emplace(std::string_view(src + at, kBlock), static_cast<uint32_t>(at));
    std::vector<DeltaCommand> cmds;
    const auto* res = reinterpret_cast<const char*>(result.data());
    std::size_t pos = 0;
    while (pos < result.size()) {
        // With fewer than 16 bytes left there is no full block to look up, so the tail goes out as
        // literals unless an earlier copy has already reached it.
        auto it = pos + kBlock <= result.size() ? index.find(std::string_view(res + pos, kBlock)) : index.end();
        if (it == index.end()) {
            if (cmds.empty() || cmds.back().copy) cmds.push_back({});
            cmds.back().literal.push_back(result[pos++]);
            continue;
        }
        uint32_t from = it->second;
        std::size_t len = kBlock;
        // Growing the match byte by byte lets a copy run past block borders and into a source tail
        // too short to be indexed.
        while (pos + len < result.size() && from + len < source.size() && result[pos + len] == source[from + len] &&
               len < 0xFFFFFFF0u)
            ++len;
        cmds.push_back({true, from, static_cast<uint32_t>(len), {}});
        pos += len;
    }
    DeltaHeader h;
    h.sourceSize = static_cast<uint32_t>(source.size());
    h.resultSize = static_cast<uint32_t>(result.size());
    h.sourceCrc = Crc32(source);
    h.resultCrc = Crc32(result);
    h.filetime = filetime;
    h.name = name;
    return MakeDeltaFile(h, EncodeDeltaCommands(cmds));
}

bool ReadFileBytes(const std::string& path, Bytes& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool WriteFileBytes(const std::string& path, const Bytes& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // A failed open also leaves the stream in a failed state, so this one test reports that too.
    return static_cast<bool>(out);
}

namespace {
// The package form of a relative path: its parts in Shift-JIS joined with
// '\'; false when a part cannot be held in Shift-JIS.
bool GameName(const fs::path& rel, std::string& out) {
    out.clear();
    for (const auto& part : rel) {
        std::string sjis;
        // On failure `out` keeps the parts converted so far and must not be used as a name.
        if (!platform::TryUtf8ToSjis(part.string(), sjis)) return false;
        if (!out.empty()) out += '\\';
        out += sjis;
    }
    return true;
}
}  // namespace

std::vector<FileRecord> DiffFolders(const std::string& oldFolder, const std::string& newFolder,
                                    std::vector<std::string>* refused) {
    std::set<std::string> oldFiles, newFiles, oldDirs, newDirs;
    auto scan = [](const std::string& root, std::set<std::string>& files, std::set<std::string>& dirs) {
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            // Relative paths with '/' make the names from both trees comparable.
            std::string rel = fs::relative(e.path(), root).generic_string();
            if (e.is_directory())
                dirs.insert(rel);
            else if (e.is_regular_file())
                files.insert(rel);
        }
    };
    scan(oldFolder, oldFiles, oldDirs);
    scan(newFolder, newFiles, newDirs);
    std::vector<FileRecord> records;
    // A name Shift-JIS cannot hold is never written: it is listed instead.
    auto name = [&](const std::string& rel, std::string& out) {
        if (GameName(rel, out)) return true;
        if (refused) refused->push_back(rel);
        return false;
    };
    for (const std::string& rel : newFiles) {
        FileRecord r;
        if (!name(rel, r.first)) continue;
        Bytes now;
        ReadFileBytes(newFolder + "/" + rel, now);
        if (oldFiles.count(rel) == 0) {
            r.flags = 0x01;
            r.data = std::move(now);
            records.push_back(std::move(r));
            continue;
        }
        Bytes before;
        ReadFileBytes(oldFolder + "/" + rel, before);
        if (before == now) continue;
        std::string bare;
        // This cannot fail: the same part was already converted as the end of the full path.
        GameName(fs::path(rel).filename(), bare);
        Bytes delta = MakeDelta(bare, before, now);
        // The delta must be strictly smaller. Its header alone takes 44 bytes plus the name, so a
        // very small file is sent whole.
        if (delta.size() < now.size()) {
            r.flags = 0x04;
            r.data = std::move(delta);
        } else {
            r.flags = 0x01;
            r.data = std::move(now);
        }
        records.push_back(std::move(r));
    }
    std::string n;
    for (const std::string& rel : oldFiles)
        if (newFiles.count(rel) == 0 && name(rel, n)) records.push_back({0x02, n, "", {}, 0});
    // A parent path is a prefix of its children and sorts before them, so walking backwards lists
    // "a/b" before "a". Together with the file removals above, a folder's contents are listed
    // before the folder.
    for (auto it = oldDirs.rbegin(); it != oldDirs.rend(); ++it)  // deepest first
        if (newDirs.count(*it) == 0 && name(*it, n)) records.push_back({0x80, n, "", {}, 0});
    return records;
}

}  // namespace updtools
