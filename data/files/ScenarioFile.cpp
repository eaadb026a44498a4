/*
 * Reads the directory of a container file and hands out its sections by id. OpenContainerFile
 * checks the offsets and ids and keeps them in the file object; the look-ups then work from those
 * arrays alone, and ReadScenarioSection goes back to the file for the bytes. count_ is 0 until the
 * whole directory has been accepted, so look-ups on a refused file find nothing.
 * ReadScenarioHeader is the short way for a caller that wants the header only, and leaves the file
 * closed.
 */
#include "data/files/ScenarioFile.h"

#include <algorithm>
#include <cstring>

#include "data/Field.h"
#include "data/files/ScenarioSections.h"
#include "events/XorScramble.h"
#include "frame/text/FormatText.h"
#include "frame/system/Log.h"

// Look-ups are bounded by count_, so the filler ids are never matched, and a prefixSize_ of 0
// retires the old prefix bytes without clearing them.
void CScenarioFile::Forget() {
    count_ = 0;
    offsets_.fill(0);
    ids_.fill(255);
    prefixSize_ = 0;
}

// `size` bytes at `at`: from the first bytes read at the opening when they hold them, else
// from the file. False when the file holds fewer.
bool ReadContainerBytes(CScenarioFile& file, uint32_t at, void* out, uint32_t size) {
    // Testing `at` first keeps the subtraction from wrapping, and at + size is never formed, so it
    // cannot overflow. A full directory of 256 ids ends at byte 2064 at the earliest, past the
    // 2048 kept, so its id table comes from the file.
    if (at <= file.prefixSize_ && size <= file.prefixSize_ - at) {
        if (size > 0) std::memcpy(out, file.prefix_.data() + at, size);
        return true;
    }
    uint32_t got = 0;
    return file.Seek(at) == at && file.Read(out, size, &got) && got == size;
}

void FormatScenarioFileName(std::span<char> out, int32_t scenarioNumber) {
    FormatTextN(out.data(), out.size(), "QZ\\Scenario\\Scenario%d.dat", scenarioNumber);
}

bool OpenContainerFile(CScenarioFile& file, const char* name, int32_t scenarioNumber) {
    file.scenario_ = scenarioNumber;
    file.Forget();
    if (file.IsOpen()) file.Close();
    // Every refusal after the opening goes through here, so the file is closed and the directory
    // emptied each time.
    auto refuse = [&](const char* why) {
        GetErrLog().Write(FormatToString("%s refused: %s\n", name, why).c_str());
        file.Close();
        file.Forget();
        file.scenario_ = -1;
        return false;
    };
    if (!file.OpenRead(name, 1, kPathProgram)) {
        file.scenario_ = -1;
        return false;
    }
    const uint64_t size = file.GetSize();
    // A short file is read whole; what it lacks is found missing below.
    uint32_t got = 0;
    file.Read(file.prefix_.data(), static_cast<uint32_t>(std::min<uint64_t>(size, CScenarioFile::kPrefixBytes)), &got);
    file.prefixSize_ = got;
    uint8_t head[8];
    if (!ReadContainerBytes(file, 0, head, sizeof(head))) return refuse("short head");
    const uint32_t n = LoadWordLE(head + 4);
    // n is tested for 0 first, since n - 1 would wrap. The largest n is 257, whose 258 offsets
    // fill raw exactly.
    if (n < 1 || n - 1 > static_cast<uint32_t>(kScenarioMaxSections)) return refuse("bad section count");
    uint8_t raw[(kScenarioMaxSections + 2) * 4];
    const uint32_t offsetBytes = (n + 1) * 4;
    if (!ReadContainerBytes(file, sizeof(head), raw, offsetBytes)) return refuse("short offset table");
    for (uint32_t k = 0; k <= n; ++k) file.offsets_[k] = LoadWordLE(raw + 4 * k);
    // With n = 3 the four offsets take 16 bytes after the 8-byte head, so entry 0 may start at 24
    // or later.
    if (file.offsets_[0] < 8 + offsetBytes) return refuse("id table overlaps the directory");
    // Rising offsets and a last one within the file put every entry inside the file, so the size
    // subtractions further down cannot wrap.
    for (uint32_t k = 0; k < n; ++k)
        if (file.offsets_[k + 1] < file.offsets_[k]) return refuse("offsets go backwards");
    if (file.offsets_[n] > size) return refuse("offsets pass the end of the file");
    const uint32_t idBytes = (n - 1) * 4;
    if (file.offsets_[1] - file.offsets_[0] < idBytes) return refuse("id table longer than its entry");
    if (idBytes > 0 && !ReadContainerBytes(file, file.offsets_[0], raw, idBytes)) return refuse("short id table");
    for (uint32_t k = 0; k + 1 < n; ++k) file.ids_[k] = LoadWordLE(raw + 4 * k);
    file.count_ = n;
    return true;
}

