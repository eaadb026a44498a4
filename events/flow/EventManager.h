// The event manager: owns the event tables, the script state, the script file
// reader and the result lines, and plays the events of a raised trigger.
//
//   TriggerRecord r; InitTriggerRecordKind(r, 3);
//   TriggerEvents(db, r);   // 1 when at least one event played
//
// Each event of the trigger kind's list is checked (proper file, played flag,
// chapter state, exclusivity, condition block); a passing event plays its scene
// script, sets its event flag unless repeatable, runs its alternative block
// when the scene ended early and its effect block with result routing, and
// shows the result lines. Everything visible goes through the event scene.
// An event whose condition block or scene is stopped by the script player's
// command limit goes no further: no flag, no alternative or effect block.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "events/files/EventData.h"
#include "events/files/EventFile.h"
#include "events/script/ScriptState.h"

class CGameData;
class IEventScene;

class CEventManager {
public:
    CEventManager();
    ~CEventManager();

    // Rebuilds the tables from the event files (closing the script file first).
    void LoadEvents(int32_t selector, int32_t scenario);
    void UnloadEvents();
    bool IsLoaded() const { return loaded_; }

    int TriggerEvents(CGameData& db, const TriggerRecord& record);
    // A trigger raised while a walk plays (from a frame or a window inside it) is
    // refused with a log line and returns 0.
    int RunTrigger(CGameData& db, const TriggerRecord& record);
    int RunTriggerKindEvents(CGameData& db, const TriggerRecord& record);
    // One event record of the list; fileId is its source; playedBefore: an
    // earlier event of this walk has played.
    int PlayEvent(CGameData& db, std::span<const uint8_t> record, uint32_t fileId, bool playedBefore);
    bool PlayEventScene(CGameData& db, uint32_t fileId, uint32_t script);

    void AddResultLine(std::string_view text) { results_.Add(text); }
    void ClearResultLines() { results_.Clear(); }
    const EventResultList& Results() const { return results_; }

    // Event work memory: the strategy phase attaches and detaches it. Nothing
    // allocates from a fixed block; the calls only keep their bookkeeping.
    bool ReserveEventWorkMemory();
    bool ReleaseEventWorkMemory();
    bool HasEventWorkMemory() const { return workMemory_; }

    CEventDataManager& Data() { return data_; }
    ScriptState& State() { return state_; }
    CScriptFile& ScriptFile() { return scriptFile_; }
    IEventScene& Scene();
    // The scene in use (null: the null scene); returns the previous one or null.
    IEventScene* SetScene(IEventScene* scene);

private:
    // Whether the current event was stopped by the command limit.
    bool RanAway() const { return (state_.guards & kGuardCommands) != 0; }

    CEventDataManager data_;
    ScriptState state_;
    CScriptFile scriptFile_;
    EventResultList results_;
    IEventScene* scene_ = nullptr;
    bool loaded_ = false;
    bool workMemory_ = false;
    bool walking_ = false;  // a trigger walk runs
};

// The event titles: message kEventTitleMessageBase + index for indices 0-199; a
// missing message gives a single blank, an index outside 0-199 (none included) the
// empty title.
inline constexpr int32_t kEventTitleMessageBase = 27000;
inline constexpr int32_t kEventTitleCount = 200;
std::string EventTitle(CGameData& db, uint32_t index);

CEventManager& GetEventInterface();
// Raises a trigger over the one database.
int TriggerEvents(const TriggerRecord& record);
int TriggerEvents(CGameData& db, const TriggerRecord& record);

// The event flag and counter words of the database's event save-data record:
// 200 flag words from byte 0, 50 counter words from byte 800.
int32_t GetEventFlag(CGameData& db, int32_t index);
void SetEventFlag(CGameData& db, int32_t index, int32_t value);
int32_t GetEventCounter(CGameData& db, int32_t index);

// Installs the event system into the program: the game data reset rebuilds the
// event tables for the game's scenario.
void InstallEventSystem();
