/*
 * Plays the guidance of the practice battles by turning battle moments into queued presentation
 * requests. Each moment has a script, a constant array of steps, which RunScript posts in order;
 * hint steps go through ShowHint, which looks up the message in a table built at compile time.
 * StartPracticeGuidance must come first in a battle, as it chooses the speakers, clears the
 * condition words and posts the opening. Later moments arrive through RunHintEvent, two of them
 * found by CheckPracticeHintChances. The condition words and the marks of shown hints, both kept
 * with the battle state, stop repeats.
 */
#include "battle/setup/PracticeHints.h"

#include <algorithm>
#include <array>

#include "battle/core/BattleDirections.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/objects/BattlefieldObjects.h"
#include "battle/scene/BattleScene.h"
#include "battle/setup/BattleSetup.h"
#include "battle/stats/BattleStatistics.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitRules.h"
#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/officers/Familiarity.h"
#include "rules/officers/OfficerLists.h"

namespace battle {

namespace {

// ---- the hint table ----
struct HintMessages {
    // The -1 marks a hint that no run covers, which the assertion below the table looks for.
    int32_t message = -1, dragMessage = -1;
};
// Runs of hints whose messages follow one another.
struct HintRun {
    // Both ends are inclusive. Hint h has message firstMessage + (h - firstHint), so in the run
    // {12, 27, 6810} hint 14 has message 6812.
    int32_t firstHint, lastHint, firstMessage;
};
constexpr HintRun kHintRuns[] = {
    {0, 5, 6794}, {6, 6, 6800}, {7, 7, 6802}, {8, 8, 6804}, {9, 9, 6806},   {10, 10, 6807},
    {11, 11, 6808}, {12, 27, 6810}, {28, 28, 6826}, {29, 29, 6828}, {30, 52, 6839}, {53, 78, 6876},
    {79, 79, 6783},
};
// The hints with a second message for a player who drags the map.
struct DragAlternative {
    int32_t hint, dragMessage;
};
// Each second message directly follows the first one in number (6800 and 6801 for hint 6), which
// is why these hints need runs of their own above.
constexpr DragAlternative kDragAlternatives[] = {{6, 6801}, {7, 6803}, {8, 6805}, {11, 6809}, {28, 6827}};

constexpr std::array<HintMessages, kHintCount> MakeHintTable() {
    std::array<HintMessages, kHintCount> t{};
    for (const HintRun& r : kHintRuns)
        for (int32_t h = r.firstHint; h <= r.lastHint; ++h) {
            t[static_cast<std::size_t>(h)].message = r.firstMessage + (h - r.firstHint);
            // Both messages start out equal, so a reader needs no special case for a hint without
            // a second one.
            t[static_cast<std::size_t>(h)].dragMessage = t[static_cast<std::size_t>(h)].message;
        }
    // Has to follow the runs, which would otherwise overwrite the second messages.
    for (const DragAlternative& a : kDragAlternatives) t[static_cast<std::size_t>(a.hint)].dragMessage = a.dragMessage;
    return t;
}
constexpr std::array<HintMessages, kHintCount> kHintTable = MakeHintTable();
// A gap in the runs stops the build here. A run reaching past the last hint stops it earlier,
// since an index out of range is not allowed in a constant expression.
static_assert(std::all_of(kHintTable.begin(), kHintTable.end(), [](const HintMessages& m) { return m.message > 0; }),
              "every hint has a message");

// ---- the scripts ----
enum class Op : uint8_t { Wait, Sound, Hint, Camera, Picture, Resume };
// Where a camera move or a picture points.
enum Target : int32_t {
    kAtEvent = 0,      // the event's battlefield point
    kAtEnemyCamp = 1,  // the enemy's headquarters
    kAtPlayerCamp = 2, // the player's headquarters
    kAtFirstUnit = 3,  // the player side's first unit
    kAtTotals = 4,     // the totals window (a screen point)
    // The size of the arrays in ScriptTargets; a new target goes before it.
    kTargetCount = 5,
};
// A screen point inside the totals window, which stands at the display's
// top left corner on every display size.
constexpr Vec2 kTotalsOnScreen{160, 64};

// The meaning of a and b depends on op, so steps are best written with the helpers below, which
// put each value in its place.
struct Step {
    Op op;
    int32_t a = 0;  // Wait: ms; Sound: sound; Hint: hint; Camera, Picture: target
    int32_t b = 0;  // Hint: display parameter; Camera: ms
};
constexpr Step Wait(int32_t ms) { return {Op::Wait, ms, 0}; }
constexpr Step Sound(int32_t id) { return {Op::Sound, id, 0}; }
constexpr Step Hint(int32_t hint, int32_t parameter = kHintNoPicture) { return {Op::Hint, hint, parameter}; }
constexpr Step Camera(int32_t target, int32_t ms) { return {Op::Camera, target, ms}; }
constexpr Step Picture(int32_t target) { return {Op::Picture, target, 0}; }
constexpr Step Resume() { return {Op::Resume, 0, 0}; }

// The camera goes to the enemy's camp and back, 1000 ms each way, and the hints about each camp
// follow its move. This script has a second resumption mark in the middle, before the camera first
// leaves.
constexpr Step kOpening0[] = {
    Wait(200),     Sound(kHintSound),          Hint(0),   Hint(1),   Picture(kAtTotals), Hint(2),
    Picture(kAtPlayerCamp), Hint(3),           Resume(),  Camera(kAtEnemyCamp, 1000),    Wait(200),
    Picture(kAtEnemyCamp),  Hint(4),           Camera(kAtPlayerCamp, 1000), Hint(5),     Hint(6),
    Hint(7),       Hint(8),                    Wait(200), Picture(kAtFirstUnit), Resume(),
};
constexpr Step kOpening1[] = {Wait(200), Sound(kHintSound), Hint(30), Hint(31), Hint(32), Hint(33), Resume()};
// Unlike the openings of the other two courses, this one starts without a wait or a sound.
constexpr Step kOpening2[] = {Hint(53), Hint(54), Hint(55), Hint(56), Resume()};
constexpr Step kFortTaken[] = {Hint(34), Hint(35), Hint(36), Hint(37), Hint(38), Hint(39), Resume()};
// The sighted unit's point; the remark's sound is 27 here.
constexpr Step kFirstSighting[] = {
    Camera(kAtEvent, 1000), Picture(kAtEvent), Sound(27), Hint(14),     Hint(15, 37), Hint(16, 38), Hint(17),
    Hint(18, 39),           Hint(19, 40),      Hint(20, 41), Hint(21, 42), Hint(22, 43), Hint(23),     Resume(),
};
constexpr Step kTacticUsable[] = {Sound(kHintSound), Hint(27), Hint(28), Resume()};
constexpr Step kGateAttacked[] = {Camera(kAtEvent, 1000), Picture(kAtEvent), Hint(48), Hint(49), Resume()};
constexpr Step kPlanUsable[] = {Camera(kAtEvent, 1000), Picture(kAtEvent), Hint(50), Resume()};
constexpr Step kCampAttacked1[] = {Hint(51), Hint(52), Resume()};
constexpr Step kCampAttacked2[] = {Hint(67), Hint(68), Resume()};
constexpr Step kStrongholdAttacked[] = {Camera(kAtEvent, 1000), Picture(kAtEvent), Wait(200), Hint(60),
                                        Hint(61),               Hint(62),          Hint(63),  Hint(64), Resume()};

// The script of an event in a course (empty: the event belongs to another course).
std::span<const Step> ScriptOf(HintEvent event, int32_t course) {
    // Opening is the one event with a script in all three courses, and HeadquartersAttacked has
    // one each for courses 1 and 2. The other events belong to a single course. An empty span
    // tells RunScript to do nothing.
    switch (event) {
        case HintEvent::Opening:
            return course == 0 ? std::span<const Step>(kOpening0)
                 : course == 1 ? std::span<const Step>(kOpening1)
                 : course == 2 ? std::span<const Step>(kOpening2)
                               : std::span<const Step>();
        case HintEvent::FortTaken: return course == 1 ? std::span<const Step>(kFortTaken) : std::span<const Step>();
        case HintEvent::FirstSighting:
            return course == 0 ? std::span<const Step>(kFirstSighting) : std::span<const Step>();
        case HintEvent::TacticUsable:
            return course == 0 ? std::span<const Step>(kTacticUsable) : std::span<const Step>();
        case HintEvent::GateAttacked:
            return course == 1 ? std::span<const Step>(kGateAttacked) : std::span<const Step>();
        case HintEvent::PlanUsable: return course == 1 ? std::span<const Step>(kPlanUsable) : std::span<const Step>();
        case HintEvent::HeadquartersAttacked:
            return course == 1 ? std::span<const Step>(kCampAttacked1)
                 : course == 2 ? std::span<const Step>(kCampAttacked2)
                               : std::span<const Step>();
        case HintEvent::StrongholdAttacked:
            return course == 2 ? std::span<const Step>(kStrongholdAttacked) : std::span<const Step>();
    }
    return {};
}

// Points a script's targets name; a target without a point is skipped.
struct ScriptTargets {
    // A point left at its default is no usable place, so known must be set together with it.
    std::array<Vec2, kTargetCount> at{};
    std::array<bool, kTargetCount> known{};
};

bool RunScript(const BattleState& s, IBattleDirections* d, HintEvent event, const ScriptTargets& targets) {
    const std::span<const Step> script = ScriptOf(event, s.practiceType);
    const std::size_t word = static_cast<std::size_t>(event);
    // The script is tested before the word is set, so an event that does not belong to this course
    // leaves its word clear.
    if (script.empty() || !IsHintSystemActive(s) || s.hintEventRun[word] != 0) return false;
    // Set before any step is posted, and also when there is no direction queue. The state is
    // passed as const, so this relies on the word being a mutable member.
    s.hintEventRun[word] = 1;
    for (const Step& step : script) {
        // Worked out for each step but used by Camera and Picture alone. The clamp keeps the index
        // valid when a is a time or a hint number: Wait(200) gives 4, which is then ignored.
        const std::size_t t = static_cast<std::size_t>(std::clamp<int32_t>(step.a, 0, kTargetCount - 1));
        switch (step.op) {
            // Called even without a queue, so the hint is still marked as shown. A hint already
            // shown is passed over while the rest of the script goes on.
            case Op::Hint: ShowHint(s, d, step.a, step.b); break;
            case Op::Wait:
                if (d) d->PostBtlDirection(kDirWait, step.a, 0, 0);
                break;
            case Op::Sound:
                if (d) d->PostBtlDirection(kDir2DSound, step.a, 0, 0);
                break;
            case Op::Camera:
                if (d && targets.known[t]) d->PostBtlDirection(kDirCameraMove, targets.at[t].x, targets.at[t].y, step.b);
                break;
            case Op::Picture:
                // The last argument is 1 for the totals window, whose point is on the screen, and
                // 0 for points on the battlefield.
                if (d && targets.known[t]) PostArrowMarker(*d, targets.at[t], step.a == kAtTotals ? 1 : 0);
                break;
            case Op::Resume:
                if (d) PostResume(*d);
                break;
        }
    }
    return true;
}

const CPerson* PersonOf(CGameData& db, int32_t id) {
    return id >= 0 ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(id)) : nullptr;
}

}  // namespace

