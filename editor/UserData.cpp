#include "editor/UserData.h"

#include <vector>

#include "data/GameData.h"
#include "editor/EditPersonData.h"
#include "editor/ItemFiles.h"
#include "editor/OfficerFiles.h"
#include "editor/TacticsEdit.h"
#include "frame/Game.h"
#include "frame/GameFlow.h"
#include "frame/system/Log.h"
#include "frame/text/SjisTexts.h"
#include "ui/MessageService.h"

namespace {

// The new-officer file, or the base edition's when this edition has none. A
// taken-over file is written back at once as this edition's. At start-up the
// file is brought in line with the tables read from it; one that already
// matches them byte for byte is left alone (no rewrite and sync every start).
void ReadNewOfficers(CGameData& db, bool keepSpecial, bool writeWhenMissing) {
    std::vector<uint8_t> image;
    const EditFileRead own = ReadMakeDataFile(db, keepSpecial, &image);
    if (own == EditFileRead::Refused) return;  // the user's file stays untouched
    if (own == EditFileRead::Ok) {
        if (writeWhenMissing) WriteMakeDataOver(db, image);
        return;
    }
    if (ReadBaseMakeDataFile(db) == EditFileRead::Ok) {
        GetErrLog().Write("the base edition's new officers were taken over\n");
        ShowMessage(SJ("『Vexor』の新武将データを読み込みました"), 1, 0);
        WriteMakeData(db);
        return;
    }
    if (writeWhenMissing) WriteMakeData(db);
}

}  // namespace

UserDataOptions UserDataOptionsFromSettings() {
    UserDataOptions o;
    o.enabled = true;
    o.editReflection = EditDataOption();
    o.newItems = GetNewItemOption();
    return o;
}

void StartUpUserData(CGameData& db) { ReadNewOfficers(db, true, true); }

int ApplySavedOfficerEdits(CGameData& db) {
    CEditPersonElement table;
    if (!table.Build(db)) return 0;
    const int loaded = LoadEditData(table);
    if (loaded) ApplyAllEditData(db, table);
    table.Release();
    return loaded;
}

void PrepareUserOfficersForNewGame(CGameData& db, const UserDataOptions& options) {
    if (!options.enabled) return;
    ReadNewOfficers(db, false, false);
    if (options.editReflection == 0 || options.editReflection == 1) ApplySavedOfficerEdits(db);
}

void PrepareUserDataForNewGame(CGameData& db, const UserDataOptions& options) {
    if (!options.enabled) return;
    if (options.editReflection == 0 || options.editReflection == 2) ApplyEditTacticsAtNewGame(db);
    if (options.newItems == 0) PrepareCreatedItemsForNewGame(db);
}

void InstallUserDataHooks() { GetGameFlowHooks().userDataAtStartUp = [] { StartUpUserData(GetGameData()); }; }
