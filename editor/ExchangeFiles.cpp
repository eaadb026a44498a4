/*
 * Carries officers between the live tables, single files and the exchange pool. An export names
 * its file after the officer and writes the three parts straight from the tables, without going
 * through the pool. An import has two stages: a scan reads accepted files into consecutive pool
 * slots, and a later call copies one slot into a free new-officer slot and cuts its ties to the
 * other game. A counting scan stops at the file checks, so it can report more files than a filling
 * scan, which also checks the officer inside.
 */
#include "editor/ExchangeFiles.h"

#include <cstring>
#include <functional>
#include <vector>

#include "data/GameData.h"
#include "editor/EditFile.h"
#include "editor/ExchangePersonPool.h"
#include "editor/ScanFolder.h"
#include "engine/FileFind.h"
#include "frame/system/Paths.h"
#include "platform/TextCodec.h"

namespace PF = PersonField;

namespace {

// Counted in UTF-8 bytes, before "~n" and the extension are added.
constexpr std::size_t kMaxNameBytes = 200;

// Continuation bytes have the form 10xxxxxx: 0x81 & 0xC0 gives 0x80, while a lead byte such as
// 0xE5 gives 0xC0.
bool IsUtf8Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

std::string FullName(CPerson& p) {
    char buffer[64] = {};
    p.GetFullName(std::span<char>(buffer, sizeof buffer));
    return buffer;
}

}  // namespace

std::string MakeExportBaseName(const std::string& sjisName) {
    std::string utf8;
    if (!platform::TrySjisToUtf8(sjisName, utf8)) utf8 = platform::SjisToUtf8(sjisName);
    std::string out;
    for (unsigned char c : utf8) {
        // Tested on UTF-8, not on the Shift-JIS input, where the second byte of a character can be
        // 0x5C, the backslash. Bytes from 0x80 up pass unchanged, so multi-byte characters stay
        // whole.
        const bool bad = c < 0x20 || c == 0x7F || std::strchr("/\\:*?\"<>|", c) != nullptr;
        out.push_back(bad ? '_' : static_cast<char>(c));
    }
    std::size_t lead = 0;
    while (lead < out.size() && (out[lead] == '.' || out[lead] == ' ')) ++lead;
    out.erase(0, lead);
    if (out.size() > kMaxNameBytes) {
        // Steps back while the first byte to be dropped is a continuation byte, so no character is
        // split. With three-byte characters only, byte 200 is the last of the 67th character; n
        // falls to 198 and 66 characters remain.
        std::size_t n = kMaxNameBytes;
        while (n > 0 && IsUtf8Continuation(static_cast<unsigned char>(out[n]))) --n;
        out.resize(n);
    }
    // Reached by an empty name and by one made only of dots and blanks.
    if (out.empty()) out = "_";
    return out;
}

std::string MakeExportFileName(const std::string& baseName, int32_t number) {
    return number == -1 ? baseName + ".vxrqz" : baseName + "~" + std::to_string(number) + ".vxrqz";
}

bool ExportFileExists(int pathKind, const std::string& fileName) {
    const std::string folder = GetPathKindFolder(pathKind);
    // Without a folder nothing counts as taken, so ChooseExportFileName then returns the plain
    // name.
    if (folder.empty()) return false;
    // The names carry no wildcard (export names never hold '*' or '?'), so the
    // search matches the one name, ignoring letter case.
    if (fileName.find_first_of("*?") != std::string::npos) return false;
    zngl::CFileFind find;
    const bool found = find.FindFirst((folder + "\\" + fileName).c_str()) == 0 && !find.IsDirectory();
    find.Close();
    return found;
}

// With "name.vxrqz" and "name~0.vxrqz" present the result is "name~1.vxrqz". Counting restarts at
// 0 on each call, so a number freed by a deleted file is used again.
std::string ChooseExportFileName(int pathKind, const std::string& baseName) {
    if (!ExportFileExists(pathKind, MakeExportFileName(baseName, -1))) return MakeExportFileName(baseName, -1);
    for (int32_t n = 0;; ++n)
        if (!ExportFileExists(pathKind, MakeExportFileName(baseName, n))) return MakeExportFileName(baseName, n);
}

// The name is rebuilt from the officer's present name, so a file exported before he was renamed is
// not found.
int ExchangeFileExists(CGameData& db, int32_t number, int32_t officerId) {
    CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(officerId));
    if (!p) return 0;
    return ExportFileExists(kPathExchangePerson, MakeExportFileName(MakeExportBaseName(FullName(*p)), number)) ? 1 : 0;
}

