/*
 * Keeps two equal-sized blocks of tactic records, an edited copy and an untouched snapshot, and
 * moves data between the edited copy, the edit file and the live tactics. Create has to run first:
 * on an empty manager the record getters give null, Load refuses and the apply calls do nothing.
 * Loading changes only the edited copy, byte for byte. The live tactics change only in the apply
 * calls, and there only through the table of edited fields with their ranges. For a new game the
 * whole chain runs once on a temporary manager.
 */
#include "editor/TacticsEdit.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "data/GameData.h"
#include "engine/Refusal.h"
#include "frame/text/FormatText.h"
#include "frame/system/Paths.h"

namespace TF = TacticsField;

namespace {

using zngl::Fail;

// One edited field and its range (a value below the range stores its lower end).
struct EditedField {
    const FieldSpec* field;
    int32_t lo, hi;
};
// A field that is not listed here never reaches the live record: tacticValues[9], for one, keeps
// the target's own value. The order of the entries has no effect, since each field is copied by
// itself.
const EditedField kEditedFields[] = {
    {&TF::commandCost, 0, 200},        {&TF::areaWidth, 0, 1000},         {&TF::areaHeight, 0, 1000},
    {&TF::baseEffectTime, 0, 500000},  {&TF::leadershipValue, -100, 100}, {&TF::tacticValues[0], -100, 100},
    {&TF::tacticValues[1], -100, 100}, {&TF::tacticValues[2], -127, 127}, {&TF::tacticValues[3], -127, 127},
    {&TF::tacticValues[6], -127, 127}, {&TF::tacticValues[4], -127, 127}, {&TF::tacticValues[5], 0, 100},
    {&TF::tacticValues[7], 0, 100},    {&TF::tacticValues[8], 0, 100},    {&TF::tacticValues[10], -100, 100},
};

}  // namespace

void CopyTacticEditFields(const uint8_t* from, uint8_t* to) {
    if (!from || !to) return;
    for (const EditedField& e : kEditedFields) {
        // The clamp works on the signed value: a commandCost of 250 becomes 200 and one of -3
        // becomes 0. The cast below keeps the bits of a negative number, so -100 is passed on as
        // 0xFFFFFF9C.
        const int32_t v = std::clamp(ReadField(from, *e.field), e.lo, e.hi);
        WriteFieldRaw(to, *e.field, static_cast<uint32_t>(v));
    }
}

