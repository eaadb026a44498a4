/*
 * Runs the events that belong to a trigger. TriggerEvents leads through RunTrigger, which admits
 * one walk at a time, to RunTriggerKindEvents, which steps through the loaded records of the
 * trigger's kind and gives each to PlayEvent. PlayEvent tests whether the event may run, plays its
 * scene script and then applies its effect block. All script players of a walk share state_ and
 * results_, so the places where these are reset matter. The tables come from LoadEvents, which
 * InstallEventSystem hooks into the game data reset.
 */
#include "events/flow/EventManager.h"

#include <array>

#include "data/records/CityTech.h"
#include "data/Field.h"
#include "data/GameData.h"
#include "data/GameDataHooks.h"
#include "data/GameProgress.h"
#include "events/script/CommandLength.h"
#include "events/script/EventScene.h"
#include "events/script/ScriptPlayer.h"
#include "events/script/ScriptText.h"
#include "frame/Game.h"
#include "frame/system/Log.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedRandom.h"
#include "sound/SoundService.h"

namespace {

constexpr int32_t kTalentPromotionEvent = 72;
constexpr int kEventFlagCount = EventSaveField::kFlagCount;

// Used while no scene is set, so Scene() always has an object to return.
CNullEventScene g_nullScene;

}  // namespace

// Without event save data every flag reads as 0, the same as an event not yet played.
int32_t GetEventFlag(CGameData& db, int32_t index) {
    CEventSaveData* e = db.GetEventSaveDataElement().GetEventSaveData();
    return e ? e->Get(EventSaveField::flags, index) : 0;
}
// The write is silently lost when there is no event save data.
void SetEventFlag(CGameData& db, int32_t index, int32_t value) {
    CEventSaveData* e = db.GetEventSaveDataElement().GetEventSaveData();
    if (e) e->Set(EventSaveField::flags, value, index);
}
int32_t GetEventCounter(CGameData& db, int32_t index) {
    CEventSaveData* e = db.GetEventSaveDataElement().GetEventSaveData();
    return e ? e->Get(EventSaveField::counters, index) : 0;
}

CEventManager::CEventManager() = default;
CEventManager::~CEventManager() = default;

IEventScene& CEventManager::Scene() { return scene_ ? *scene_ : g_nullScene; }
// Hands back the previous scene instead of deleting it, so a caller can put it back later. Passing
// null selects the null scene.
IEventScene* CEventManager::SetScene(IEventScene* scene) {
    IEventScene* old = scene_;
    scene_ = scene;
    return old;
}

// The script file is closed first so that no offset table kept from the earlier load is used with
// the new tables.
void CEventManager::LoadEvents(int32_t selector, int32_t scenario) {
    scriptFile_.Close();
    data_.LoadEventData(selector, scenario);
    loaded_ = true;
}

void CEventManager::UnloadEvents() {
    if (!loaded_) return;
    scriptFile_.Close();
    data_.ClearEventTables();
    loaded_ = false;
}

// Only sets a mark and allocates nothing. False means it was already reserved, so reserve and
// release have to alternate.
bool CEventManager::ReserveEventWorkMemory() {
    if (workMemory_) return false;
    workMemory_ = true;
    return true;
}
bool CEventManager::ReleaseEventWorkMemory() {
    if (!workMemory_) return false;
    workMemory_ = false;
    return true;
}

int CEventManager::TriggerEvents(CGameData& db, const TriggerRecord& record) { return RunTrigger(db, record); }

// A trigger raised from inside a playing event is dropped, not queued: a second walk would
// overwrite the state_, results and script file that the first is still using.
int CEventManager::RunTrigger(CGameData& db, const TriggerRecord& record) {
    if (GetGameState() != 0) return 0;
    if (walking_) {
        GetErrLog().Writef("event manager: trigger kind %d raised while a walk plays is refused\n", record.Kind());
        return 0;
    }
    walking_ = true;
    // Clears the mark on every way out of the function, exceptions included; otherwise all later
    // triggers would be refused.
    struct WalkEnd {
        bool& walking;
        ~WalkEnd() { walking = false; }
    } end{walking_};
    state_.textShown = 0;
    state_.word21 = 0;
    state_.flags = 0;
    return RunTriggerKindEvents(db, record);
}

