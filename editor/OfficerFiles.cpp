/*
 * Moves created officers and officer edits between the live tables and whole files. A read goes
 * through ReadAndApply, which loads the file and hands its image to an Apply function; that one
 * checks length and magic, cuts off the header and lets the table take the body. A write has the
 * table fill a body, which WriteEditFile stores under the magic. The int functions reduce the
 * outcome to 1 or 0, while those returning EditFileRead keep the kind of failure.
 */
#include "editor/OfficerFiles.h"

#include <array>
#include <vector>

#include "data/GameData.h"
#include "editor/EditPersonData.h"
#include "engine/Refusal.h"
#include "frame/text/FormatText.h"
#include "frame/system/Paths.h"
#include "rules/officers/OfficerRules.h"

namespace {

using zngl::Fail;

// Length and magic of a whole-file image; the body follows the header.
bool CheckImage(std::span<const uint8_t> file, uint32_t length, const char* magic, std::string* why) {
    // The length goes first: Body cuts off the header without a check of its own, so a shorter
    // image must not get that far. A longer file is refused too.
    if (file.size() != length)
        return Fail(why, FormatToString("%u bytes, %u expected", static_cast<uint32_t>(file.size()), length));
    if (!MatchEditFileMagic(file, magic)) return Fail(why, std::string("not a file of kind ") + magic);
    return true;
}

std::span<const uint8_t> Body(std::span<const uint8_t> file) { return file.subspan(kEditFileHeaderBytes); }

// Reads a file of the edit folders and hands its image to an apply step; a
// refusal by the step is logged like one of the file's.
template <class Apply>
EditFileRead ReadAndApply(const char* name, int kind, const char* magic, uint32_t length, Apply apply,
                          std::vector<uint8_t>* image = nullptr) {
    std::vector<uint8_t> bytes;
    const EditFileRead r = ReadEditFile(name, kind, magic, length, bytes);
    if (r != EditFileRead::Ok) return r;
    std::string why;
    if (!apply(std::span<const uint8_t>(bytes), &why)) {
        LogEditFileRefusal(MakePath(kind, name), why);
        return EditFileRead::Refused;
    }
    // Moved only after the step, whose span points into bytes. After a refusal or a failed read
    // the caller's image keeps its old content.
    if (image) *image = std::move(bytes);
    return EditFileRead::Ok;
}

}  // namespace

bool ApplyMakeDataImage(CGameData& db, std::span<const uint8_t> file, bool keepSpecial, std::string* why) {
    if (!CheckImage(file, kMakeDataFileBytes, EditFileMagic::kMake, why)) return false;
    return db.ReadCreatedOfficers(Body(file), keepSpecial, why);
}

bool ApplyBaseMakeDataImage(CGameData& db, std::span<const uint8_t> file, std::string* why) {
    // Both editions share name and magic, so the length tells them apart: 300 records of 264 bytes
    // instead of 292 make this image 8400 bytes shorter.
    if (!CheckImage(file, kBaseMakeDataFileBytes, EditFileMagic::kMake, why)) return false;
    if (!db.ReadOldCreatedOfficers(Body(file), why)) return false;
    // The converted officers draw their secret plans as new officers do.
    for (int32_t id = kFirstCreatedPerson; id <= kLastCreatedPerson; ++id) {
        // The abilities are read from the table, so the draw has to follow the conversion that
        // fills it.
        CPerson& p = *db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
        std::array<int32_t, 5> plans{};
        DrawCreatedOfficerHisaku(db, plans, p.Get(PersonField::war) + p.Get(PersonField::politics),
                                 p.Get(PersonField::leadership), p.Get(PersonField::intelligence));
        for (int i = 0; i < 5; ++i) p.Set(PersonField::hisaku, plans[static_cast<std::size_t>(i)], i);
    }
    return true;
}

