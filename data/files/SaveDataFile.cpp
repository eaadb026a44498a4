/*
 * Writes and reads save files as a plain header followed by scrambled body blocks. A save runs
 * CreateSaveFile, WriteBlock once per block, then FinishSaveFile; a load runs OpenSaveFile,
 * ReadBlock, then CloseSaveFile. The file's state gates the block calls, so a block cannot be
 * written to a file opened for reading or after the header alone was read. Both directions keep a
 * running count and sum of the stored bytes, which FinishSaveFile puts into the header.
 */
#include "data/files/SaveDataFile.h"

#include <cstring>

#include "events/XorScramble.h"
#include "frame/text/FormatText.h"
#include "frame/system/Log.h"

namespace {

uint32_t SumBytes(const uint8_t* p, std::size_t n) {
    uint32_t s = 0;
    for (std::size_t i = 0; i < n; ++i) s += p[i];
    return s;
}

bool g_savingBetweenMonths = false;

}  // namespace

void SetSavingBetweenMonths(bool on) { g_savingBetweenMonths = on; }
bool IsSavingBetweenMonths() { return g_savingBetweenMonths; }

bool MatchMagic16(const uint8_t* bytes) { return bytes && std::memcmp(bytes, kSaveMagic, 16) == 0; }

// Each block restarts the scramble from the same seed, so the body must be read back in the same
// block sizes and order. A block of size 0 may come with a null pointer and writes nothing.
bool CSaveDataFile::WriteBlock(const void* data, uint32_t size) {
    if (state_ != SaveFileState::Writing || (size > 0 && !data)) return false;
    // Scrambled through a small buffer, so a block never needs a copy of its own.
    uint8_t buffer[16384];
    // One stream serves the whole block, so the scramble runs on across the pieces: 40000 bytes go
    // out as 16384, 16384 and 7232, and ReadBlock can undo them in one call.
    CXorScrambleStream stream(size, kDataScrambleSeed);
    const auto* src = static_cast<const uint8_t*>(data);
    uint32_t left = size;
    while (left > 0) {
        const uint32_t n = left < sizeof(buffer) ? left : static_cast<uint32_t>(sizeof(buffer));
        std::memcpy(buffer, src, n);
        stream.Apply(buffer, n);
        uint32_t written = 0;
        const int ok = Write(buffer, n, &written);
        // Keeps SumBytes inside the buffer whatever count came back.
        if (written > n) written = n;
        byteCount_ += written;
        byteSum_ += SumBytes(buffer, written);
        if (!ok || written != n) return false;
        src += n;
        left -= n;
    }
    return true;
}

bool CSaveDataFile::ReadBlock(void* data, uint32_t size) {
    if (state_ != SaveFileState::Reading || (size > 0 && !data)) return false;
    auto* p = static_cast<uint8_t*>(data);
    uint32_t got = 0;
    const int ok = size ? Read(p, size, &got) : 1;
    if (got > size) got = size;
    byteCount_ += got;
    // Summed before unscrambling, because WriteBlock sums the scrambled bytes; the two sums would
    // not agree otherwise.
    byteSum_ += SumBytes(p, got);
    // After a short read the missing tail is set before unscrambling, so the caller's old bytes do
    // not mix in. The buffer has changed even when the result is false.
    if (got < size) std::memset(p + got, 0, size - got);
    XorScrambleBuffer(size, p, kDataScrambleSeed);
    return ok && got == size;
}

// FinishSaveFile and CloseSaveFile set the state to Closed, so a save that went through either is
// not abandoned here.
CSaveDataFile::~CSaveDataFile() {
    if (state_ == SaveFileState::Writing) Abandon();
}

bool CreateSaveFile(const char* name, CSaveDataFile& file) {
    file.state_ = SaveFileState::Closed;
    file.header_.bytes.fill(0);
    std::memcpy(file.header_.bytes.data(), kSaveMagic, sizeof(kSaveMagic));
    file.header_.SetRaw(SaveHeaderField::version, static_cast<uint32_t>(kSaveVersion));
    file.ResetCounts();
    if (!name || !file.OpenWrite(name, 0, kPathSave)) return false;
    // The header area stays empty until FinishSaveFile writes it.
    uint8_t zero[kSaveHeaderBytes] = {};
    // Moves the write position to 216, where the first block belongs. Write is called directly, so
    // these bytes stay out of the count and the sum.
    uint32_t written = 0;
    if (!file.Write(zero, kSaveHeaderBytes, &written) || written != kSaveHeaderBytes) {
        file.Close();
        return false;
    }
    file.state_ = SaveFileState::Writing;
    return true;
}

bool FinishSaveFile(CSaveDataFile& file) {
    if (file.state_ != SaveFileState::Writing) return false;
    // The count covers the body only: 1000 body bytes give a total length of 1216. Other header
    // fields must be set through Header() before this call.
    file.header_.SetRaw(SaveHeaderField::totalLength, file.byteCount_ + kSaveHeaderBytes);
    file.header_.SetRaw(SaveHeaderField::byteSum, file.byteSum_);
    bool ok = file.IsOpen();
    if (ok && file.Seek(0) != 0) ok = false;  // Seek returns the new position: 0 here
    uint32_t written = 0;
    if (ok && (!file.Write(file.header_.data(), kSaveHeaderBytes, &written) || written != kSaveHeaderBytes))
        ok = false;
    file.state_ = SaveFileState::Closed;
    const bool closed = file.Close() == 1;
    return ok && closed;
}

bool OpenSaveFile(CSaveDataFile& file, const char* name) {
    file.state_ = SaveFileState::Closed;
    file.ResetCounts();
    if (!name || !file.OpenRead(name, 1, kPathSave)) return false;
    // Read into a local header, so a refused file leaves file.header_ as it was.
    SaveHeader h{};
    uint32_t got = 0;
    file.Read(h.data(), kSaveHeaderBytes, &got);
    const uint64_t size = file.GetSize();
    const char* why = nullptr;
    if (got != kSaveHeaderBytes || !h.HasMagic()) why = "not a save file";
    else if (h.Version() != kSaveVersion) why = "another format version";
    else if (h.TotalLength() < kSaveHeaderBytes || h.TotalLength() != size) why = "length differs from the header";
    if (why) {
        GetErrLog().Write(FormatToString("save %s refused: %s\n", name, why).c_str());
        file.Close();
        return false;
    }
    file.header_ = h;
    // The position is now at the first block. The byte sum is known only after ReadBlock has gone
    // through the body, so comparing it with the header is left to the caller.
    file.state_ = SaveFileState::Reading;
    return true;
}

bool CloseSaveFile(CSaveDataFile& file) {
    file.state_ = SaveFileState::Closed;
    if (!file.IsOpen()) return false;
    return file.Close() == 1;
}

// Does not compare the total length, and takes any version when checkVersion is false. After true
// the caller has to close the file; ReadBlock refuses it in this state.
bool ReadSaveHeader(const char* name, CSaveDataFile& file, bool checkVersion) {
    file.state_ = SaveFileState::Closed;
    file.ResetCounts();
    if (!name || !file.OpenRead(name, 1, kPathSave)) return false;
    file.header_.bytes.fill(0);
    uint32_t got = 0;
    file.Read(file.header_.data(), kSaveHeaderBytes, &got);
    if (got == kSaveHeaderBytes && file.header_.HasMagic() &&
        (!checkVersion || file.header_.Version() == kSaveVersion)) {
        file.state_ = SaveFileState::HeaderOnly;
        return true;
    }
    file.Close();
    return false;
}
