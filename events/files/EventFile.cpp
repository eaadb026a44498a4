/*
 * Reads event files and scene script files and refuses those whose layout does not hold together.
 * ReadEventFile loads a whole event file into memory and hands it to ParseEventFile, which checks
 * the header, then walks each kind's area and packs the sound records together. CScriptFile keeps
 * a script file open with its unscrambled offset table, so a later load from the same file reads
 * only that script. CheckScriptTable and ExtractSceneScript apply the same layout rules to an
 * image already in memory.
 */
#include "events/files/EventFile.h"

#include <cstring>

#include "events/XorScramble.h"
#include "events/files/EventFileName.h"
#include "events/script/CommandLength.h"
#include "frame/system/File.h"
#include "frame/system/Log.h"

namespace {

// Does no bounds check: the caller must have shown that off + 4 lies within the span.
uint32_t Word(std::span<const uint8_t> b, std::size_t off) { return LoadScriptWord(b.data() + off); }

// For log lines only. An id without a name gives plain "E_", with no extension.
std::string FileLabel(uint32_t id, const char* ext) {
    std::string name;
    if (!BuildEventFileName(id, name)) return "E_";
    return name + "." + ext;
}

// The size is tested before the resize, so a huge file costs no allocation. An empty file succeeds
// without a read; ParseEventFile then refuses it as shorter than its header.
bool ReadWholeFile(CFile& f, std::vector<uint8_t>& bytes) {
    const uint64_t size = f.GetSize();
    if (size > 0x7FFFFFFFu) return false;
    bytes.resize(static_cast<std::size_t>(size));
    return size == 0 || f.Read(bytes.data(), static_cast<uint32_t>(size)) == 1;
}

// The structural check of one record of `len` bytes: three blocks after the
// header, each ending with a zero word inside the record.
bool CheckRecordBlocks(std::span<const uint8_t> record) {
    // The caller has already required 28 bytes, so this first offset is inside the record.
    std::size_t pos = kEventRecordHeaderBytes;
    for (int block = 0; block < 3; ++block) {
        const std::size_t n = MeasureScriptBlock(record.subspan(pos));
        if (n == 0) return false;
        pos += n;
    }
    // Bytes left after the third block do not matter here; they stay part of the record.
    return true;
}

}  // namespace

// Reads 16 bytes unchecked, so the caller must have them. The first word holds two fields:
// 0x00020007 gives lengthWords 7 (28 bytes) and flags 2.
EventRecordView ReadEventRecordHeader(const uint8_t* record) {
    EventRecordView v;
    const uint32_t w0 = LoadScriptWord(record);
    v.lengthWords = static_cast<uint16_t>(w0);
    v.flags = static_cast<uint16_t>(w0 >> 16);
    v.script = LoadScriptWord(record + 4);
    v.index = LoadScriptWord(record + 8);
    v.chapter = LoadScriptWord(record + 12);
    return v;
}