int CEventManager::RunTriggerKindEvents(CGameData& db, const TriggerRecord& record) {
    IEventScene& scene = Scene();
    scene.BeginScene();
    // Volumes and music are noted before any script can change them and are used again at the end
    // of the walk.
    std::array<int32_t, 4> volumes{};
    for (int c = 0; c < 4; ++c) volumes[static_cast<std::size_t>(c)] = scene.GetChannelVolume(kFirstEventChannel + c);
    const int savedMusic = GetBgm();
    scene.CreateLayers();
    // The reset comes before the volumes and trigger are stored so that it cannot wipe them, and
    // LoadTriggerVariables follows because it gets the trigger through state_.
    ResetScriptState(state_);
    state_.baseVolumes = volumes;
    state_.trigger = record;
    LoadTriggerVariables(state_);
    // The shared generator's draws in this walk depend only on the saved game and the trigger.
    SetSharedRandomState(SeededRandomSeed(db.GetProgress(ProgressField::gameSalt), db.GetProgress(ProgressField::monthCounter),
                                          record.w[0], record.w[1], record.w[4], record.w[14]));
    const int kind = record.Kind();
    bool anyPlayed = false;
    if (kind >= 0 && kind < kTriggerKindCount) {
        const EventTriggerList& list = data_.TriggerList(kind);
        std::size_t pos = 0;
        // The records have no index, so pos moves by each record's own length while j picks the
        // matching entry in fileIds. The walk also ends once the game state is no longer 0.
        for (uint32_t j = 0; j < list.Count() && GetGameState() == 0; ++j) {
            // pos never passes the end, thanks to the length check below, so this subtraction
            // cannot wrap.
            if (list.records.size() - pos < kEventRecordHeaderBytes) break;
            const std::size_t len = static_cast<std::size_t>(ReadEventRecordHeader(list.records.data() + pos).lengthWords) * 4;
            if (len < kEventRecordHeaderBytes || len > list.records.size() - pos) break;
            ClearLocalVariables(state_);
            scene.BeginEvent();
            if (PlayEvent(db, std::span<const uint8_t>(list.records).subspan(pos, len), list.fileIds[j], anyPlayed)) anyPlayed = true;
            pos += len;
        }
    }
    if (anyPlayed) scene.CloseLayers(2);
    // The offset table is therefore reused between events of one walk but not between walks.
    scriptFile_.Close();
    scene.EndScene(anyPlayed);
    // Kinds 0 to 2 end with the music stopped; the others resume what was playing before, unless
    // that was -1.
    if (kind >= 0 && kind <= 2) StopBgm(2000);
    else if (savedMusic != -1) PlayBgm(savedMusic);
    scene.DestroyLayers();
    for (int c = 0; c < 4; ++c) scene.SetChannelVolume(kFirstEventChannel + c, volumes[static_cast<std::size_t>(c)]);
    if (state_.trigger.Kind() == 0) scene.StopScreenEffect(2, 2000);
    return anyPlayed ? 1 : 0;
}

