// Fuzzes the readers of the user's files: the new-officer and officer edit
// files of this edition and the base edition, the new-item and tactics edit
// files, officer and item exchange files and the previous title's officer
// files. Input: a selector byte; for the three large files three offset bytes
// and a patch laid over a valid image (so the record checks are reached); for
// the others the whole file. Whatever a reader accepts must leave every
// record it wrote inside its ranges; a refusal must change nothing.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "editor/EditPersonData.h"
#include "editor/ExchangePersonPool.h"
#include "editor/ItemFiles.h"
#include "editor/OfficerFiles.h"
#include "editor/TacticsEdit.h"
#include "tools/fuzz/UserFileImages.h"

namespace {

struct State {
    std::unique_ptr<CGameData> db = std::make_unique<CGameData>();
    userfiles::Bytes make, baseMake, edit;
    CEditPersonElement table;
    CExchangePersonElement pool;
    CExchangeItemElement items;
    CTacticsEditManager tactics;
    State() {
        userfiles::PrepareUserRanges(*db);
        make = userfiles::MakeDataImage(*db);
        baseMake = userfiles::BaseMakeDataImage(*db);
        edit = userfiles::EditDataImage(*db);
        table.Build(*db);
        pool.Build();
        items.Build();
        tactics.Create(*db);
    }
};

State& Get() {
    static State s;
    return s;
}

uint64_t Hash(std::span<const uint8_t> b) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t c : b) h = (h ^ c) * 1099511628211ull;
    return h;
}

uint64_t UserTables(CGameData& db) {
    return Hash(db.GetPersonElement().Block()) ^ Hash(db.GetMakePersonElement().Block()) * 3 ^
           Hash(db.GetPersonBiographyElement().Block()) * 5 ^ Hash(db.GetItemElement().Block()) * 7 ^
           Hash(db.GetMakeItemElement().Block()) * 11 ^ Hash(db.GetItemBiographyElement().Block()) * 13;
}

userfiles::Bytes Patched(const userfiles::Bytes& image, const uint8_t* data, std::size_t size) {
    userfiles::Bytes out = image;
    if (size < 3) return out;
    const std::size_t at = (data[0] | (data[1] << 8) | (data[2] << 16)) % (image.size() + 1);
    const std::size_t n = size - 3;
    if (at + n > out.size()) out.resize(at + n);
    std::memcpy(out.data() + at, data + 3, n);
    return out;
}

void CheckOfficers(CGameData& db) {
    for (uint32_t id = 1000; id < 1300; ++id)
        if (!CheckPersonRecord(db.GetPersonElement().GetPerson(id)->Record(), nullptr)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    State& s = Get();
    CGameData& db = *s.db;
    userfiles::PrepareUserRanges(db);
    const uint8_t* rest = data + 1;
    const std::size_t n = size - 1;
    const std::span<const uint8_t> file(rest, n);
    const uint64_t before = UserTables(db);
    std::string why;
    bool ok = false;
    switch (data[0] % 9) {
        case 0: ok = ApplyMakeDataImage(db, Patched(s.make, rest, n), data[0] & 0x80, &why); break;
        case 1: ok = ApplyBaseMakeDataImage(db, Patched(s.baseMake, rest, n), &why); break;
        case 2: {
            ok = ApplyEditDataImage(s.table, Patched(s.edit, rest, n), &why);
            if (ok) ApplyAllEditData(db, s.table);
            break;
        }
        case 3: ok = ApplyBaseEditDataImage(s.table, file, &why); break;
        case 4: {
            ok = ApplyMakeItemDataImage(db, file, &why);
            for (uint32_t id = 250; ok && id < 300; ++id)
                if (!CheckItemRecord(db.GetItemElement().GetItem(id)->Record(), nullptr)) __builtin_trap();
            break;
        }
        case 5: {
            ok = ApplyEditTacticsImage(s.tactics, file, &why);
            if (ok) s.tactics.ApplyAllToGame(db);
            break;
        }
        case 6:
            if (n == 1340 && s.pool.ReadSlot(7, file.subspan(20), &why) &&
                !CheckPersonRecord(s.pool.GetRecord(7), nullptr))
                __builtin_trap();
            if (n == 1312 && s.pool.ReadBaseEditionSlot(8, file.subspan(20), &why) &&
                !CheckPersonRecord(s.pool.GetRecord(8), nullptr))
                __builtin_trap();
            return 0;
        case 7:
            if (n == 864 && s.pool.ReadPreviousTitleSlot(db, 9, file.subspan(4), &why) &&
                !CheckPersonRecord(s.pool.GetRecord(9), nullptr))
                __builtin_trap();
            return 0;
        default:
            if (n == 204 && s.items.ReadSlot(10, file.subspan(20), &why) &&
                !CheckItemRecord(s.items.GetRecord(10), nullptr))
                __builtin_trap();
            return 0;
    }
    if (!ok && UserTables(db) != before) __builtin_trap();
    if (ok) CheckOfficers(db);
    return 0;
}