// Everything is collected in `staged` and moved to `out` at the end, so a refused file leaves
// `out` as it was. `reason` is written only on refusal.
bool ParseEventFile(std::span<const uint8_t> bytes, uint32_t id, EventFileContents& out, std::string& reason,
                    std::vector<std::string>* notes) {
    EventFileContents staged;
    // Must come first: the fixed reads below go up to the word at 116, which ends exactly at byte
    // 120.
    if (bytes.size() < kEventFileHeaderBytes) {
        reason = "shorter than its header";
        return false;
    }
    if (std::memcmp(bytes.data(), "SCEV", 4) != 0) {
        reason = "bad magic";
        return false;
    }
    if (Word(bytes, 8) != id) {
        reason = "id differs from its name";
        return false;
    }
    const uint32_t total = Word(bytes, 112);
    if (total != bytes.size()) {
        reason = "total length differs from the file size";
        return false;
    }
    staged.id = id;
    staged.highestIndex = Word(bytes, 16);
    staged.highestFlag = Word(bytes, 20);
    staged.highestChapter = Word(bytes, 24);
    if (staged.highestIndex > kEventHighestLimit || staged.highestFlag > kEventHighestLimit ||
        staged.highestChapter > kEventHighestLimit) {
        reason = "a highest number passes 65535";
        return false;
    }
    const uint32_t n = Word(bytes, 116);
    // Dividing the room instead of multiplying n avoids 32-bit overflow. A file of 140 bytes has
    // (140 - 120) / 4 = 5 places, so n may be at most 5.
    if (n > (total - kEventFileHeaderBytes) / 4) {
        reason = "proper index list passes the file";
        return false;
    }
    const uint32_t area = static_cast<uint32_t>(kEventFileHeaderBytes) + 4 * n;
    // The extra last entry holds the file's end, so kind k spans offsets[k] to offsets[k + 1] for
    // the last kind too.
    uint32_t offsets[kTriggerKindCount + 1];
    // Each kind has a pair of words: its record count at 28 + 8k and its offset at 32 + 8k. For
    // kind 2 these are 44 and 48.
    for (int k = 0; k < kTriggerKindCount; ++k) offsets[k] = Word(bytes, 32 + 8 * static_cast<std::size_t>(k));
    offsets[kTriggerKindCount] = total;
    if (offsets[0] != area) {
        reason = "kind 0 does not start after the proper index list";
        return false;
    }
    // With kind 0 pinned to the end of the index list, this puts every area between that list and
    // the file's end. Two equal offsets are an empty kind.
    for (int k = 0; k < kTriggerKindCount; ++k) {
        if (offsets[k + 1] < offsets[k] || offsets[k + 1] > total) {
            reason = "kind offsets decrease or pass the file";
            return false;
        }
    }
    staged.properIndices.resize(n);
    for (uint32_t i = 0; i < n; ++i) staged.properIndices[i] = Word(bytes, kEventFileHeaderBytes + 4 * i);

    for (int k = 0; k < kTriggerKindCount; ++k) {
        const uint32_t claimed = Word(bytes, 28 + 8 * static_cast<std::size_t>(k));
        std::size_t pos = offsets[k];
        const std::size_t end = offsets[k + 1];
        // Stops at the claimed count or at the area's end, whichever comes first. An area that
        // ends early is not counted as a drop, and bytes after the claimed records are ignored.
        for (uint32_t e = 0; e < claimed && pos < end; ++e) {
            if (end - pos < 4) {
                ++staged.droppedRecords;
                if (notes) notes->push_back("kind " + std::to_string(k) + ": record header passes its area");
                break;
            }
            // The length is the low 16 bits of the first word, counted in words; the high half
            // holds flags and must be cut off.
            const std::size_t len = static_cast<std::size_t>(static_cast<uint16_t>(Word(bytes, pos))) * 4;
            // 28 bytes is the 16-byte header plus three blocks of at least one end word each.
            if (len < 28 || len > end - pos) {
                ++staged.droppedRecords;
                if (notes) notes->push_back("kind " + std::to_string(k) + ": record shorter than 7 words or past its area");
                break;  // its length cannot be trusted to find the next record
            }
            const std::span<const uint8_t> record = bytes.subspan(pos, len);
            if (CheckRecordBlocks(record)) {
                // Records are appended without gaps or an index, so a reader has to step through
                // them by their own lengths.
                staged.records[k].insert(staged.records[k].end(), record.begin(), record.end());
                ++staged.counts[k];
            } else {
                ++staged.droppedRecords;
                if (notes) notes->push_back("kind " + std::to_string(k) + ": a block has no end word inside the record");
            }
            // Also reached after a record with a bad block: its length was in range, so the next
            // record can still be found.
            pos += len;
        }
    }
    out = std::move(staged);
    return true;
}

// An id without a name or a file that does not open gives false without a log line; a failed read
// or a refused file is logged.
bool ReadEventFile(uint32_t id, EventFileContents& out) {
    std::string path;
    if (!BuildEventFilePath(id, "SEH", path)) return false;
    CFile f;
    if (!f.OpenRead(path.c_str(), 1, EventFilePathKind(id))) return false;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(f, bytes)) {
        GetErrLog().Writef("event file %s: read failed\n", FileLabel(id, "SEH").c_str());
        return false;
    }
    f.Close();
    std::string reason;
    std::vector<std::string> notes;
    if (!ParseEventFile(bytes, id, out, reason, &notes)) {
        GetErrLog().Writef("event file %s refused: %s\n", FileLabel(id, "SEH").c_str(), reason.c_str());
        return false;
    }
    for (const std::string& note : notes)
        GetErrLog().Writef("event file %s: record dropped (%s)\n", FileLabel(id, "SEH").c_str(), note.c_str());
    return true;
}

// --- script files -----------------------------------------------------------

bool CheckScriptTable(std::span<const uint8_t> bytes, uint32_t fileId, std::vector<uint32_t>& table,
                      std::string& reason) {
    if (bytes.size() < 16) {
        reason = "shorter than its header";
        return false;
    }
    // 64 bits keep m + 1 from wrapping to 0 when the stored count is 0xFFFFFFFF. The table has one
    // entry more than there are scripts, so script i runs from t[i] to t[i + 1].
    const uint64_t m = Word(bytes, 12);
    if (m + 1 > (bytes.size() - 16) / 4) {
        reason = "script count passes the file";
        return false;
    }
    // Works on a copy because the unscrambling is done in place and the image is read-only. The
    // table's key is the file id alone.
    std::vector<uint8_t> raw(bytes.begin() + 16, bytes.begin() + 16 + static_cast<std::ptrdiff_t>(4 * (m + 1)));
    XorScrambleBuffer(raw.size(), raw.data(), fileId);
    std::vector<uint32_t> t(static_cast<std::size_t>(m + 1));
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = LoadScriptWord(raw.data() + 4 * i);
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] > bytes.size() || (i > 0 && t[i] < t[i - 1])) {
            reason = "script offsets decrease or pass the file";
            return false;
        }
    }
    table = std::move(t);
    return true;
}

