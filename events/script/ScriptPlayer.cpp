/*
 * Executes event script blocks by walking from command to command and handing each one to the
 * handler of its family. Control commands call RunScript again with a child player made by Sub, so
 * nesting in the script is recursion here. Operand words become numbers through resolvers that
 * turn variable, player and officer codes into record ids, and WriteOperand takes the same word
 * layout. Each player has its own result, stop and else state, while all of them share the
 * ScriptState behind env. Conditions in nested groups therefore report back through the shared
 * conditionFlag, and an abort in the shared flags ends all levels.
 */
#include "events/script/ScriptPlayer.h"

#include "data/records/City.h"
#include "data/records/CityTech.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/Person.h"
#include "events/script/Attributes.h"
#include "events/script/CommandLength.h"
#include "frame/Game.h"
#include "frame/system/Log.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedRandom.h"
#include "rules/officers/OfficerLists.h"

namespace {

RerunForceAiFn g_rerunForceAi = nullptr;

// A missing word reads as 0, which is itself a valid operand: the literal 0.
uint32_t WordAt(std::span<const uint8_t> s, std::size_t off) {
    return off + 4 <= s.size() ? LoadScriptWord(s.data() + off) : 0;
}

// Keeps the low bits, then flips the sign bit and subtracts it, in unsigned arithmetic that may
// wrap. With 2 bits, 3 becomes 3 ^ 2 = 1, and 1 - 2 gives -1; 1 becomes 3 - 2 = 1.
int32_t SignExtend(uint32_t v, int bits) {
    const uint32_t m = 1u << (bits - 1);
    v &= (bits >= 32) ? 0xFFFFFFFFu : ((1u << bits) - 1u);
    return static_cast<int32_t>((v ^ m) - m);
}

// The seeded draw of variable 2: the month counter and the troops of the first
// city (in id order) that belongs to a force.
int32_t SeededVariable(ScriptEnv& env) {
    // Stays 0 when none of the 40 cities is valid and owned.
    int32_t amount = 0;
    for (uint32_t c = 0; c < 40; ++c) {
        CCity* city = env.db.GetCityElement().Get(c);
        if (city && city->IsValid() && city->GetForceId() >= 0) {
            amount = city->Get(CityField::troops);
            break;
        }
    }
    return SeededRandom(env.db, 100, env.db.GetProgress(ProgressField::monthCounter), amount, 0, 0);
}

}  // namespace

// The previous function is returned so that a caller can put it back later.
RerunForceAiFn SetRerunForceAi(RerunForceAiFn fn) {
    const RerunForceAiFn old = g_rerunForceAi;
    g_rerunForceAi = fn;
    return old;
}
RerunForceAiFn GetRerunForceAi() { return g_rerunForceAi; }

// These kinds share one word layout: the attribute in bits 8 to 15 and the object code in bits 20
// to 31. A kind added here also needs a case in ResolveByKind, or it resolves to -1.
bool IsObjectOperandKind(uint32_t kind) {
    switch (kind) {
        case kOperandCity: case kOperandDistrict: case kOperandForce: case kOperandItem:
        case kOperandKingdom: case kOperandOfficer: case kOperandRank:
            return true;
        default:
            return false;
    }
}

bool IsEventSpectatorMode(CGameData& db) { return GetPlayerForceId(db) < 0; }

// The switch fields are not copied, so a case body runs as an ordinary block; only the player made
// for the switch itself selects cases.
CEventScriptPlayer CEventScriptPlayer::Sub(int subMode) const {
    CEventScriptPlayer s(env, subMode);
    s.dryRun = dryRun;
    s.routing = routing;
    s.depth = depth + 1;
    return s;
}

// --- variables ----------------------------------------------------------------

