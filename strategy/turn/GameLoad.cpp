/*
 * Turns a save name into a loaded game, or into a result that says why not. The hooks enter
 * through LoadChosenGame, which picks a name and hands it to LoadSavedGame; that checks the name,
 * runs the slot loader, translates its answer and only on success resets the leftover run-time
 * state and sets the session start. The chosen name and the last hook result live in two
 * file-level variables, so a direct LoadSavedGame call leaves both untouched.
 */
#include "strategy/turn/GameLoad.h"

#include "battle/driver/BattleDriver.h"
#include "data/files/SaveDataFile.h"
#include "frame/system/File.h"
#include "frame/GameFlow.h"
#include "frame/system/Log.h"
#include "frame/system/Paths.h"
#include "rules/core/SharedRandom.h"
#include "rules/sorting/SortKeys.h"
#include "startup/SaveSlots.h"
#include "strategy/AiWorkRecord.h"
#include "strategy/CityView.h"
#include "strategy/turn/StrategySession.h"
#include "strategy/turn/WarPhases.h"

namespace {

constexpr std::size_t kMaxSaveNameBytes = 255;
// The shared generator's state at program start.
constexpr uint32_t kSharedRandomStart = 1;

// Not cleared by a load, so a later reload takes the same name again until SetSaveToLoad changes
// it; empty means the newest slot is used.
std::string g_saveToLoad;
GameLoadResult g_lastResult = GameLoadResult::Ok;

// Why a save the loader refused to open was refused: the file is missing,
// does not start as a save, is of another version, or its length is wrong.
GameLoadResult ClassifyUnopenedSave(const std::string& name) {
    {
        // The inner scope ends the probe before the same file is opened again through
        // CSaveDataFile.
        CFile probe;
        if (!probe.OpenRead(name.c_str(), 1, kPathSave)) return GameLoadResult::Missing;
        probe.Close();
    }
    CSaveDataFile file;
    if (!ReadSaveHeader(name.c_str(), file, false)) return GameLoadResult::NotASave;
    const int32_t version = file.Header().Version();
    CloseSaveFile(file);
    // The order of the tests matters: the file exists and its header was read, so with a matching
    // version only the length is left as the reason for the refusal.
    return version != kSaveVersion ? GameLoadResult::WrongVersion : GameLoadResult::Damaged;
}

GameLoadResult FromSlotResult(LoadSaveResult r, const std::string& name) {
    switch (r) {
        case LoadSaveResult::Ok: return GameLoadResult::Ok;
        case LoadSaveResult::OpenFailed: return ClassifyUnopenedSave(name);
        case LoadSaveResult::Damaged: return GameLoadResult::Damaged;
        case LoadSaveResult::ScenarioFailed: return GameLoadResult::ScenarioFailed;
        case LoadSaveResult::Refused: return GameLoadResult::Refused;
    }
    // Reached only by a value outside the enumerators; it counts as a refusal, so it can't pass
    // for a loaded game.
    return GameLoadResult::Refused;
}

// The save the hooks load: the named one, else the newest slot.
GameLoadResult ChosenSave(std::string& name) {
    if (!g_saveToLoad.empty()) {
        name = g_saveToLoad;
        return GameLoadResult::Ok;
    }
    // The slots are listed before the table is read; a negative newest index means there is no
    // slot to take.
    ListSaveSlots();
    const SaveSlotTable& table = GetSaveSlotTable();
    if (table.newest < 0) return GameLoadResult::NoSave;
    name = table.slots[static_cast<std::size_t>(table.newest)].fileName;
    return GameLoadResult::Ok;
}

}  // namespace

bool IsSaveFileNameAllowed(std::string_view name) {
    if (name.empty() || name.size() > kMaxSaveNameBytes || name == "." || name == "..") return false;
    // Refuses two dots anywhere, so "a..b" fails as well, while "a.b" passes.
    if (name.find("..") != std::string_view::npos) return false;
    for (const char c : name) {
        // Without the cast, a byte such as 0xE9 would be -23 where char is signed and fall under
        // 0x20; as 233 it passes, so names with non-ASCII bytes are accepted.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

const char* DescribeGameLoadResult(GameLoadResult result) {
    switch (result) {
        case GameLoadResult::Ok: return "loaded";
        case GameLoadResult::BadName:
            return "not a file name inside the save folder (no folders, no \"..\", no absolute path)";
        case GameLoadResult::NoSave: return "the save folder holds no save";
        case GameLoadResult::Missing: return "no such save in the save folder";
        case GameLoadResult::NotASave: return "the file is not a save";
        case GameLoadResult::WrongVersion: return "the save was written by another version of the game";
        case GameLoadResult::Damaged: return "the save is damaged (its length or contents do not match its header)";
        case GameLoadResult::ScenarioFailed: return "the save's scenario could not be loaded";
        case GameLoadResult::Refused: return "the save holds records the game cannot take (see the log)";
    }
    return "refused";
}

void ForgetPreviousGame() {
    // Without a manager only the work record is skipped; the other resets still run.
    if (StrategyAiManager* manager = GetStrategyAiManager()) manager->WorkRecord() = AiWorkRecord{};
    ResetSortState();
    battle::GetWarBattleResults() = battle::WarBattleResults{};
    GetLastAfterBattleRecord() = AfterBattleRecord{};
    SetSharedRandomState(kSharedRandomStart);
    ClearFacilityWorkFlags();
}

GameLoadResult LoadSavedGame(std::string_view nameView) {
    const std::string name(nameView);
    // Starts as BadName so that a name failing the check never reaches the loader and still gets
    // its reason logged.
    GameLoadResult result = GameLoadResult::BadName;
    SaveHeader header{};
    if (IsSaveFileNameAllowed(name)) result = FromSlotResult(LoadGameFromSaveFile(name.c_str(), &header), name);
    if (result != GameLoadResult::Ok) {
        GetErrLog().Writef("load %s refused: %s\n", name.c_str(), DescribeGameLoadResult(result));
        return result;
    }
    // The save is in: nothing of the game before it may decide what follows.
    ForgetPreviousGame();
    SetSessionStart(SessionStartForSaveFlags(static_cast<uint32_t>(header.Get(SaveHeaderField::flags))));
    GetErrLog().Writef("loaded %s\n", name.c_str());
    return GameLoadResult::Ok;
}

void SetSaveToLoad(std::string_view name) { g_saveToLoad.assign(name); }
const std::string& GetSaveToLoad() { return g_saveToLoad; }
GameLoadResult GetLastGameLoadResult() { return g_lastResult; }

bool LoadChosenGame() {
    std::string name;
    g_lastResult = ChosenSave(name);
    // Logged here because LoadSavedGame, which logs its own refusals, is not reached without a
    // name.
    if (g_lastResult != GameLoadResult::Ok) {
        GetErrLog().Writef("load refused: %s\n", DescribeGameLoadResult(g_lastResult));
        return false;
    }
    g_lastResult = LoadSavedGame(name);
    return g_lastResult == GameLoadResult::Ok;
}

bool RestartFromChosenGame(int32_t value) {
    // A value outside the range returns before any load is tried, so g_lastResult keeps the
    // earlier outcome.
    if (value < 0 || value > 8) {
        GetErrLog().Writef("reload refused: restart value %d\n", value);
        return false;
    }
    return LoadChosenGame();
}

void InstallGameLoad() {
    // The table is changed in place through the reference, which leaves the other hooks as they
    // were.
    GameFlowHooks& hooks = GetGameFlowHooks();
    hooks.loadGame = &LoadChosenGame;
    hooks.restartFromLoad = &RestartFromChosenGame;
}