// For example, hint 28 gives 6826, or 6827 when the map is dragged, while hint 27 gives 6825
// either way.
int32_t HintMessageId(int32_t hint, bool dragScroll) {
    if (hint < 0 || hint >= kHintCount) return -1;
    const HintMessages& m = kHintTable[static_cast<std::size_t>(hint)];
    return dragScroll ? m.dragMessage : m.message;
}

int32_t ShowHint(const BattleState& s, IBattleDirections* d, int32_t hint, int32_t parameter) {
    // The range is tested first, so the pending test and the table see valid hint numbers only.
    if (hint < 0 || hint >= kHintCount || !IsHintPending(hint, s)) return -1;
    MarkHintShown(hint, s);
    const int32_t message = HintMessageId(hint, s.dragScroll != 0);
    // The duel help is left to the caller, who gets its message number (6783) as the answer. For
    // other hints without a queue the message is answered but not posted.
    if (hint != kDuelHelpHint && d) d->PostBtlDirection(kDirAdvice, message, 0, parameter);
    return message;
}

int32_t ShowBattleTipOnce(const BattleState& s) { return ShowHint(s, nullptr, kDuelHelpHint); }

bool RunHintEvent(const BattleState& s, IBattleDirections* d, HintEvent event, Vec2 at) {
    ScriptTargets targets;
    targets.at[kAtEvent] = at;
    // Only the event's own point is known here, so a step aimed at a camp, the first unit or the
    // totals would be skipped. The scripts of the events after Opening use no other target.
    targets.known[kAtEvent] = true;
    return RunScript(s, d, event, targets);
}