bool CTacticsEditManager::Create(CGameData& db) {
    // Releasing first means that a failed allocation leaves the manager empty instead of holding
    // the records of an earlier call.
    Release();
    std::vector<uint8_t> edited, snapshot;
    try {
        // The zero fill stands for ids without a live tactic, so record id always begins at id *
        // 168 and the block is always 255 * 168 = 42840 bytes.
        snapshot.assign(static_cast<std::size_t>(kEditTacticCount) * kTacticRecordBytes, 0);
        edited.assign(snapshot.size(), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int32_t id = 0; id < kEditTacticCount; ++id)
        if (const CTactics* t = db.GetTacticsElement().GetTactics(static_cast<uint32_t>(id)))
            t->CopyTo(snapshot.data() + static_cast<std::size_t>(id) * kTacticRecordBytes);
    // The target already has its full size, so this copy needs no new memory and cannot throw
    // outside the try block.
    edited = snapshot;
    edited_ = std::move(edited);
    snapshot_ = std::move(snapshot);
    return true;
}

void CTacticsEditManager::Release() {
    // Pointers handed out by the two record getters must not be used after this.
    edited_ = {};
    snapshot_ = {};
}

uint8_t* CTacticsEditManager::GetEditTactics(int32_t id) {
    if (!IsCreated() || id < 0 || id >= kEditTacticCount) return nullptr;
    return edited_.data() + static_cast<std::size_t>(id) * kTacticRecordBytes;
}

const uint8_t* CTacticsEditManager::GetScenarioRecord(int32_t id) const {
    if (!IsCreated() || id < 0 || id >= kEditTacticCount) return nullptr;
    return snapshot_.data() + static_cast<std::size_t>(id) * kTacticRecordBytes;
}

// Both getters make the same checks, so a non-null edited record means that the snapshot record
// exists too.
void CTacticsEditManager::RestoreScenarioValues(int32_t id) {
    if (uint8_t* e = GetEditTactics(id)) std::memcpy(e, GetScenarioRecord(id), kTacticRecordBytes);
}

void CTacticsEditManager::ApplyToGame(CGameData& db, int32_t id) {
    CTactics* live = db.GetTacticsElement().GetTactics(static_cast<uint32_t>(id));
    const uint8_t* e = GetEditTactics(id);
    if (live && e) CopyTacticEditFields(e, live->Record());
}

void CTacticsEditManager::ApplyAllToGame(CGameData& db) {
    for (int32_t id = 0; IsCreated() && id < kEditTacticCount; ++id) ApplyToGame(db, id);
}

void CTacticsEditManager::Save(std::vector<uint8_t>& out) const { out.insert(out.end(), edited_.begin(), edited_.end()); }

bool CTacticsEditManager::Load(std::span<const uint8_t> block) {
    // Without the IsCreated test an empty block would match the empty table of an unbuilt manager
    // and count as loaded.
    if (!IsCreated() || block.size() != edited_.size()) return false;
    // Only the edited numbers ever reach the live tactics (clamped), so the
    // records are kept exactly as the file holds them.
    std::memcpy(edited_.data(), block.data(), block.size());
    return true;
}

bool ApplyEditTacticsImage(CTacticsEditManager& manager, std::span<const uint8_t> file, std::string* why) {
    // The size is checked before anything else, so the header test and the subspan below work on a
    // file of the full length.
    if (file.size() != kEditTacticsFileBytes)
        return Fail(why, FormatToString("%u bytes, %u expected", static_cast<uint32_t>(file.size()),
                                        kEditTacticsFileBytes));
    if (!MatchEditFileMagic(file, EditFileMagic::kEditTactics))
        return Fail(why, std::string("not a file of kind ") + EditFileMagic::kEditTactics);
    if (!manager.Load(file.subspan(kEditFileHeaderBytes))) return Fail(why, "no tactics edit table");
    return true;
}

int SaveEditTacticsData(const CTacticsEditManager& manager) {
    if (!manager.IsCreated()) return 0;
    std::vector<uint8_t> body;
    manager.Save(body);
    return WriteEditFile(kEditTacticsFileName, kPathEdit, EditFileMagic::kEditTactics, {body}) ? 1 : 0;
}

EditFileRead LoadEditTacticsDataFile(CTacticsEditManager& manager) {
    std::vector<uint8_t> bytes;
    const EditFileRead r =
        ReadEditFile(kEditTacticsFileName, kPathEdit, EditFileMagic::kEditTactics, kEditTacticsFileBytes, bytes);
    // Any result other than Ok is passed on unchanged, with the manager's records untouched.
    if (r != EditFileRead::Ok) return r;
    std::string why;
    if (!ApplyEditTacticsImage(manager, bytes, &why)) {
        LogEditFileRefusal(MakePath(kPathEdit, kEditTacticsFileName), why);
        return EditFileRead::Refused;
    }
    return EditFileRead::Ok;
}

int LoadEditTacticsData(CTacticsEditManager& manager) { return LoadEditTacticsDataFile(manager) == EditFileRead::Ok; }

int ApplyEditTacticsAtNewGame(CGameData& db) {
    CTacticsEditManager manager;
    if (!manager.Create(db)) return 0;
    const int loaded = LoadEditTacticsData(manager);
    // Without a loaded file the live tactics stay as the scenario set them, and the caller gets 0.
    if (loaded) manager.ApplyAllToGame(db);
    manager.Release();
    return loaded;
}