bool ApplyEditDataImage(CEditPersonElement& table, std::span<const uint8_t> file, std::string* why) {
    if (!CheckImage(file, kEditDataFileBytes, EditFileMagic::kEdit, why)) return false;
    if (!table.Load(Body(file))) return Fail(why, "no edit table");
    return true;
}

bool ApplyBaseEditDataImage(CEditPersonElement& table, std::span<const uint8_t> file, std::string* why) {
    if (!CheckImage(file, kBaseEditDataFileBytes, EditFileMagic::kEdit, why)) return false;
    // Merged, not loaded: this body is 900 four-byte words (3620 less the 20 header bytes), not
    // 1300 edit records.
    if (!table.MergeBaseEditList(Body(file))) return Fail(why, "no edit table");
    return true;
}

int WriteMakeData(CGameData& db) {
    std::vector<uint8_t> body;
    db.WriteCreatedOfficers(body);
    return WriteEditFile(kMakeDataFileName, kPathEdit, EditFileMagic::kMake, {body}) ? 1 : 0;
}

int WriteMakeDataOver(CGameData& db, std::span<const uint8_t> onDisk) {
    std::vector<uint8_t> body;
    db.WriteCreatedOfficers(body);
    // The body is built either way; a match saves only the disk write. onDisk is the whole file
    // with its header, so the magic is compared as well.
    if (EditFileHolds(onDisk, EditFileMagic::kMake, {body})) return 1;
    return WriteEditFile(kMakeDataFileName, kPathEdit, EditFileMagic::kMake, {body}) ? 1 : 0;
}

EditFileRead ReadMakeDataFile(CGameData& db, bool keepSpecial, std::vector<uint8_t>* image) {
    return ReadAndApply(
        kMakeDataFileName, kPathEdit, EditFileMagic::kMake, kMakeDataFileBytes,
        [&](std::span<const uint8_t> f, std::string* why) { return ApplyMakeDataImage(db, f, keepSpecial, why); },
        image);
}

int ReadMakeData(CGameData& db, bool keepSpecial) { return ReadMakeDataFile(db, keepSpecial) == EditFileRead::Ok; }

EditFileRead ReadBaseMakeDataFile(CGameData& db) {
    return ReadAndApply(kMakeDataFileName, kPathBaseEdit, EditFileMagic::kMake, kBaseMakeDataFileBytes,
                        [&](std::span<const uint8_t> f, std::string* why) { return ApplyBaseMakeDataImage(db, f, why); });
}

int ReadBaseMakeData(CGameData& db) { return ReadBaseMakeDataFile(db) == EditFileRead::Ok; }

int WriteEditData(const CEditPersonElement& table) {
    // Returns before the file is touched, so a table that was never built cannot replace saved
    // edits.
    if (!table.IsBuilt()) return 0;
    std::vector<uint8_t> body;
    table.Save(body);
    return WriteEditFile(kEditDataFileName, kPathEdit, EditFileMagic::kEdit, {body}) ? 1 : 0;
}

int ReadEditData(CEditPersonElement& table) {
    return ReadAndApply(kEditDataFileName, kPathEdit, EditFileMagic::kEdit, kEditDataFileBytes,
                        [&](std::span<const uint8_t> f, std::string* why) {
                            return ApplyEditDataImage(table, f, why);
                        }) == EditFileRead::Ok;
}

int ReadBaseEditData(CEditPersonElement& table) {
    return ReadAndApply(kEditDataFileName, kPathBaseEdit, EditFileMagic::kEdit, kBaseEditDataFileBytes,
                        [&](std::span<const uint8_t> f, std::string* why) {
                            return ApplyBaseEditDataImage(table, f, why);
                        }) == EditFileRead::Ok;
}

// The base file is tried after any failure of the first read, a refused file included, not only a
// missing one.
int LoadEditData(CEditPersonElement& table) { return ReadEditData(table) || ReadBaseEditData(table) ? 1 : 0; }
