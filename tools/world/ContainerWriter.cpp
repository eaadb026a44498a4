/*
 * Lays the collected sections out as one byte image, with the offsets worked out before any
 * section is copied. Build leaves the stored sections as they were, so more can be added and the
 * image built again.
 */
#include "tools/world/ContainerWriter.h"

#include <filesystem>
#include <fstream>

#include "data/Field.h"
#include "events/XorScramble.h"

namespace {
void PutWord(std::vector<uint8_t>& out, uint32_t v) {
    const std::size_t at = out.size();
    out.resize(at + 4);
    StoreWordLE(out.data() + at, v);
}
}  // namespace

void CContainerWriter::AddSection(uint32_t id, std::span<const uint8_t> bytes, bool scrambled) {
    sections_.push_back({id, std::vector<uint8_t>(bytes.begin(), bytes.end()), scrambled});
}

std::vector<uint8_t> CContainerWriter::Build() const {
    const uint32_t n = static_cast<uint32_t>(sections_.size()) + 1;
    std::vector<uint8_t> out;
    PutWord(out, 0x54435856u);  // "VXCT": free word, not read
    PutWord(out, n);
    // The id table is entry 0: two sections of 10 and 6 bytes give n = 3 and the offsets 24, 32,
    // 42 and 48.
    uint32_t offset = 8 + 4 * (n + 1);
    std::vector<uint32_t> offsets;
    offsets.push_back(offset);
    offset += 4 * (n - 1);
    for (const Section& s : sections_) {
        offsets.push_back(offset);
        offset += static_cast<uint32_t>(s.bytes.size());
    }
    // The end of the last section, so that entry i's size is offset i + 1 less offset i.
    offsets.push_back(offset);
    for (uint32_t o : offsets) PutWord(out, o);
    for (const Section& s : sections_) PutWord(out, s.id);
    for (const Section& s : sections_) {
        const std::size_t at = out.size();
        out.insert(out.end(), s.bytes.begin(), s.bytes.end());
        // Works on the copy in the output; each section starts again from the same seed.
        if (s.scrambled) XorScrambleBuffer(s.bytes.size(), out.data() + at, kDataScrambleSeed);
    }
    return out;
}

bool CContainerWriter::WriteFile(const std::string& nativePath) const { return WriteNativeFile(nativePath, Build()); }

bool WriteNativeFile(const std::string& nativePath, std::span<const uint8_t> bytes) {
    std::error_code ec;
    const std::filesystem::path path(nativePath);
    // The error code is not read: a folder that could not be made shows as a failed open.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}