int32_t ReadScriptVariable(ScriptEnv& env, int64_t n) {
    if (n < 0 || n > 255) return 0;
    ScriptState& s = env.state;
    CGameData& db = env.db;
    // Numbers with a case of their own are computed on each read and do not come from vars.
    // ReadOperandFast has to leave out the same numbers.
    switch (n) {
        case 0: return 0;
        case 1: return static_cast<int32_t>(NextSharedRandom() >> 16);
        case 2: return SeededVariable(env);
        case 3: return db.GetCurrentYear();
        case 4: return db.GetCurrentMonth() + 1;
        case 5: return db.GetScenarioNumber();
        case 6: return SignExtend(static_cast<uint32_t>(db.GetProgress(ProgressField::progressMode)), 2);
        // Two bits read as signed: 0 and 1 stay, 2 gives -2 and 3 gives -1.
        case 7: {
            return SignExtend(LoadScriptWord(db.ProgressBlock().data() + 66 * 4), 12);
        }
        // Variables 8 to 10 look into the trigger record at each read, unlike 17 to 25, which
        // LoadTriggerVariables copies into vars.
        case 8: return s.trigger.w[5];
        case 9: return s.trigger.w[4];
        case 10: return s.trigger.w[1];
        case 35: return s.working.count;
        case 36: return s.working.cursor;
        default: return s.vars[static_cast<std::size_t>(n)];
    }
}

void WriteScriptVariable(ScriptEnv& env, int64_t n, int32_t value) {
    if (n < 0 || n > 255) return;
    if (n == 36) {
        // The cursor takes -1, its reset value, up to the last list index; other values are
        // ignored and the old cursor stays.
        if (value >= -1 && value < kObjectListCapacity) env.state.working.cursor = value;
        return;
    }
    env.state.vars[static_cast<std::size_t>(n)] = value;
}

// --- resolvers -------------------------------------------------------------------

int32_t ResolveOfficerCode(ScriptEnv& env, int32_t code) {
    // Codes past the record ids name variables, so 1503 reads variable 67. The resolvers' variable
    // ranges follow each other without overlap: 64 to 89 officers, 90 to 98 cities, 99 to 107
    // districts, 108 to 116 forces, 117 to 125 items, 126 to 134 ranks and 135 to 143 kingdoms.
    if (code >= 0 && code < 1500) return code;
    if (code >= 1500 && code <= 1525) return ReadScriptVariable(env, 64 + (code - 1500));
    if (code == 1526) return GetPlayerRulerId(env.db);
    return -1;
}

int32_t ResolveCityCode(ScriptEnv& env, int32_t code) {
    if (code >= 0 && code < 40) return code;
    if (code >= 117 && code <= 125) return ReadScriptVariable(env, 90 + (code - 117));
    // Code 126 follows the player's ruler to the city the ruler is in now; without a ruler there
    // is no city.
    if (code == 126) {
        CPerson* ruler = GetPlayerRuler(env.db);
        return ruler ? ruler->GetCityId() : -1;
    }
    return -1;
}

namespace {
// Gives null for an id out of range and for an invalid record alike, so callers need one test.
CPerson* Officer(ScriptEnv& env, int32_t id) {
    if (id < 0 || id >= kPersonCount) return nullptr;
    CPerson* p = env.db.GetPersonElement().Get(static_cast<uint32_t>(id));
    return p && p->IsValid() ? p : nullptr;
}
}  // namespace

int32_t ResolveDistrictCode(ScriptEnv& env, int32_t code) {
    if (code >= 0 && code < 40) return code;
    if (code >= 117 && code <= 125) return ReadScriptVariable(env, 99 + (code - 117));
    if (code == 126) {
        const int32_t force = GetPlayerForceId(env.db);
        return force >= 0 ? GetForceRulerDistrictId(env.db, force) : -1;
    }
    // Codes 128 to 255 mean the district of officers 0 to 127: 130 is the district of officer 2.
    // It is looked up at each read and so follows the officer.
    if (code >= 128 && code <= 255) {
        CPerson* p = Officer(env, code - 128);
        return p ? p->Get(PersonField::district) : -1;
    }
    return -1;
}