bool ExtractSceneScript(std::span<const uint8_t> bytes, uint32_t fileId, uint32_t number, std::vector<uint8_t>& out) {
    std::vector<uint32_t> table;
    std::string reason;
    if (!CheckScriptTable(bytes, fileId, table, reason)) return false;
    // Written with 1ull so that number 0xFFFFFFFF does not wrap to 0 and pass. With three scripts
    // the table has 4 entries, and numbers 0 to 2 are accepted.
    if (number + 1ull >= table.size()) return false;
    const uint32_t begin = table[number], end = table[number + 1];
    out.assign(bytes.begin() + begin, bytes.begin() + end);
    // Each script has its own key, the file id plus its number. The end word is added afterwards
    // so that it stays zero.
    XorScrambleBuffer(out.size(), out.data(), fileId + number);
    out.insert(out.end(), 4, 0);
    return true;
}

// Constructor and destructor are defined here because the header only declares CFile, and
// unique_ptr needs the complete type to delete it.
CScriptFile::CScriptFile() : file_(std::make_unique<CFile>()) {}
CScriptFile::~CScriptFile() = default;

bool CScriptFile::IsOpen() const { return file_->IsOpen(); }

// Resetting openId_ makes the next LoadSceneScript read the table again. Spans taken from Script()
// earlier must not be used after this. tableReads_ keeps counting across closes.
void CScriptFile::Close() {
    if (file_->IsOpen()) file_->Close();
    table_.clear();
    table_.shrink_to_fit();
    script_.clear();
    script_.shrink_to_fit();
    openId_ = 0xFFFFFFFFu;
    fileSize_ = 0;
}

// Reads only the header and the table and leaves the file open for LoadSceneScript. openId_ is set
// last, so it names a file only once its table has passed every check.
bool CScriptFile::OpenTable(uint32_t fileId) {
    Close();
    std::string path;
    if (!BuildEventFilePath(fileId, "SES", path)) return false;
    if (!file_->OpenRead(path.c_str(), 1, EventFilePathKind(fileId))) return false;
    fileSize_ = file_->GetSize();
    uint8_t header[16];
    std::string reason;
    bool ok = fileSize_ >= 16 && file_->Read(header, 16) == 1;
    uint64_t m = ok ? LoadScriptWord(header + 12) : 0;
    if (ok && m + 1 > (fileSize_ - 16) / 4) {
        reason = "script count passes the file";
        ok = false;
    }
    std::vector<uint8_t> raw;
    if (ok) {
        raw.resize(static_cast<std::size_t>(4 * (m + 1)));
        ok = file_->Read(raw.data(), static_cast<uint32_t>(raw.size())) == 1;
    }
    if (ok) {
        XorScrambleBuffer(raw.size(), raw.data(), fileId);
        table_.resize(static_cast<std::size_t>(m + 1));
        for (std::size_t i = 0; i < table_.size(); ++i) {
            table_[i] = LoadScriptWord(raw.data() + 4 * i);
            if (table_[i] > fileSize_ || (i > 0 && table_[i] < table_[i - 1])) {
                reason = "script offsets decrease or pass the file";
                ok = false;
                break;
            }
        }
    }
    if (!ok) {
        GetErrLog().Writef("script file %s refused: %s\n", FileLabel(fileId, "SES").c_str(),
                           reason.empty() ? "read failed" : reason.c_str());
        // Drops a table that may be partly filled, along with the open file.
        Close();
        return false;
    }
    ++tableReads_;
    openId_ = fileId;
    return true;
}

bool CScriptFile::LoadSceneScript(uint32_t fileId, uint32_t number) {
    // The open file and its table are reused when the id is the same; any other id replaces them.
    if (openId_ != fileId || !file_->IsOpen()) {
        if (!OpenTable(fileId)) return false;
    }
    if (number + 1ull >= table_.size()) return false;
    const uint32_t begin = table_[number], size = table_[number + 1] - table_[number];
    // The buffer starts as zeros and only `size` bytes are read and unscrambled, so the last four
    // remain the end word. A 24-byte script gives 28 bytes; an empty one gives just the zero word.
    script_.assign(static_cast<std::size_t>(size) + 4, 0);
    if (size > 0) {
        if (file_->Seek(begin, 0) != begin && begin != 0) return false;
        if (file_->Read(script_.data(), size) != 1) return false;
        XorScrambleBuffer(size, script_.data(), fileId + number);
    }
    return true;
}