// Returns 1 once the event's scene has played, even if its effect block is then skipped. The tests
// that need no script come first, so a barred event never reaches its condition block.
int CEventManager::PlayEvent(CGameData& db, std::span<const uint8_t> record, uint32_t fileId, bool playedBefore) {
    const EventRecordView h = ReadEventRecordHeader(record.data());
    // An event without an index skips the ownership, flag and chapter tests, so nothing here stops
    // it from running again on a later trigger.
    if (h.index != kNoEventIndex) {
        const std::vector<int32_t>& proper = data_.ProperFileTable();
        // When several files carry the same index, only the file named in the proper table may
        // play it.
        if (h.index >= proper.size() || proper[h.index] != static_cast<int32_t>(fileId)) return 0;
        // An index beyond the flag array has no flag to read and is not held back here.
        if (h.index < kEventFlagCount && GetEventFlag(db, static_cast<int32_t>(h.index)) != 0) return 0;
        if (h.chapter != 0 && (h.chapter >= data_.ChapterCount() || data_.ChapterState(h.chapter) == 2)) return 0;
    }
    // An exclusive event runs only if nothing before it in this walk has played.
    if (playedBefore && (h.flags & 2u)) return 0;
    const int kind = state_.trigger.Kind();
    if (kind == 1 || kind == 7 || kind < 0 || kind > 9) return 0;

    ScriptEnv env{db, state_, Scene(), results_};
    // Reset once per event, not per block, so condition, scene, alternative and effect share one
    // count.
    state_.commandsRun = 0;
    state_.guards = 0;
    // An earlier event's end-event or abort bits never carry over to this one.
    state_.flags = 0;
    const std::span<const uint8_t> blocks = record.subspan(kEventRecordHeaderBytes);
    CEventScriptPlayer condition(env, 2);
    // With measure set, the condition run also reports its block's length in `measured`, which is
    // where the alternative block begins.
    condition.measure = 1;
    // A condition block stopped by the command limit is not met.
    if (RunScriptCondition(condition, blocks) == 0 || RanAway()) return 0;
    // Checked before the subspan, which is undefined for an offset past the end.
    if (condition.measured > blocks.size()) return 0;
    const std::span<const uint8_t> alternative = blocks.subspan(condition.measured);
    // Where the effect block starts: a structural walk over the alternative
    // block (a dry run would still perform its stores and assignments).
    const std::size_t alternativeLength = MeasureScriptBlock(alternative);
    if (alternativeLength == 0) return 0;
    // If the condition takes 20 bytes and the alternative 12, the effect starts 32 bytes into the
    // blocks, or 48 into the record.
    const std::span<const uint8_t> effect = alternative.subspan(alternativeLength);

    IEventScene& scene = Scene();
    // Event 72 plays without this screen effect; for the others, both exits below must stop it
    // again.
    const bool fade = h.index != static_cast<uint32_t>(kTalentPromotionEvent);
    if (fade) scene.StartScreenEffect(3, 500, 255);
    // A scene stopped by the command limit ends its event: no flag, no
    // alternative or effect block.
    if (!PlayEventScene(db, fileId, h.script) || RanAway()) {
        if (fade) scene.StopScreenEffect(3, 500);
        scene.CloseLayers(1);
        return 0;
    }
    // Set as soon as the scene is done, so the event counts as played whatever the later blocks
    // do. Events with the repeatable bit never get the flag.
    if (h.index != kNoEventIndex && !(h.flags & 1u)) SetEventFlag(db, static_cast<int32_t>(h.index), 1);
    // The end-event command stops the scene through the abort bit; both bits
    // are cleared before the alternative block, which would otherwise stop
    // after its first command.
    const bool endedEarly = (state_.flags & kScriptEndEvent) != 0;
    state_.flags = 0;
    // The alternative block runs only if the scene was ended by the end-event command.
    if (endedEarly) {
        CEventScriptPlayer alt(env, 0);
        RunScript(alt, alternative);
    }
    // Drops lines left by the scene or the alternative block, so the results shown come from the
    // effect block alone.
    ClearResultLines();
    // An abort raised in the alternative block must not stop the effect block too.
    state_.flags &= static_cast<uint8_t>(~kScriptAbort);
    if (!RanAway()) {
        CEventScriptPlayer eff(env, 0);
        eff.routing = 1;
        RunScript(eff, effect);
    }
    if (results_.Count() > 0 && !IsEventSpectatorMode(db)) {
        scene.CloseLayers(0);
        std::vector<std::string> lines;
        for (int i = 0; i < results_.Count(); ++i) lines.push_back(results_.Line(i));
        scene.ShowResults(EventTitle(db, h.index), lines);
        ClearResultLines();
    }
    if (fade) scene.StopScreenEffect(3, 500);
    scene.CloseLayers(1);
    return 1;
}

// False means only that the script could not be loaded; the caller tests for the command limit
// itself. Loading comes before OpenHost, so a failure leaves no host to close.
bool CEventManager::PlayEventScene(CGameData& db, uint32_t fileId, uint32_t script) {
    if (!scriptFile_.LoadSceneScript(fileId, script)) return false;
    IEventScene& scene = Scene();
    scene.OpenHost();
    state_.sceneWord = 0;
    ScriptEnv env{db, state_, scene, results_};
    CEventScriptPlayer player(env, 0);
    RunScript(player, scriptFile_.Script());
    scene.CloseHost();
    return true;
}

// An index past the titles gives an empty string, while a title without text gives one space, so
// the two cases stay distinct.
std::string EventTitle(CGameData& db, uint32_t index) {
    if (index >= static_cast<uint32_t>(kEventTitleCount)) return {};
    const std::string title = BuildTaggedMessage(db, kEventTitleMessageBase + static_cast<int32_t>(index), RuleRequest{});
    return title.empty() ? std::string(" ") : title;
}

// The manager is built on the first call, and all callers share that one object.
CEventManager& GetEventInterface() {
    static CEventManager manager;
    return manager;
}

int TriggerEvents(CGameData& db, const TriggerRecord& record) { return GetEventInterface().TriggerEvents(db, record); }
int TriggerEvents(const TriggerRecord& record) { return TriggerEvents(GetGameData(), record); }

namespace {
// Reloads the tables for the scenario of the game data being reset, with selector 0.
void ResetEventManager(CGameData& db) { GetEventInterface().LoadEvents(0, db.GetScenarioNumber()); }
}  // namespace

void InstallEventSystem() { SetGameDataHook(GameDataHook::ResetEventManager, ResetEventManager); }
