// The game-data commands: officers, forces, districts and cities, diplomacy and
// the coalition, kingdom titles, items and recollection entries. Changes go
// through the rule operations; queries write variables (and also run in a dry
// run); every change is skipped in a dry run. Codes naming no record make a
// command do nothing.
#include <algorithm>
#include <vector>

#include "data/AdjustParam.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/Person.h"
#include "events/script/CommandLength.h"
#include "events/script/EventScene.h"
#include "events/script/ScriptPlayer.h"
#include "events/script/ScriptText.h"
#include "rules/core/EventEffects.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "rules/cities/CityTransfer.h"
#include "rules/diplomacy/Negotiation.h"
#include "rules/diplomacy/Treaties.h"
#include "rules/forces/Distances.h"
#include "rules/forces/ForceGoals.h"
#include "rules/forces/ForceQueries.h"
#include "rules/forces/DistrictLife.h"
#include "rules/military/ActionUnitEnd.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerMoves.h"
#include "rules/officers/OfficerRules.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/officers/Recollection.h"
#include "rules/officers/Succession.h"
#include "ui/ListSelection.h"
#include "ui/MessageService.h"

namespace {

// Each call decodes one command word into an op and bit fields, turns the codes in those fields
// into ids through the script's Resolve functions, and checks most of them with the small lookup
// helpers before a rule operation runs. Queries leave their answers in fixed script variables,
// which later commands can read. A coalition takes several calls: op 57 gathers a target and
// members in the script state, op 90 writes them to the game data, and op 91 empties the gathered
// state. The title choice is the one command here that opens a list and waits for the player.
constexpr int kKingdomTitleList = 66;
// The screen code the title choice holds while its list is open.
constexpr int32_t kTitleChoiceScreenCode = 44;

// Gives null for a negative id, an id past the 1500 officer rows and a row that is not in use.
// Callers often use the result only as an existence test and go on with the id.
CPerson* Officer(CGameData& db, int32_t id) {
    if (id < 0 || id >= 1500) return nullptr;
    CPerson* p = db.GetPersonElement().Get(static_cast<uint32_t>(id));
    return p && p->IsValid() ? p : nullptr;
}
// The sign is tested before the cast, because -1, the usual mark for no force, would otherwise
// turn into 4294967295.
CForce* Force(CGameData& db, int32_t id) {
    CForce* f = id >= 0 ? db.GetForceElement().Get(static_cast<uint32_t>(id)) : nullptr;
    return f && f->IsValid() ? f : nullptr;
}
// Cities have no IsValid test here, unlike the other three lookups; a number from 0 to 39 is
// enough.
CCity* City(CGameData& db, int32_t id) { return id >= 0 && id < 40 ? db.GetCityElement().Get(static_cast<uint32_t>(id)) : nullptr; }
CDistrict* District(CGameData& db, int32_t id) {
    CDistrict* d = id >= 0 ? db.GetDistrictElement().Get(static_cast<uint32_t>(id)) : nullptr;
    return d && d->IsValid() ? d : nullptr;
}

// These ops only write variables 12 to 17 and 25. Ops 81 and 82 write variable 11 but also hand
// out a title, so they are left out and a dry run skips them. A new query must be added here, or a
// dry run will not fill its variable.
bool IsQuery(uint8_t op) {
    switch (op) {
        case 67: case 68: case 69: case 70: case 83: case 84: case 85: case 86: return true;
        default: return false;
    }
}

// Gives force f a kingdom title by the grant rule; variable 11 receives it.
void GrantTitle(ScriptEnv& env, CForce& f) {
    // A negative result means no title was granted, and variable 11 then keeps its old value.
    // Title 0 is a real title and is written.
    const int32_t title = GrantKingdomTitle(env.db, f.Get(ForceField::id));
    if (title >= 0) WriteScriptVariable(env, 11, title);
}

// The force comes from variable 9, not from the command's own bits. If it names no force, the
// player is still asked, and the choice then ends up only in variable 11.
void ChooseTitle(CEventScriptPlayer& p) {
    ScriptEnv& env = p.env;
    CGameData& db = env.db;
    CForce* f = Force(db, ReadScriptVariable(env, 9));
    const std::vector<int32_t> free = ListFreeKingdomTitles(db, 0, 34);
    if (free.empty()) return;
    if (f && GetPlayerForceId(db) != f->Get(ForceField::id)) {
        GrantTitle(env, *f);  // a force that is not the player's takes a title by the grant's rule
        return;
    }
    // In spectator mode there is nobody to ask, so no title is given and variable 11 stays as it
    // was.
    if (IsEventSpectatorMode(db)) return;
    std::vector<ListItem> items(free.size());
    for (std::size_t i = 0; i < free.size(); ++i) {
        // Row i of the list stands for free[i]. The chosen row is turned back into a title by its
        // position, so both must keep the same order and length.
        items[i].record = db.GetKingdomElement().Get(static_cast<uint32_t>(free[i]));
        InitListItem(items[i]);
    }
    ShowMessage(BuildTaggedMessage(db, 25720, {}).c_str(), 1, 0);
    while (true) {
        // The loop comes back here after a "no". Without clearing the marks, the search below
        // could find the title just turned down instead of the new pick.
        for (ListItem& it : items) it.selected = 0;
        ListSelectionRequest req;
        req.items = items;
        req.code = kKingdomTitleList;
        req.selectionMode = kSingleChoice;
        req.selectionLimit = 1;
        // The title choice holds its screen code while the list is open.
        GetListContextHolder().PushCode(kTitleChoiceScreenCode);
        const int result = RunListSelection(req);
        // The code is removed before the result is looked at, so a cancelled list does not leave
        // it held.
        GetListContextHolder().RemoveCode(kTitleChoiceScreenCode);
        if (result < 0) return;
        const auto chosen = std::find_if(items.begin(), items.end(), [](const ListItem& it) { return it.selected != 0; });
        if (chosen == items.end()) return;
        // With free titles 4, 9 and 12, marking the second row gives offset 1 and so title 9.
        const int32_t title = free[static_cast<std::size_t>(chosen - items.begin())];
        RuleRequest tags;
        tags.Tag(RecordKind::Kingdom, title, 1);
        // Only a "yes" stores anything. A "no" opens the list again, and the player can still
        // leave by cancelling it.
        if (AskYesNo(BuildTaggedMessage(db, 25721, tags).c_str())) {
            WriteScriptVariable(env, 11, title);
            if (f) f->SetKingdom(title);
            return;
        }
    }
}

}  // namespace