int32_t ResolveForceCode(ScriptEnv& env, int32_t code) {
    if (code >= 0 && code < 40) return code;
    if (code >= 117 && code <= 125) return ReadScriptVariable(env, 108 + (code - 117));
    if (code == 126) return GetPlayerForceId(env.db);
    // As with districts, 128 to 255 name officers 0 to 127, here for their force: 131 is the force
    // of officer 3.
    if (code >= 128 && code <= 255) {
        CPerson* p = Officer(env, code - 128);
        return p ? p->GetForceId() : -1;
    }
    return -1;
}

int32_t ResolveItemCode(ScriptEnv& env, int32_t code) {
    if (code >= 0 && code < 300) return code;
    if (code >= 502 && code <= 510) return ReadScriptVariable(env, 117 + (code - 502));
    return -1;
}

int32_t ResolveRankCode(ScriptEnv& env, int32_t code) {
    // The upper bound is itself a valid rank; 82 to 117 and codes above 126 give -1.
    if (code >= 0 && code <= 81) return code;
    if (code >= 118 && code <= 126) return ReadScriptVariable(env, 126 + (code - 118));
    return -1;
}

int32_t ResolveKingdomCode(ScriptEnv& env, int32_t code) {
    if (code >= 0 && code <= 42) return code;
    if (code >= 118 && code <= 126) return ReadScriptVariable(env, 135 + (code - 118));
    return -1;
}

namespace {
// Has to cover the same kinds as IsObjectOperandKind, which its callers test first.
int32_t ResolveByKind(ScriptEnv& env, uint32_t kind, int32_t code) {
    switch (kind) {
        case kOperandCity: return ResolveCityCode(env, code);
        case kOperandDistrict: return ResolveDistrictCode(env, code);
        case kOperandForce: return ResolveForceCode(env, code);
        case kOperandItem: return ResolveItemCode(env, code);
        case kOperandKingdom: return ResolveKingdomCode(env, code);
        case kOperandOfficer: return ResolveOfficerCode(env, code);
        case kOperandRank: return ResolveRankCode(env, code);
        default: return -1;
    }
}
}  // namespace

// --- operands --------------------------------------------------------------------

int32_t ReadOperandFor(ScriptEnv& env, uint32_t word, int32_t id) {
    const uint32_t kind = word & 0xFFu;
    const uint32_t attribute = (word >> 8) & 0xFFu;
    // ReadOperand calls back into this function for object kinds only, so the two cannot recurse
    // without end.
    if (!IsObjectOperandKind(kind)) return ReadOperand(env, word);
    // Attribute 0 stands for the record id itself and needs no look-up, so even -1 is returned as
    // it is.
    if (attribute == 0) return id;
    return ReadObjectAttribute(env, kind, id, attribute);
}

int32_t ReadOperand(ScriptEnv& env, uint32_t word) {
    const uint32_t kind = word & 0xFFu;
    switch (kind) {
        // Literals are signed 20-bit numbers in bits 8 to 27: the word 0x00000500 reads as 5 and
        // 0x0FFFFF00 as -1.
        case kOperandLiteral: return SignExtend(word >> 8, 20);
        // The number field has 12 bits; ReadScriptVariable gives 0 for numbers above 255.
        case kOperandVariable: return ReadScriptVariable(env, word >> 20);
        case kOperandFlag:
        case kOperandCounter: {
            const uint32_t n = word >> 8;
            const FieldSpec& f = kind == kOperandFlag ? EventSaveField::flags : EventSaveField::counters;
            CEventSaveData* e = env.db.GetEventSaveDataElement().GetEventSaveData();
            // Missing event save data or a number past the field's count reads as 0.
            return e && n < f.count ? e->Get(f, static_cast<int>(n)) : 0;
        }
        case kOperandGlobal: return ReadGlobalCount(env, static_cast<int32_t>(word >> 20));
        default:
            if (IsObjectOperandKind(kind)) {
                const int32_t id = ResolveByKind(env, kind, static_cast<int32_t>(word >> 20));
                return ReadOperandFor(env, word, id);
            }
            // Other kinds, kOperandTruth among them, give their top 12 bits unsigned.
            return static_cast<int32_t>(word >> 20);
    }
}

