// The script player: runs one block of command words synchronously. Control
// flow (loops, if/else chains, switch/case, AND and OR groups), expressions
// over operands and the variables are here; the text, list, scene, sound and
// game-data commands are in their own files.
//
// Limits that keep a damaged or hostile script harmless: every command's
// length is at least 4 and inside its block (else the block ends, logged);
// blocks nested deeper than 64 are skipped, whatever command opens them (an
// AND or OR group too deep to evaluate is not met); an event that runs more
// than 2^24 commands and loop passes together is stopped (abort bit, logged).
#pragma once

#include <cstdint>
#include <span>

#include "events/script/ScriptState.h"

class CGameData;
class IEventScene;

inline constexpr int kMaxScriptNesting = 64;
inline constexpr uint32_t kMaxEventCommands = 1u << 24;
inline constexpr uint32_t kMaxLoopPasses = 65536;

// Operand kinds.
enum : uint32_t {
    kOperandLiteral = 0,
    kOperandVariable = 1,
    kOperandFlag = 3,
    kOperandCounter = 4,
    kOperandTruth = 18,
    kOperandGlobal = 27,
    kOperandCity = 28,
    kOperandDistrict = 35,
    kOperandForce = 43,
    kOperandItem = 61,
    kOperandKingdom = 66,
    kOperandOfficer = 78,
    kOperandRank = 81,
};
bool IsObjectOperandKind(uint32_t kind);

// What a script reaches: the database, its own state, the scene and the
// event's result lines. The seam for rerunning a force's strategic AI
// (command 109, after the city links are refreshed) is filled by the strategy
// library (InstallEventForceRerun); unset, only the city links are refreshed.
struct ScriptEnv {
    CGameData& db;
    ScriptState& state;
    IEventScene& scene;
    EventResultList& results;
};
using RerunForceAiFn = void (*)(CGameData& db, int32_t force);
RerunForceAiFn SetRerunForceAi(RerunForceAiFn fn);
RerunForceAiFn GetRerunForceAi();

class CEventScriptPlayer {
public:
    CEventScriptPlayer(ScriptEnv& env, int mode) : env(env), mode(mode) {}
    // A player for a sub-block: the parent's mode (unless given), dry-run and
    // result-routing flags, measuring off, one level deeper.
    CEventScriptPlayer Sub(int subMode) const;

    ScriptEnv& env;
    int mode = 0;  // 0 plain, 1 OR (stop once true), 2 AND (stop once false)
    int result = 1;
    int lastWasCondition = 0;
    int stop = 0;
    int elsePending = 1;
    int measure = 0;
    int dryRun = 0;
    int routing = 0;
    uint32_t measured = 0;
    int depth = 0;
    // Switch bodies: only case commands run.
    bool inSwitch = false;
    int32_t switchValue = 0;
    int casePending = 1;
};

// Runs the block until its end word or a stop; returns the player's result.
int RunScript(CEventScriptPlayer& p, std::span<const uint8_t> block);
// Mode 1 first clears the condition flag, mode 2 sets it; returns the flag.
int RunScriptCondition(CEventScriptPlayer& p, std::span<const uint8_t> block);

int32_t ReadScriptVariable(ScriptEnv& env, int64_t number);
void WriteScriptVariable(ScriptEnv& env, int64_t number, int32_t value);
int32_t ReadOperand(ScriptEnv& env, uint32_t word);
void WriteOperand(ScriptEnv& env, uint32_t word, int32_t value);
// An object operand read for the given record id instead of its own code.
int32_t ReadOperandFor(ScriptEnv& env, uint32_t word, int32_t id);
// One operand (operator 15) or two combined by operator 0-10; `operands`
// holds the operand words (missing words read as 0).
int32_t EvalScriptOperator(ScriptEnv& env, std::span<const uint8_t> operands, uint32_t op);

// Object code resolvers: a record id, or -1 for none. Variable codes give the
// variable's value unchecked; every look-up checks the id.
int32_t ResolveOfficerCode(ScriptEnv& env, int32_t code);
int32_t ResolveCityCode(ScriptEnv& env, int32_t code);
int32_t ResolveDistrictCode(ScriptEnv& env, int32_t code);
int32_t ResolveForceCode(ScriptEnv& env, int32_t code);
int32_t ResolveItemCode(ScriptEnv& env, int32_t code);
int32_t ResolveRankCode(ScriptEnv& env, int32_t code);
int32_t ResolveKingdomCode(ScriptEnv& env, int32_t code);

// Whether the game is watched without a player force (spectator mode).
bool IsEventSpectatorMode(CGameData& db);

// Command handlers (the command span is exactly the command's bytes).
void RunTextCommand(CEventScriptPlayer& p, std::span<const uint8_t> cmd);
void RunListCommand(CEventScriptPlayer& p, std::span<const uint8_t> cmd);
void RunSceneCommand(CEventScriptPlayer& p, std::span<const uint8_t> cmd);
void RunGameDataCommand(CEventScriptPlayer& p, std::span<const uint8_t> cmd);
bool IsTextCommand(uint8_t op);
bool IsListCommand(uint8_t op);
bool IsSceneCommand(uint8_t op);
bool IsGameDataCommand(uint8_t op);