void CheckPracticeHintChances(CBtlSceneManager& scene) {
    const BattleState& s = scene.state;
    if (!IsHintSystemActive(s)) return;
    // The mask keeps the side usable as an index whatever GetPlayerSide answers; -1, for instance,
    // becomes 1.
    const int32_t player = GetPlayerSide(s) & 1;
    const std::size_t own = static_cast<std::size_t>(player), enemy = static_cast<std::size_t>(1 - player);
    IBattleDirections* d = scene.Services().directions;
    // The condition word is looked at first, so the units are no longer walked through once the
    // event has run.
    if (s.practiceType == 0 && s.hintEventRun[static_cast<std::size_t>(HintEvent::TacticUsable)] == 0)
        if (const UnitManager* units = scene.Services().units)
            if (const BtlList* list = units->GetUnitList(player))
                for (const BtlNode* n = list->Head(); n; n = n->next) {
                    const auto* u = static_cast<const CUnitFormation*>(n->item);
                    if (!u || !CanUseTactic(*u)) continue;
                    Vec2 at;
                    RunHintEvent(s, d, HintEvent::TacticUsable, u->GetPosition(at));
                    // One unit is enough: the first in list order gives the event its point.
                    break;
                }
    // The plan can be set off while it is not used and the enemy's plan 10 does not bar it.
    if (s.practiceType == 1 && s.hintEventRun[static_cast<std::size_t>(HintEvent::PlanUsable)] == 0 &&
        s.secretPlan[own] >= 0 && !s.planUsed[own] && s.activePlan[enemy] != 10)
        if (const CBtlObjManager* objects = scene.Services().objects)
            if (const CBtlObjHeadQuarters* hq = objects->headquartersBySide[own])
                RunHintEvent(s, d, HintEvent::PlanUsable, hq->position);
}