void WriteOperand(ScriptEnv& env, uint32_t word, int32_t value) {
    const uint32_t kind = word & 0xFFu;
    switch (kind) {
        case kOperandVariable: WriteScriptVariable(env, word >> 20, value); return;
        case kOperandFlag:
        case kOperandCounter: {
            // Flags store 1 for any non-zero value; counters store negative values as 0.
            const uint32_t n = word >> 8;
            const FieldSpec& f = kind == kOperandFlag ? EventSaveField::flags : EventSaveField::counters;
            CEventSaveData* e = env.db.GetEventSaveDataElement().GetEventSaveData();
            if (e && n < f.count) e->Set(f, value, static_cast<int>(n));
            return;
        }
        default:
            if (IsObjectOperandKind(kind)) {
                const uint32_t attribute = (word >> 8) & 0xFFu;
                const int32_t id = ResolveByKind(env, kind, static_cast<int32_t>(word >> 20));
                // Attribute 0 is the record's id, which cannot be written, so such a store does
                // nothing.
                if (attribute != 0) WriteObjectAttribute(env, kind, id, attribute, value);
            }
            return;
    }
}

namespace {
// Literals and the plain stored variables without the general look-up.
inline int32_t ReadOperandFast(ScriptEnv& env, uint32_t w) {
    const uint32_t kind = w & 0xFFu;
    if (kind == kOperandLiteral) return SignExtend(w >> 8, 20);
    if (kind == kOperandVariable) {
        const uint32_t n = w >> 20;
        // Leaves out 0 to 10, 35 and 36, which ReadScriptVariable computes. A new computed
        // variable has to be left out here as well, or expressions would read the plain stored
        // value.
        if (n >= 11 && n <= 255 && n != 35 && n != 36) return env.state.vars[n];
    }
    return ReadOperand(env, w);
}
}  // namespace

int32_t EvalScriptOperator(ScriptEnv& env, std::span<const uint8_t> operands, uint32_t op) {
    const uint32_t wa = WordAt(operands, 0);
    const int32_t a = ReadOperandFast(env, wa);
    // Returns before the second operand is read, so a random draw named there does not take place.
    if (op == 15) return a;
    const uint32_t wb = WordAt(operands, 4);
    const int32_t b = ReadOperandFast(env, wb);
    const uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
    // If either operand is of the truth kind, operators 5 and 6 compare only zero against
    // non-zero: 5 and 1 then count as equal.
    const bool truth = (wa & 0xFFu) == kOperandTruth || (wb & 0xFFu) == kOperandTruth;
    switch (op) {
        // Sums, differences and products are formed unsigned, since signed overflow is undefined
        // in C++; they wrap around instead.
        case 0: return static_cast<int32_t>(ua + ub);
        case 1: return static_cast<int32_t>(ua - ub);
        case 2: return static_cast<int32_t>(ua * ub);
        // Division by 0 gives 0. INT32_MIN / -1 does not fit in 32 bits and gives INT32_MIN.
        case 3: return b == 0 || (a == INT32_MIN && b == -1) ? (b == 0 ? 0 : a) : a / b;
        // A remainder by -1 is 0 anyway; answering it early avoids the overflow of INT32_MIN % -1.
        // Otherwise the sign follows the left operand: -7 % 3 is -1.
        case 4: return b == 0 || b == -1 ? 0 : a % b;
        case 5: return truth ? ((a != 0) == (b != 0)) : (a == b);
        case 6: return truth ? ((a != 0) != (b != 0)) : (a != b);
        case 7: return a > b;
        case 8: return a < b;
        case 9: return a >= b;
        case 10: return a <= b;
        default: return 0;
    }
}

