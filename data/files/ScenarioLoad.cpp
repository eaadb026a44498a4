/*
 * Loads a scenario file into the game database in stages. LoadScenarioData first checks the header
 * and the section sizes, then reads the sections into a staged database, runs the record check on
 * it, and only then lets the real database adopt it. LoadScenarioFile wraps this with opening and
 * closing the file. LoadScenarioWithBase loads scenario 0 first and lays scenario n over it, then
 * resets the derived game data.
 */
#include "data/files/ScenarioLoad.h"

#include <array>
#include <memory>

#include "data/GameData.h"
#include "data/GameDataHooks.h"
#include "data/files/RecordCheck.h"
#include "data/files/ScenarioFile.h"
#include "frame/text/FormatText.h"
#include "frame/system/Log.h"
#include "frame/text/SjisTexts.h"
#include "ui/MessageService.h"

namespace {

// The database's own blocks must come whole.
bool CheckExactSection(const CScenarioFile& file, uint16_t id, uint32_t bytes) {
    // An absent section passes here. For the header that is caught by the read that follows;
    // without a progress section the staged progress block stays as adopted.
    if (FindScenarioSection(file, id) < 0) return true;
    const uint32_t size = GetScenarioSectionSize(file, id);
    if (size == bytes) return true;
    GetErrLog().Write(FormatToString("scenario section %u: %u bytes refused: expected %u\n", id, size, bytes).c_str());
    return false;
}

}  // namespace

int LoadScenarioData(CGameData& data, int32_t n, CScenarioFile& file) {
    std::array<uint8_t, kScenarioHeaderBytes> header{};
    if (!CheckExactSection(file, Section::Header, kScenarioHeaderBytes) ||
        !ReadScenarioSection(file, Section::Header, header)) {
        GetErrLog().Write(FormatToString("scenario %d: header section missing or unreadable\n", n).c_str());
        return 0;
    }
    // Guards against a file stored under another scenario's number. Of the refusals here, this one
    // also shows the player a message.
    if (ReadField(header.data(), ScenarioHeaderField::scenarioNumber) != n) {
        GetErrLog().Write(FormatToString("scenario %d: the header names scenario %d\n", n,
                                         ReadField(header.data(), ScenarioHeaderField::scenarioNumber))
                              .c_str());
        ShowMessage(SJ("無効なシナリオデータのため\n読み込めません"), 1, 0);
        return 0;
    }

    // Check every section before anything is copied.
    bool ok = CheckExactSection(file, Section::Progress, kProgressRecordBytes);
    const int sections = static_cast<int>(file.EntryCount()) - 1;
    for (int k = 0; k < sections; ++k) {
        const int32_t id = GetScenarioSectionId(file, k);
        // Collections are looked up by 16-bit id. Without this test the cast would turn id 65541
        // into 5 and pick the wrong collection.
        if (id < 0 || id > 0xFFFF) continue;
        // CheckScenario stands before `&& ok`, so each collection is still checked after one has
        // failed.
        if (CElement* e = data.FindCollectionBySection(static_cast<uint16_t>(id)))
            ok = e->CheckScenario(file) && ok;
    }
    if (!ok) {
        GetErrLog().Write(FormatToString("scenario %d refused\n", n).c_str());
        return 0;
    }

    // The sections go into a copy of the database, which is checked whole
    // (ids, links, ranges) before the database takes it over: a file that
    // fails anywhere leaves the database as it was.
    std::unique_ptr<CGameData> staged = std::make_unique<CGameData>();
    // Starting from the current contents matters: what the file has no section for keeps its
    // value, which lets scenario n build on scenario 0.
    staged->AdoptLoadedGame(data);
    std::copy(header.begin(), header.end(), staged->ScenarioHeader().begin());
    for (int k = 0; k < sections; ++k) {
        const int32_t id = GetScenarioSectionId(file, k);
        // The progress record is a plain block read directly into the staged copy, not through a
        // collection's LoadScenario.
        if (id == Section::Progress) {
            if (!ReadScenarioSection(file, Section::Progress, staged->ProgressBlock())) {
                GetErrLog().Write(FormatToString("scenario %d: the progress section could not be read\n", n).c_str());
                return 0;
            }
            continue;
        }
        if (id < 0 || id > 0xFFFF) continue;
        // A section whose id belongs to no collection is skipped and does not fail the load.
        CElement* e = staged->FindCollectionBySection(static_cast<uint16_t>(id));
        if (e && !e->LoadScenario(file)) return 0;
    }
    RecordFault fault;
    if (!CheckDatabaseRecords(*staged, &fault)) {
        GetErrLog().Write(
            FormatToString("scenario %d refused: the record check found %s\n", n, fault.Text().c_str()).c_str());
        return 0;
    }
    // The first write to data; each return above leaves it untouched.
    data.AdoptLoadedGame(*staged);
    return 1;
}

int LoadScenarioFile(CGameData& data, int32_t n) {
    CScenarioFile file;
    if (!ReadScenarioFile(file, n)) {
        file.Close();
        return 0;
    }
    const int result = LoadScenarioData(data, n, file);
    file.Close();
    return result;
}

int LoadScenarioFile(int32_t n) { return LoadScenarioFile(GetGameData(), n); }

// With n of 0 or less only the base is loaded. When scenario n fails, data already holds scenario
// 0, and neither the reset nor the hook has run.
int LoadScenarioWithBase(CGameData& data, int32_t n) {
    int result = LoadScenarioFile(data, 0);
    if (!result) {
        GetErrLog().Write(FormatToString("failed to load scenario %d\n", 0).c_str());
        return 0;
    }
    if (n >= 1) {
        result = LoadScenarioFile(data, n);
        if (!result) {
            GetErrLog().Write(FormatToString("failed to load scenario %d\n", n).c_str());
            return 0;
        }
    }
    // Done once, after both layers are in, so the hook works on the final records. The hook is
    // optional.
    data.ResetGameData();
    if (GameDataHookFn refresh = GetGameDataHook(GameDataHook::RefreshCityLinks)) refresh(data);
    return result;
}