int32_t ScanBaseExchangeFolder(CExchangePersonElement& pool, bool countOnly, int32_t firstSlot) {
    int32_t count = firstSlot;
    if (count >= kExchangeScanLimit) return count;
    // The limit shrinks by the slots already filled, which keeps both folders together within the
    // pool: from slot 4990 at most 10 files are taken.
    ScanUserFolder(kPathBaseExchange, "*.vxr", kExchangeScanLimit - count, [&](const std::string& path) {
        std::vector<uint8_t> bytes;
        if (ReadEditFilePath(path, EditFileMagic::kExchange, kBaseExchangeFileBytes, bytes) != EditFileRead::Ok)
            return false;
        if (!countOnly) {
            std::string why;
            if (!pool.ReadBaseEditionSlot(count, std::span<const uint8_t>(bytes).subspan(kEditFileHeaderBytes), &why)) {
                LogEditFileRefusal(path, why);
                return false;
            }
        }
        // Advances only for an accepted file, so the next file reuses the slot number of a refused
        // one.
        ++count;
        return true;
    });
    return count;
}

int32_t ScanExchangeFolder(CExchangePersonElement& pool, bool countOnly) {
    // Blanking also matters to the base edition's files, whose conversion starts from the record
    // already in the slot.
    if (!countOnly) pool.ResetAll();
    const int32_t count = ScanExchangeFilesInto(pool, kPathExchangePerson, EditFileMagic::kExchange,
                                                kExchangeFileBytes, kExchangeScanLimit, countOnly);
    return ScanBaseExchangeFolder(pool, countOnly, count);
}

int32_t ScanPreviousTitleFolder(CGameData& db, CExchangePersonElement& pool, bool countOnly) {
    if (!countOnly) pool.ResetAll();
    int32_t count = 0;
    ScanUserFolder(kPathPrevTitlePerson, "*.tlq", kExchangeScanLimit, [&](const std::string& path) {
        std::vector<uint8_t> bytes;
        // These files have no text header to match; the length and the leading word 1 identify
        // them.
        if (ReadEditFilePath(path, nullptr, kPreviousTitleFileBytes, bytes) != EditFileRead::Ok) return false;
        if (LoadWordLE(bytes.data()) != 1) {
            LogEditFileRefusal(path, "not an officer file of the previous title");
            return false;
        }
        if (!countOnly) {
            std::string why;
            if (!pool.ReadPreviousTitleSlot(db, count, std::span<const uint8_t>(bytes).subspan(4), &why)) {
                LogEditFileRefusal(path, why);
                return false;
            }
        }
        ++count;
        return true;
    });
    return count;
}

int WriteExchangePersonFile(CGameData& db, int32_t slot, std::string* fileName) {
    if (slot < 0 || slot >= kMakePersonUsedSlots) return 0;
    CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(kFirstCreatedPerson + slot));
    CMakePerson* mp = db.GetMakePersonElement().GetMakePerson(static_cast<uint32_t>(slot));
    CPersonBiography* bio = db.GetPersonBiographyElement().GetPersonBiography(static_cast<uint32_t>(slot));
    if (!p || !mp || !bio) return 0;
    const std::string name = ChooseExportFileName(kPathExchangePerson, MakeExportBaseName(FullName(*p)));
    // Set before the write, so the name is filled in even when the write fails.
    if (fileName) *fileName = name;
    const bool ok = WriteEditFile(name.c_str(), kPathExchangePerson, EditFileMagic::kExchange,
                                  {std::span<const uint8_t>(p->Record(), kExchangeRecordBytes),
                                   std::span<const uint8_t>(mp->Record(), 4),
                                   std::span<const uint8_t>(bio->Record(), kExchangeBiographyBytes)});
    return ok ? 1 : 0;
}

int ImportExchangePerson(CGameData& db, CExchangePersonElement& pool, int32_t poolSlot) {
    if (!pool.GetRecord(poolSlot)) return 0;
    CMakePerson* mp = db.GetMakePersonElement().FindFree();
    if (!mp) return 0;
    const int32_t id = kFirstCreatedPerson + mp->GetSlotId();
    CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
    if (!p) return 0;
    // Has to come first: it overwrites the whole record and word, and the lines below then clear
    // fields in the copy.
    pool.CopySlot(db, poolSlot, id, 0);
    // Nothing of another game's tables: kin, relations, place and the compatibility link go.
    for (const FieldSpec* f : {&PF::father, &PF::mother, &PF::swornGroup, &PF::district, &PF::location, &PF::house})
        p->Set(*f, -1);
    for (const FieldSpec* f : {&PF::spouses, &PF::liked, &PF::disliked})
        for (int i = 0; i < f->count; ++i) p->Set(*f, -1, i);
    p->Set(PF::bloodline, id);
    p->Set(PF::status, static_cast<int32_t>(PersonStatus::Dead));
    mp->SetRaw(MakeSlotField::link, 2047);
    return 1;
}