// --- the player ------------------------------------------------------------------

namespace {

// The game state and the abort bit end every level, while stop belongs to this player and ends its
// block only.
bool Stopped(const CEventScriptPlayer& p) {
    return GetGameState() != 0 || (p.env.state.flags & kScriptAbort) != 0 || p.stop != 0;
}

// Whether a player sits deeper than the nesting limit: its block is skipped
// (logged once per event).
bool TooDeep(const CEventScriptPlayer& p) {
    // Depth 64 still runs; 65 is the first to be skipped.
    if (p.depth <= kMaxScriptNesting) return false;
    ScriptState& s = p.env.state;
    if (!(s.guards & kGuardNesting)) GetErrLog().Write("event script: blocks nested deeper than 64 skipped\n");
    s.guards |= kGuardNesting;
    return true;
}

// Counts one command or loop pass of the event; past the limit the event is
// stopped (abort bit, logged once) and false is returned.
bool CountStep(ScriptState& s) {
    if (++s.commandsRun <= kMaxEventCommands) return true;
    // Held one past the limit, so that the counter cannot wrap to 0 and each later call fails too.
    s.commandsRun = kMaxEventCommands + 1;
    if (!(s.guards & kGuardCommands)) GetErrLog().Write("event script: command limit reached, event stopped\n");
    s.guards |= kGuardCommands;
    s.flags |= kScriptAbort;
    return false;
}

// 1023 matches any result; other selectors have to equal the result of the last condition in the
// same block.
bool SelectorMatches(uint32_t selector, int result) { return selector == 1023 || static_cast<int>(selector) == result; }

// Conditions in a row act as an AND outside OR groups: once one fails, those directly after it are
// skipped and the result stays 0. False then true gives 0 in a plain block but 1 in an OR group.
bool ConditionGuard(const CEventScriptPlayer& p) { return p.mode == 1 || !p.lastWasCondition || p.result != 0; }

// Sets both copies: the shared flag, which RunScript tests to end a group early, and the player's
// own result, which selectors test.
void SetCondition(CEventScriptPlayer& p, int value) {
    p.env.state.conditionFlag = value;
    p.result = value;
}

void RunControl(CEventScriptPlayer& p, uint8_t op, std::span<const uint8_t> cmd) {
    const uint32_t w = LoadScriptWord(cmd.data());
    ScriptEnv& env = p.env;
    switch (op) {
        case 2: {  // loop
            const std::span<const uint8_t> body = cmd.subspan(4);
            // Tested once before the loop; otherwise up to 65536 passes would each enter a body
            // that is skipped at once.
            if (TooDeep(p.Sub(p.mode))) return;
            // Every pass counts toward the command limit, so that loops over
            // empty bodies end too.
            for (uint32_t pass = 0; pass < kMaxLoopPasses && CountStep(env.state); ++pass) {
                CEventScriptPlayer sub = p.Sub(p.mode);
                RunScript(sub, body);
                // A break in the body sets stop on the child only, so the loop ends while the
                // block around it goes on.
                if ((env.state.flags & kScriptAbort) || sub.stop || GetGameState() != 0) break;
            }
            return;
        }
        case 3:  // break
            if (SelectorMatches((w >> 8) & 0x7FFu, p.result)) p.stop = 1;
            return;
        case 4:
        case 5: {  // if, else-if / else
            // Once a branch of the chain has run, elsePending is 0 and the remaining else commands
            // are passed over.
            if (op == 5 && !p.elsePending) return;
            if (SelectorMatches((w >> 8) & 0x7FFu, p.result)) {
                p.elsePending = 0;
                // Conditions inside the body change the child's result, so commands after it in
                // this block still test the value the branch was chosen by.
                CEventScriptPlayer sub = p.Sub(p.mode);
                RunScript(sub, cmd.subspan(4));
            } else {
                p.elsePending = 1;
            }
            return;
        }
        case 6: {  // switch
            // Without the value bit or the value word there is nothing to compare, and the whole
            // switch is skipped.
            if (!((w >> 8) & 1u) || cmd.size() < 8) return;
            CEventScriptPlayer sub = p.Sub(p.mode);
            sub.inSwitch = true;
            // The value is read once, so a case body that changes the variable does not affect the
            // choice.
            sub.switchValue = ReadOperand(env, LoadScriptWord(cmd.data() + 4));
            sub.casePending = 1;
            RunScript(sub, cmd.subspan(8));
            return;
        }
        case 7:
        case 9: {  // case, case by officer / default (switch bodies only)
            // casePending drops to 0 at the first match, so one case at most runs and there is no
            // fall-through.
            if (!p.inSwitch || !p.casePending) return;
            bool match = false;
            std::span<const uint8_t> body;
            if (op == 7) {
                const bool hasValue = (w >> 8) & 1u;
                if (hasValue && cmd.size() < 8) return;
                // A case without a value matches anything and acts as a default; cases after it
                // are not reached.
                match = !hasValue || ReadOperand(env, LoadScriptWord(cmd.data() + 4)) == p.switchValue;
                body = cmd.subspan(hasValue ? 8 : 4);
            } else {
                const int32_t code = static_cast<int32_t>((w >> 8) & 0x7FFu);
                // Code 1023 matches without a look-up; other codes are resolved first, so a case
                // can name a variable or the player's ruler.
                match = code == 1023 || ResolveOfficerCode(env, code) == p.switchValue;
                body = cmd.subspan(4);
            }
            if (!match) return;
            p.casePending = 0;
            CEventScriptPlayer sub = p.Sub(p.mode);
            sub.routing = 0;
            RunScript(sub, body);
            return;
        }
        case 10:  // condition
            if (!ConditionGuard(p)) return;
            // The operator is in bits 16 to 19 and the operands follow the first word. Any
            // non-zero value counts as met, so arithmetic operators work as conditions too.
            SetCondition(p, EvalScriptOperator(env, cmd.subspan(4), (w >> 16) & 15u) != 0 ? 1 : 0);
            return;
        case 11:  // set variable
            WriteScriptVariable(env, (w >> 8) & 0xFFu, EvalScriptOperator(env, cmd.subspan(4), (w >> 16) & 15u));
            return;
        case 14:
        case 15: {  // AND and OR groups
            if (!ConditionGuard(p)) return;
            SetCondition(p, op == 14 ? 1 : 0);
            CEventScriptPlayer sub = p.Sub(op == 14 ? 2 : 1);
            // A group too deep to evaluate is not met.
            const int r = TooDeep(sub) ? 0 : RunScriptCondition(sub, cmd.subspan(4));
            // The group's outcome is so far only in the shared flag; this also puts it in the
            // player's own result, where the following if finds it.
            SetCondition(p, r != 0 ? 1 : 0);
            return;
        }
        case 16: {  // store
            // Source 1 copies a variable, source 3 reads an operand from the second word and takes
            // its destination from the third, and the others store the number itself. That number
            // is an unsigned 20-bit value, unlike a literal operand: 0xFFFFF stores 1048575, not
            // -1.
            const uint32_t source = (w >> 8) & 3u;
            const uint32_t number = (w >> 10) & 0xFFFFFu;
            int32_t value = 0;
            uint32_t dest = LoadScriptWord(cmd.data() + 4);
            if (source == 1) {
                value = ReadScriptVariable(env, number);
            } else if (source == 3) {
                value = ReadOperand(env, dest);
                dest = LoadScriptWord(cmd.data() + 8);
            } else {
                value = static_cast<int32_t>(number);
            }
            WriteOperand(env, dest, value);
            return;
        }
        default:
            return;
    }
}

// Has to list the opcodes that RunControl has cases for, since the family table is built from it.
bool IsControl(uint8_t op) {
    return (op >= 2 && op <= 7) || op == 9 || op == 10 || op == 11 || op == 14 || op == 15 || op == 16;
}

// Which handler family runs an opcode, built once from the families' own lists.
enum class Family : uint8_t { None, Control, Text, List, Scene, GameData };
struct FamilyTable {
    Family family[256];
    FamilyTable() {
        for (int i = 0; i < 256; ++i) {
            const uint8_t op = static_cast<uint8_t>(i);
            // The families are asked in this order, so an opcode claimed by two goes to the first.
            family[i] = IsControl(op)            ? Family::Control
                        : IsTextCommand(op)      ? Family::Text
                        : IsListCommand(op)      ? Family::List
                        : IsSceneCommand(op)     ? Family::Scene
                        : IsGameDataCommand(op)  ? Family::GameData
                                                 : Family::None;
        }
    }
};
const FamilyTable& Families() {
    // Built on the first call and shared by all later ones.
    static const FamilyTable table;
    return table;
}

}  // namespace