// Names the same ops that RunGameDataCommand has cases for, so a new command needs an entry in
// both. An op listed only here would fall into the default case and do nothing.
bool IsGameDataCommand(uint8_t op) {
    switch (op) {
        case 47: case 48: case 49: case 50: case 51: case 52: case 53: case 56: case 57: case 58: case 59:
        case 61: case 63: case 64: case 65: case 66: case 67: case 68: case 69: case 70: case 71: case 72:
        case 81: case 82: case 83: case 84: case 85: case 86: case 87: case 88: case 89: case 90: case 91:
        case 92: case 93: case 100: case 102: case 109:
            return true;
        default:
            return false;
    }
}

// The command must hold at least its first word, which is read without a size test. The op is the
// low byte of that word, and the other fields are packed above it and into the next words.
void RunGameDataCommand(CEventScriptPlayer& p, std::span<const uint8_t> cmd) {
    ScriptEnv& env = p.env;
    CGameData& db = env.db;
    const uint32_t w = LoadScriptWord(cmd.data());
    const uint8_t op = static_cast<uint8_t>(w);
    // A word the command does not have reads as 0, so its fields decode as 0 instead of reading
    // past the end of the span.
    const uint32_t w1 = cmd.size() >= 8 ? LoadScriptWord(cmd.data() + 4) : 0;
    const uint32_t w2 = cmd.size() >= 12 ? LoadScriptWord(cmd.data() + 8) : 0;
    if (p.dryRun && !IsQuery(op)) return;
    // Officer codes take 11 bits and the other codes 8, with both ends included. So officer(8)
    // reads bits 8 to 18 and officer(19) bits 19 to 29, while force(8) and force(16) read bits 8
    // to 15 and 16 to 23.
    auto officer = [&](int lo) { return ResolveOfficerCode(env, CommandBits(w, lo, lo + 10)); };
    auto force = [&](int lo) { return ResolveForceCode(env, CommandBits(w, lo, lo + 7)); };
    auto city = [&](int lo) { return ResolveCityCode(env, CommandBits(w, lo, lo + 7)); };
    auto district = [&](int lo) { return ResolveDistrictCode(env, CommandBits(w, lo, lo + 7)); };
    switch (op) {
        // Only the officer being removed has to exist. The second officer is handed on as
        // resolved, even when it names nobody.
        case 47: {
            const int32_t a = officer(8);
            if (Officer(db, a)) RemoveOfficer(db, a, officer(19), 1, 0);
            return;
        }
        // Officer and district fill the first word, so the city comes from the second. Only the
        // officer is checked here.
        case 50: {
            const int32_t o = officer(8);
            if (Officer(db, o)) MoveOfficer(db, 3, o, district(19), ResolveCityCode(env, CommandBits(w1, 0, 7)), 1, 1, 0, -1);
            return;
        }
        case 51: {
            const int32_t o = officer(8);
            CPerson* person = Officer(db, o);
            if (!person) return;
            // A prisoner does not flee but has his allegiance updated; the force in the command
            // matters only for the other branch.
            if (person->IsPrisoner()) UpdateOfficerAllegiance(db, o, 0);
            else FleeToNeighbourCity(db, *person, force(19), 1);
            return;
        }
        case 56: ReplacePlayerOfficer(db, officer(8)); return;
        case 63: {
            const int32_t a = officer(8), b = officer(19);
            if (Officer(db, a) && Officer(db, b)) MarryOfficers(db, a, b);
            return;
        }
        case 64: {
            const int32_t o = officer(8), c = city(19);
            if (Officer(db, o) && City(db, c)) MoveOfficerToCityByEvent(db, c, o);
            return;
        }
        case 93: {
            const int32_t o = officer(8), c = city(19);
            CPerson* person = Officer(db, o);
            if (!person || !City(db, c)) return;
            int32_t unit = -1;
            // The unit's number comes from the officer's present location, so this has to happen
            // before the status change below places him in the city. ClassifyPlaceCode fills in
            // unit.
            if (ClassifyPlaceCode(person->Get(PersonField::location), &unit) == PlaceKind::ActionUnit) DisbandActionUnit(db, unit, 1);
            SetOfficerStatus(db, o, 4, c, 1);
            return;
        }
        case 100: {
            const int32_t o = officer(8);
            CPerson* person = Officer(db, o);
            // Officers who are not free are left alone. A free one takes status 1 at the place
            // where he already is.
            if (person && person->IsFree()) SetOfficerStatus(db, o, 1, person->Get(PersonField::location), 1);
            return;
        }
        // There are three outcomes for the second force: a negative id ends the first force, an
        // existing force takes it over, and an id that names no living force changes nothing.
        case 48: {
            const int32_t a = force(8), b = force(16);
            if (!Force(db, a)) return;
            if (b < 0) EndForceByEvent(db, a, GetForceRulerDistrictId(db, a));
            else if (Force(db, b)) MergeForceInto(db, a, b, 1, 0);
            return;
        }
        case 49: {
            const int32_t f = ResolveForceCode(env, CommandBits(w1, 0, 7));
            const int32_t o = officer(8), c = city(19);
            // The force number is only range-checked and not looked up with Force, because the
            // force is about to be founded and its row need not be in use yet.
            if (f < 0 || f >= 40 || !Officer(db, o) || !City(db, c)) return;
            // The last three fields are variable numbers, not values. The third value is limited,
            // so a variable holding 1200000 passes on 999999.
            FoundForceByEvent(db, f, o, c, ReadScriptVariable(env, CommandBits(w1, 8, 15)), ReadScriptVariable(env, CommandBits(w1, 16, 23)),
                              std::clamp(ReadScriptVariable(env, CommandBits(w1, 24, 31)), 0, 999999));
            return;
        }
        case 52: {
            const int32_t a = city(8), b = city(16);
            if (City(db, a) && City(db, b) && a != b) EvacuateCity(db, a, b);
            return;
        }
        case 53: {
            const int32_t a = force(8), b = force(16);
            if (Force(db, a) && Force(db, b)) SetForceTargetForce(db, a, b);
            return;
        }
        case 65: {
            const int32_t c = city(8);
            if (City(db, c)) AbandonCityByEvent(db, c);
            return;
        }
        case 66: {
            const int32_t c = city(8), d = district(16);
            if (City(db, c) && District(db, d)) TransferCityToDistrict(db, c, d, 1, 1, 0, nullptr);
            return;
        }
        case 72: {
            const int32_t f = force(8);
            CForce* target = Force(db, f);
            if (!target) return;
            // The flag is cleared on every row, in use or not, before the target gets it, so two
            // player forces cannot remain. The target was checked first, since a bad code would
            // otherwise leave no player at all.
            for (uint32_t i = 0; i < 40; ++i) {
                CForce* other = db.GetForceElement().Get(i);
                if (other && other->Get(ForceField::isPlayer)) other->Set(ForceField::isPlayer, 0);
            }
            target->Set(ForceField::isPlayer, 1);
            return;
        }
        case 87: {
            AddForceTargetCity(db, force(8), CommandBits(w, 16, 23));
            return;
        }
        case 88:
        case 89: {
            // Both ops share this call and differ only in the last argument, which is true for 88
            // and false for 89.
            EndForceTargets(db, force(8), op == 88);
            return;
        }
        case 109: {
            const int32_t f = force(8);
            if (!Force(db, f)) return;
            // The city links are refreshed before the force's AI runs again. The rerun is an
            // optional hook; when none is set, the refresh is all that happens.
            RefreshCityLinks(db);
            if (RerunForceAiFn rerun = GetRerunForceAi()) rerun(db, f);
            return;
        }
        case 59:
        case 61: {
            const int32_t a = force(8), b = force(16);
            if (!Force(db, a) || !Force(db, b) || a == b) return;
            // A value above zero makes the treaty, while zero or less ends it. Only an alliance is
            // capped: a variable holding 72 gives a ceasefire of 72 but an alliance of 60.
            const int32_t m = ReadScriptVariable(env, CommandBits(w, 24, 31));
            if (op == 59) {
                if (m > 0) MakeCeasefire(db, a, b, m, 1);
                else EndForceCeasefire(db, a, b, 1);
            } else {
                if (m > 0) MakeAlliance(db, a, std::min(m, 60), b, 0, 1);
                else EndForceAlliance(db, a, b, 1);
            }
            return;
        }
        case 68:
        case 69:
        case 70: {
            CForce* a = Force(db, force(8));
            const int32_t b = force(16);
            // When either force is missing, the variable keeps its earlier value, unlike ops 84
            // and 85, which write 0.
            if (!a || !Force(db, b)) return;
            if (op == 68) WriteScriptVariable(env, 13, a->Get(ForceField::ceasefireMonths, b));
            if (op == 69) WriteScriptVariable(env, 14, a->Get(ForceField::allianceMonths, b));
            if (op == 70) WriteScriptVariable(env, 15, a->Get(ForceField::relation, b));
            return;
        }
        case 71: {
            CForce* a = Force(db, force(8));
            const int32_t b = force(16);
            // Sets only what the first force holds towards the second; the opposite direction is
            // not touched. The value goes first and the other force second.
            if (a && Force(db, b)) a->SetRelationValue(ReadScriptVariable(env, CommandBits(w, 24, 31)), b);
            return;
        }
        // Each call can set the target, add one member, or both, and a code outside 0 to 39 skips
        // its half. Members pile up over several calls, and whether the forces exist is tested
        // only when op 90 runs.
        case 57: {
            const int32_t t = force(8), m = force(16);
            if (t >= 0 && t < 40) env.state.coalitionTarget = t;
            if (m >= 0 && m < 40) env.state.members[static_cast<std::size_t>(m)] = 1;
            return;
        }
        case 90: {
            const int32_t t = env.state.coalitionTarget;
            if (!Force(db, t)) return;
            const int32_t value = std::clamp(GetAdjustParamValue(30), 0, 100);
            db.SetProgress(ProgressField::coalitionTarget, t);
            db.SetProgress(ProgressField::coalitionMonths, value);
            // All members are marked before the first ceasefire is made, so every ceasefire below
            // is made with the whole coalition already in place.
            for (int32_t m = 0; m < 40; ++m) {
                CForce* f = env.state.members[static_cast<std::size_t>(m)] ? Force(db, m) : nullptr;
                if (f) f->SetState(ForceStateField::inCoalition, 1);
            }
            for (int32_t m = 0; m < 40; ++m) {
                if (!env.state.members[static_cast<std::size_t>(m)] || !Force(db, m)) continue;
                // Starting at m + 1 takes each pair once and never pairs a force with itself.
                // Members 2, 5 and 9 give 2-5, 2-9 and 5-9.
                for (int32_t o = m + 1; o < 40; ++o)
                    if (env.state.members[static_cast<std::size_t>(o)] && Force(db, o)) MakeCeasefire(db, m, o, value, 1);
            }
            return;
        }
        case 91:
            // Clears only what the script has gathered; a coalition already written by op 90 stays
            // in force. Without this, the next coalition would inherit the old members.
            env.state.coalitionTarget = -1;
            env.state.members.fill(0);
            return;
        case 58: db.UpdateForcePairs(1); return;
        case 67: {
            const int32_t a = force(8), b = force(16);
            const bool ea = Force(db, a) != nullptr, eb = Force(db, b) != nullptr;
            const int32_t target = db.GetProgress(ProgressField::coalitionTarget);
            // Looks the force up without a null test, so it may be called only where eb is true.
            auto member = [&](int32_t f) { return Force(db, f)->GetState(ForceStateField::inCoalition) != 0; };
            bool v = false;
            // A code that names no force widens the question. Both given: is b in the coalition
            // against a. Only a: is a the target. Only b: is b a member. Neither: does any
            // coalition exist.
            if (ea && eb) v = target == a && member(b);
            else if (ea) v = target == a;
            else if (eb) v = member(b);
            else v = target != FieldNoneValue(ProgressField::coalitionTarget);
            WriteScriptVariable(env, 16, v ? 1 : 0);
            return;
        }
        case 81: ChooseTitle(p); return;
        case 82: {
            CForce* f = Force(db, force(8));
            if (f) GrantTitle(env, *f);
            return;
        }
        case 83: {
            const int32_t k = ResolveKingdomCode(env, CommandBits(w, 8, 15));
            // A negative title code leaves variable 25 unchanged, so the script may still see the
            // previous answer.
            if (k >= 0) WriteScriptVariable(env, 25, IsKingdomTitleHeld(db, k) ? 1 : 0);
            return;
        }
        case 84: {
            const int32_t f = force(8);
            WriteScriptVariable(env, 12, Force(db, f) ? CountForceCities(db, f) : 0);
            return;
        }
        case 85: {
            const int32_t f = force(8);
            // Op 86 answers in variable 17 as well, so the script has to use one result before
            // asking for the other.
            WriteScriptVariable(env, 17, Force(db, f) ? GetForceTotals(db, f).serving : 0);  // serving officers
            return;
        }
        case 86: {
            const int32_t s = CommandBits(w, 8, 15);
            int32_t v = 0;
            if (s >= 1 && s <= 4) {
                // Maps a status to the city list that counts it: 1 to list 3, 2 to list 2, 3 to
                // list 0 and 4 to list 1. The first entry is only filler, since status 0 does not
                // come this way.
                const int slot[5] = {0, 3, 2, 0, 1};
                for (uint32_t c = 0; c < 40; ++c) {
                    CCity* cityRec = db.GetCityElement().Get(c);
                    if (cityRec) v += cityRec->GetOfficerCount(static_cast<CityOfficerList>(slot[s]));
                }
            } else if (s == 0 || s == 5) {
                // Statuses 0 and 5 are not counted from the city lists, so every officer in use is
                // examined. Any other status gives 0.
                for (uint32_t o = 0; o < 1500; ++o) {
                    CPerson* person = db.GetPersonElement().Get(o);
                    if (person && person->IsValid() && person->GetStatus() == s) ++v;
                }
            }
            WriteScriptVariable(env, 17, v);
            return;
        }
        case 92: {
            const int32_t item = ResolveItemCode(env, CommandBits(w, 8, 17));
            if (item < 0 || item >= 300) return;
            // The mode sits in the second word. Modes 0 and 2 both pass no officer and no force
            // and differ only in the last argument, mode 1 names the new owner, and other modes do
            // nothing.
            const int32_t mode = CommandBits(w1, 19, 26);
            if (mode == 0) ResetItemOwner(db, -1, -1, item, 1);
            else if (mode == 1) ResetItemOwner(db, ResolveOfficerCode(env, CommandBits(w1, 0, 10)), ResolveForceCode(env, CommandBits(w, 18, 25)), item, 0);
            else if (mode == 2) ResetItemOwner(db, -1, -1, item, 0);
            return;
        }
        case 102: {
            // The registers are copied into strings so that c_str gives terminated text that stays
            // alive until the call below returns.
            const std::string r1(GetStringRegister(env.state, CommandBits(w2, 0, 7)));
            const std::string r2(GetStringRegister(env.state, CommandBits(w2, 8, 15)));
            const std::string r3(GetStringRegister(env.state, CommandBits(w2, 16, 23)));
            RecordRecollection(db, CommandBits(w, 8, 23), ResolveForceCode(env, CommandBits(w, 24, 31)), ResolveCityCode(env, CommandBits(w1, 0, 7)),
                               ResolveOfficerCode(env, CommandBits(w1, 8, 18)), CommandBits(w1, 19, 19),
                               ReadScriptVariable(env, CommandBits(w1, 20, 27)), r1.c_str(), r2.c_str(), r3.c_str());
            return;
        }
        default: return;
    }
}