bool ReadScenarioFile(CScenarioFile& file, int32_t scenarioNumber) {
    char name[64];
    FormatScenarioFileName(name, scenarioNumber);
    return OpenContainerFile(file, name, scenarioNumber);
}

bool OpenAdjustParamFile(CScenarioFile& file) { return OpenContainerFile(file, kAdjustParamFileName, -1); }

int FindScenarioSection(const CScenarioFile& file, uint32_t id) {
    // Written as k + 1 < count_ because count_ - 1 would wrap on an empty directory. With ids 7
    // and 9, id 9 is found at k = 1 and gives entry 2, as entry 0 is the id table.
    for (uint32_t k = 0; k + 1 < file.count_; ++k)
        if (file.ids_[k] == id) return static_cast<int>(k + 1);
    return -1;
}

int32_t GetScenarioSectionId(const CScenarioFile& file, int position) {
    if (position < 0 || static_cast<uint32_t>(position) + 1 >= file.count_) return -1;
    // An id of 0x80000000 or more comes out negative, so callers must treat any negative value as
    // unusable.
    return static_cast<int32_t>(file.ids_[static_cast<std::size_t>(position)]);
}

// 0 also stands for a section that is present but empty; FindScenarioSection tells the two apart.
uint32_t GetScenarioSectionSize(const CScenarioFile& file, uint32_t id) {
    const int k = FindScenarioSection(file, id);
    if (k < 0) return 0;
    return file.offsets_[static_cast<std::size_t>(k) + 1] - file.offsets_[static_cast<std::size_t>(k)];
}

bool ReadScenarioSection(CScenarioFile& file, uint32_t id, std::span<uint8_t> buffer) {
    const int k = FindScenarioSection(file, id);
    if (k < 0) return false;
    const uint32_t begin = file.offsets_[static_cast<std::size_t>(k)];
    const uint32_t size = file.offsets_[static_cast<std::size_t>(k) + 1] - begin;
    if (size > buffer.size()) {
        GetErrLog().Write(
            FormatToString("section %u: %u bytes do not fit %u\n", id, size, static_cast<uint32_t>(buffer.size()))
                .c_str());
        return false;
    }
    bool ok = file.Seek(begin) == begin;
    uint32_t got = 0;
    if (ok && size > 0) ok = file.Read(buffer.data(), size, &got) && got == size;
    XorScrambleBuffer(size, buffer.data(), kDataScrambleSeed);
    return ok;
}

bool ReadScenarioHeader(std::span<uint8_t> buffer, CScenarioFile& file, int32_t scenarioNumber) {
    if (buffer.size() < kScenarioHeaderBytes) return false;
    if (!ReadScenarioFile(file, scenarioNumber)) return false;
    // The header is taken by position, not by id: with n = 3 and entry 0 at 24, the two ids end at
    // 32 and the header starts there.
    const uint32_t at = file.offsets_[0] + (file.count_ - 1) * 4;
    bool ok = at + kScenarioHeaderBytes <= file.offsets_[file.count_];
    if (ok) ok = ReadContainerBytes(file, at, buffer.data(), kScenarioHeaderBytes);
    // Runs even after a failed read, so the buffer means nothing when the result is false.
    XorScrambleBuffer(kScenarioHeaderBytes, buffer.data(), kDataScrambleSeed);
    file.Close();
    file.Forget();
    return ok;
}