int RunScript(CEventScriptPlayer& p, std::span<const uint8_t> block) {
    // The result starts as met, so an if with selector 1 runs even when no condition stands before
    // it.
    p.result = 1;
    p.lastWasCondition = 0;
    p.elsePending = 1;
    p.stop = 0;
    // Every way into a nested body passes here: one deeper than the limit is
    // skipped as an empty block would be.
    if (TooDeep(p)) return p.result;
    ScriptState& s = p.env.state;
    const FamilyTable& families = Families();
    std::size_t pos = 0;
    while (true) {
        // The size is tested first because size() - 4 is unsigned and would wrap to a huge number
        // for a shorter block.
        if (block.size() < 4 || pos > block.size() - 4) {
            GetErrLog().Write("event script: block ends without its end word\n");
            break;
        }
        const uint8_t op = block[pos];
        if (op == 0) {
            if (p.measure) p.measured += 4;
            break;
        }
        const uint32_t len = ScriptCommandLength(block, pos, p.inSwitch);
        // A length of 0 would leave pos where it is and repeat the same command, so the block ends
        // here.
        if (len == 0) {
            GetErrLog().Writef("event script: command %d does not fit its block\n", static_cast<int>(op));
            break;
        }
        // Counted before it runs, so the command that passes the limit is not carried out.
        if (!CountStep(s)) break;
        const std::span<const uint8_t> cmd = block.subspan(pos, len);
        if (!p.inSwitch || op == 7 || op == 9) {  // other commands inside a switch body are skipped
            switch (families.family[op]) {
                case Family::Control: RunControl(p, op, cmd); break;
                case Family::Text: RunTextCommand(p, cmd); break;
                case Family::List: RunListCommand(p, cmd); break;
                case Family::Scene: RunSceneCommand(p, cmd); break;
                case Family::GameData: RunGameDataCommand(p, cmd); break;
                case Family::None: break;
            }
        }
        if (op == 17 || op == 18 || op == 19 || op == 30) s.textShown = 1;
        // Set after the handler, because ConditionGuard has to see whether the command before the
        // current one was a condition.
        p.lastWasCondition = (op == 10 || op == 14 || op == 15) ? 1 : 0;
        pos += len;
        if (p.measure) p.measured += len;
        if (Stopped(p)) break;
        // An OR group is decided by its first true condition and an AND group by its first false
        // one; the rest is not evaluated.
        if (p.mode == 1 && s.conditionFlag != 0) break;
        if (p.mode == 2 && s.conditionFlag == 0) break;
    }
    return p.result;
}

// The starting flag is what an empty group gives: not met for OR, met for AND.
int RunScriptCondition(CEventScriptPlayer& p, std::span<const uint8_t> block) {
    if (p.mode == 1) p.env.state.conditionFlag = 0;
    if (p.mode == 2) p.env.state.conditionFlag = 1;
    RunScript(p, block);
    // The flag is returned rather than the result of RunScript, which starts at 1 and would make
    // an empty OR group count as met.
    return p.env.state.conditionFlag;
}