int32_t ChooseHintAdviser(CGameData& db, int32_t kind) {
    // This officer is answered without checking that the row exists.
    if (kind != 0) return kOnlineHintAdviser;
    const CForce* force = GetPlayerForce(db);
    const CPerson* ruler = force ? PersonOf(db, force->Get(ForceField::ruler)) : nullptr;
    if (!ruler) return -1;
    const int32_t r = ruler->GetId();
    // The fallback for an empty district or one without a suitable officer; it becomes -1 when the
    // default officer's row is missing.
    int32_t best = PersonOf(db, kDefaultHintAdviser) ? kDefaultHintAdviser : -1;
    const int32_t district = GetForceRulerDistrictId(db, force->GetId());
    if (district < 0) return best;
    std::array<int32_t, CPersonElement::kCapacity> candidates;  // filled up to n
    // Only the first n elements are ever written, and n is held to the array's size in case the
    // list reports more officers than fit.
    const int32_t n = std::min<int32_t>(ListDistrictOfficers(db, district, 1, candidates),
                                        static_cast<int32_t>(candidates.size()));
    const int64_t cap = GetAdjustParamValue(380);
    // At least 1, so that a parameter of 0 cannot cause a division by zero.
    const int64_t divisor = std::max(GetAdjustParamValue(381), 1);
    // Starting at 0 means that a candidate needs a score above 0 to displace the default adviser.
    int64_t bestScore = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t id = candidates[static_cast<std::size_t>(i)];
        const CPerson* p = PersonOf(db, id);
        if (!p || id == r) continue;
        // Record codes 2, 15 and 16 never advise.
        const int32_t code = p->Get(PersonField::trait56);
        if (code == 2 || code == 15 || code == 16) continue;
        if (AreOfficersIntimate(db, id, r)) continue;
        // Intelligence counts in thousands, less a capped penalty for poor compatibility with the
        // ruler. With intelligence 80, distance 40, divisor 10 and cap 20 the score is (80 - 4) *
        // 1000 = 76000.
        int64_t score = (p->GetIntelligence() - std::min(cap, p->GetCompatibilityDistance(*ruler) / divisor)) * 1000;
        // A small bonus that mainly separates officers with equal thousands: rank 12 adds 70, and
        // a lower rank number adds more.
        if (!p->IsNone(PersonField::courtRank)) score += 82 - p->Get(PersonField::courtRank);
        // The strict comparison keeps the earlier officer when scores are equal.
        if (score > bestScore) {
            bestScore = score;
            best = id;
        }
    }
    return best;
}

