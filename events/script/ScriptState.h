// The script state shared by every block of a trigger walk: 256 variables with
// reserved meanings, ten text registers, the object list and its saved copy,
// the coalition declaration, the raised trigger and the script flags. It lives
// in the event manager and is not saved; only the event flags and counters
// (the database's event save-data record) survive a save.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The 20 words that describe a raised trigger: word 0 the kind (255 none),
// words 1-5 ids of the raising code, 6-14 copied into variables 17-25.
struct TriggerRecord {
    std::array<int32_t, 20> w{};
    int32_t Kind() const { return w[0]; }
};
void InitTriggerRecord(TriggerRecord& r);
void InitTriggerRecordKind(TriggerRecord& r, int32_t kind);
// Kind 8 (a force's court-rank step): words 4, 5 and 14.
void InitTriggerRecordKind8(TriggerRecord& r, int32_t force, int32_t rank, int32_t step);
// Kind 9 (an officer's promotion): words 4, 1 and 14.
void InitTriggerRecordKind9(TriggerRecord& r, int32_t record, int32_t officer, int32_t value);

inline constexpr int kObjectListCapacity = 1536;

struct ObjectList {
    std::array<int16_t, kObjectListCapacity> ids{};
    int32_t count = 0;
    int32_t cursor = -1;
    int32_t kind = 0;  // operand kind of the ids; not copied by save and restore
};

inline constexpr uint8_t kScriptAbort = 1;     // every running block stops after its command
inline constexpr uint8_t kScriptEndEvent = 2;  // set with the abort bit by the end-event command
// Set while the skip question stands: no input goes on to the message window.
inline constexpr uint8_t kScriptSkipQuestion = 4;

// The guards an event has tripped (each logged once per event).
inline constexpr uint8_t kGuardNesting = 1;   // a block nested too deep was skipped
inline constexpr uint8_t kGuardCommands = 2;  // the command limit stopped the event

struct ScriptState {
    std::array<int32_t, 256> vars{};
    std::array<std::array<char, 256>, 10> registers{};
    ObjectList working;
    ObjectList saved;
    int32_t lastMessageId = -1;
    int32_t sceneWord = 0;
    int32_t coalitionTarget = -1;
    std::array<int32_t, 40> members{};
    TriggerRecord trigger;
    int32_t textShown = 0;
    int32_t word21 = 0;
    uint8_t flags = 0;
    // The result of the last condition, question or choice.
    int32_t conditionFlag = 0;
    // Commands and loop passes run by the current event (the runaway guard).
    uint32_t commandsRun = 0;
    // kGuard* bits of the current event.
    uint8_t guards = 0;
    // The volumes of the event channels 6-9 when the trigger walk began: the
    // base that a sound at a volume (command 33) scales.
    std::array<int32_t, 4> baseVolumes{100, 100, 100, 100};
    // Sound last started by a script on each event channel 6-9 (-1 none).
    std::array<int32_t, 4> channelSounds{-1, -1, -1, -1};

    ScriptState() { InitTriggerRecordKind(trigger, 0); }
};

// Resets the list, the registers, the local variables 26-34 and the coalition.
void ResetScriptState(ScriptState& s);
void ClearLocalVariables(ScriptState& s);
// Variables 17-25 from trigger words 6-14.
void LoadTriggerVariables(ScriptState& s);
std::string_view GetStringRegister(const ScriptState& s, int n);
void SetStringRegister(ScriptState& s, int n, std::string_view text);

// The ten result lines of an event's effect block.
class EventResultList {
public:
    static constexpr int kLines = 10;
    // Keeps at most 255 bytes; dropped when all ten lines are in use.
    void Add(std::string_view text);
    void Clear() { count_ = 0; for (std::string& l : lines_) l.clear(); }
    int Count() const { return count_; }
    const std::string& Line(int i) const { return lines_[static_cast<std::size_t>(i)]; }

private:
    std::array<std::string, kLines> lines_;
    int count_ = 0;
};