void PrepareHintSpeakers(CBtlSceneManager& scene) {
    BattleState& s = scene.state;
    CGameData* db = scene.Services().db;
    s.hintAdviser = db ? ChooseHintAdviser(*db, s.kind) : -1;
    // Not masked as elsewhere: a side other than 0 or 1 has no leader to advise and must give -1
    // below.
    const int32_t side = GetPlayerSide(s);
    s.hintAdvised = s.setup && (side == 0 || side == 1) ? s.setup->leader[static_cast<std::size_t>(side)] : -1;
    // A leader whose row does not exist is dropped. Without a database the number cannot be
    // checked and stays as it is.
    if (db && !PersonOf(*db, s.hintAdvised)) s.hintAdvised = -1;
}

void StartPracticeGuidance(CBtlSceneManager& scene) {
    BattleState& s = scene.state;
    if (!IsHintSystemActive(s)) return;
    PrepareHintSpeakers(scene);
    // Must come before the opening is run, because RunScript refuses an event whose word is still
    // set from an earlier battle.
    s.hintEventRun.fill(0);
    ScriptTargets targets;
    const int32_t player = GetPlayerSide(s) & 1, enemy = 1 - player;
    if (const CBtlObjManager* objects = scene.Services().objects) {
        // A camp without a headquarters object stays unknown, and the steps that point at it are
        // left out of the opening.
        for (const auto& [side, target] : {std::pair{enemy, kAtEnemyCamp}, std::pair{player, kAtPlayerCamp}})
            if (const CBtlObjHeadQuarters* hq = objects->headquartersBySide[static_cast<std::size_t>(side)]) {
                targets.at[target] = hq->position;
                targets.known[target] = true;
            }
    }
    if (const UnitManager* units = scene.Services().units)
        if (const BtlList* list = units->GetUnitList(player); list && list->Head() && list->Head()->item) {
            list->Head()->item->GetPosition(targets.at[kAtFirstUnit]);
            targets.known[kAtFirstUnit] = true;
        }
    targets.at[kAtTotals] = kTotalsOnScreen;
    targets.known[kAtTotals] = true;
    // Calls RunScript directly, as RunHintEvent can hand over a single point and the opening of
    // course 0 needs four.
    RunScript(s, scene.Services().directions, HintEvent::Opening, targets);
}

}  // namespace battle
