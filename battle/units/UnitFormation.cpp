/*
 * Builds battle units, tears them down, places them, and answers small queries about them.
 * Creation copies the entry's values into the unit, takes its arrays from the context's allocator
 * and fills the figures from the formation tables. When a step after the argument check fails,
 * creation goes back through the same teardown that the destructor uses, and that teardown ends in
 * the reset. The context pointer kept in the unit ties this together: teardown finds the allocator
 * and the presentation through it, so the context must outlive the built unit. Placing and marking
 * work on a unit already built.
 */
#include "battle/units/UnitFormation.h"

#include <algorithm>
#include <climits>
#include <new>

#include "battle/core/BattleState.h"
#include "battle/field/GroundGrid.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/scene/ScenePresentation.h"
#include "battle/setup/BattleSetup.h"
#include "battle/units/FormationTables.h"
#include "battle/units/UnitSoldier.h"
#include "data/records/Military.h"
#include "engine/MemoryAllocator.h"

namespace battle {

// A null table, a negative kind or a kind without a record gives the default zeros, so callers
// need no check of their own. A formation kind outside the tables' range becomes 0, which keeps it
// usable as a table index.
TroopKindFacts GetTroopKindFacts(const CHeikaElement* kinds, int32_t troopKind) {
    TroopKindFacts f;
    const CHeika* h = kinds && troopKind >= 0 ? kinds->GetHeika(static_cast<uint32_t>(troopKind)) : nullptr;
    if (!h) return f;
    f.attackType = h->Get(HeikaField::lineage);
    const int32_t formation = h->Get(HeikaField::formationKind);
    f.formationKind = formation >= 0 && formation < kFormationKinds ? formation : 0;
    f.figureCode = h->Get(HeikaField::figureCode);
    const uint8_t* r = h->Record();
    // The four bytes are joined lowest first, so the result depends neither on alignment nor on
    // the host's byte order. Each is widened to unsigned before its shift, because the top byte
    // could otherwise reach the sign bit of an int.
    f.word34 = static_cast<uint32_t>(r[136]) | static_cast<uint32_t>(r[137]) << 8 | static_cast<uint32_t>(r[138]) << 16 |
               static_cast<uint32_t>(r[139]) << 24;
    return f;
}

// The steps fall, so the first match is the highest one reached: 7500 troops give level 5 and 7499
// give level 6. A higher level means fewer troops. A negative count matches no step and keeps the
// starting level 9.
int32_t GetFormationSizeLevel(int32_t troops, int32_t troopKind, bool quick) {
    static constexpr int32_t kSteps[10] = {26000, 22000, 18000, 14000, 10000, 7500, 5000, 2500, 1, 0};
    int32_t level = 9;
    for (int32_t i = 0; i < 10; ++i)
        if (troops >= kSteps[i]) {
            level = i;
            break;
        }
    if (quick) {
        // The quick limit only ever raises the level number. With 30000 troops, level 0 becomes 8
        // for kinds 3 and 4 and 9 for the rest; a siege unit with no troops stays at 9.
        const int32_t least = troopKind == 3 || troopKind == 4 ? 8 : 9;
        if (level < least) level = least;
    }
    return level;
}

CUnitFormation::~CUnitFormation() { DestroyUnitFormation(*this); }

// Pointers are set to null without being freed, so a built unit must come here through
// DestroyUnitFormation. The soldier and reserve lists are not touched either; the teardown empties
// them first.
void CUnitFormation::Reset() {
    side = 0;
    entry = nullptr;
    troops = wounded = unitIndex = troopKind = attackType = targetRule = leaderInjury = injuryEvent = 0;
    flags = 0;
    withdrawalWait = 0;
    sightRange = 400;
    moveTarget = facing = previousPosition = position = Vec2{};
    for (Vec2*& r : rows) r = nullptr;
    returnPoint = placementPoint = placementFacing = Vec2{};
    approachObject = nullptr;
    attackDelay = hitPeriod = 0;
    effectSlots = {};
    attackBase = closeAttack = defence = missileAttack = reach = siegeAttack = speed = 0;
    leadershipBase = closeBase = defenceBase = missileBase = siegeBase = 0;
    damageTaken = 0;
    damageRatios.fill(32767);
    damageCursor = heavyLosses = 0;
    aiPointId = areaPoint = 255;
    armySlot = troopsSnapshot = startingTroops = effectLevel = movementColumn = 0;
    attackTimer = disengageTimer = chargePeriod = chargeStrikePeriod = 0;
    viaA = viaB = nullptr;
    confusionTime = morale = entryIndex = 0;
    frenzyTime = stunTime = 0;
    soldiers = leaderSoldier = siegeSoldier = nullptr;
    maximumTroops = figuresReturned = activeFigures = figureCapacity = 0;
    rowsInUse = formationRows = sizeLevel = formationState = facingAngle = 0;
    orders = nullptr;
    routeContactMask = contactMask = proximityMask = linkMask = escortMask = groupMask = aiGroupMask = 0;
    contactLists = nullptr;
    routeObject = nullptr;
    lockedTarget = defeatedBy = approachUnit = nullptr;
    figuresTouchingFriends = figuresTouchingEnemies = ownSpeed = 0;
    skillState = displayFlags = aiFlags = 0;
    aiMovePoint = Vec2{};
    aiTimer = 0;
    aiGoal = areaObject = aiTarget = lastAttackTarget = destinationObject = nullptr;
    destinationPoint = Vec2{};
    markerAlpha = {255, 255, 255};
    blinkValue = 0;
    blinkMaximum = 1000;
    blinkRising = 1;
    duel = nullptr;
    assignedFort = 6;
    supportDrain = supportHeal = rescue = support = largeFort = newlySupported = nearFort = 0;
    supportFlags = 0;
    stuckTime = -1;
    stepHeld = 0;
    garrisonTimer = 0;
    lastReinforced = 0;
    route.Clear();
    routeSearchFlags = 0;
    routeRings.Clear();
    chaseObject = nullptr;
    commandedTarget = nullptr;
    commandedPoint = Vec2{};
    orderCounters = {};
    orderTimer = 0;
    presented = false;
    context = nullptr;
    markedCell = {-1, -1};
    combatMemo = {};
    figureMemo = {};
    cellMemo = {};
    // Counted up rather than zeroed: the figure stamp is not cleared here, and the new revision is
    // what makes an older stamp fail its comparison.
    ++figureRevision;
    settledFigures.valid = false;
    standing.valid = false;
    // InterpolateRows compares this with a grid that is not null, so a null here is enough to make
    // the kept marks unusable.
    unitMarks.grid = nullptr;
    ownSpeedMemo = {};
    figureMarks.valid = false;
    fortKeptWindow = 0;
    figureContacts.valid = false;
}

// The leader's figure speaks for the unit while there is one; otherwise the unit's own stored
// point does. The returned reference is the caller's own variable.
Vec2& CUnitFormation::GetPosition(Vec2& out) const {
    out = leaderSoldier ? leaderSoldier->position : position;
    return out;
}

int32_t CUnitFormation::GetTacticId() const { return entry ? entry->tacticId : -1; }

// Compares object identity along the whole list. The list number is used as an index without a
// check, so it must be one of the ContactList values.
bool ListHolds(const BtlList* lists, int list, const IBtlFocusableObj* o) {
    if (!lists || !o) return false;
    for (BtlNode* n = lists[list].Head(); n; n = n->next)
        if (n->item == o) return true;
    return false;
}

bool CUnitFormation::HasSkill(int32_t skill) const {
    return entry && skill >= 0 && skill < 20 && entry->skills[skill] != 0;
}

// The first term of each long sum is widened to 64 bits, which carries the following additions in
// 64 bits as well, so large coordinates do not overflow.
int64_t CUnitFormation::GetStateSum() const {
    int64_t sum = static_cast<int64_t>(troops) + wounded + moveTarget.x + moveTarget.y + facing.x + facing.y +
                  previousPosition.x + previousPosition.y + position.x + position.y + morale;
    if (leaderSoldier) sum += static_cast<int64_t>(leaderSoldier->position.x) + leaderSoldier->position.y;
    // Bounded by the capacity as well as the active count, since the array holds exactly
    // figureCapacity soldiers. A unit without soldiers skips the loop.
    for (int32_t i = 0; soldiers && i < activeFigures && i < figureCapacity; ++i) {
        const CUnitSoldier& s = soldiers[i];
        sum += static_cast<int64_t>(s.position.x) + s.position.y + s.previous.x + s.previous.y;
        // The two states have different weights, so they stay distinct in the sum: dying adds 1,
        // fallen adds 4, both add 5.
        sum += (s.state & kSoldierDying ? 1 : 0) + (s.state & kSoldierFallen ? 4 : 0);
    }
    return sum + withdrawalWait + sightRange;
}

void CUnitFormation::PlaceAt(Vec2 point, Vec2 facingVector, bool reform) {
    (void)reform;  // re-forming is the movement step's
    // All three points are made equal, so the unit starts at rest, with no step behind it and no
    // way left to go.
    position = previousPosition = moveTarget = point;
    // The facing is kept as a vector of length 32768, so {3, 4} becomes roughly {19660, 26214}. A
    // zero vector has no direction and is replaced by the positive x axis.
    const Vec2 f = ScaleVectorToLength(facingVector, 32768);
    facing = (f.x == 0 && f.y == 0) ? Vec2{32768, 0} : f;
    // The rows stand behind the point and every figure on its cell: the
    // figures' own steps start from there.
    LayOutRows();
    placementPoint = point;
    placementFacing = facing;
    facingAngle = 0;
    // Reserve figures are placed too, not only those in the formation. The target call takes the
    // column before the row.
    for (BtlList* list : {&soldierList, &reserveList})
        for (BtlNode* n = list->Head(); n; n = n->next) {
            auto* s = static_cast<CUnitSoldier*>(n->item);
            s->PlaceAt(GetFigureTarget(s->column, s->row), facing);
        }
}

namespace {
// The unit's two marks worked out from its points (out of line: the kept marks' step stays small).
[[gnu::noinline]] void MarkUnitAfresh(CUnitFormation& u, CBtlGroundGrid* grid, bool literal) {
    // The literal form asks the grid for both cells every time; the other goes through the unit's
    // cell memo. Both must lead to the same marks.
    GroundCell& old = literal ? grid->CellOfPoint(u.previousPosition) : u.cellMemo.Get(*grid, u.previousPosition);
    GroundCell& now = literal ? grid->CellOfPoint(u.position) : u.cellMemo.Get(*grid, u.position);
    grid->MarkUnit(old, 0, u.unitIndex);
    grid->MarkUnit(now, 1, u.unitIndex);
    // Only the remembering form stores its marks. The last, empty initializer drops the old repeat
    // place, which belonged to the previous codes.
    if (!literal)
        u.unitMarks = {grid, u.previousPosition, u.position, u.unitIndex,
                       {CBtlGroundGrid::MarkCode(old, 0, u.unitIndex), CBtlGroundGrid::MarkCode(now, 1, u.unitIndex)},
                       {}};
}

// The kept two marks put back, and where they repeat the cells' marks kept with them.
[[gnu::noinline]] void MarkUnitAsKept(CUnitFormation& u, CBtlGroundGrid* grid) {
    grid->MarkUnitCodesFrom(u.unitMarks.codes, u.unitMarks.repeat);
}
}  // namespace

void CUnitFormation::InterpolateRows(CBtlGroundGrid* grid, bool tickFrame) {
    // No mark is made between ticks, on a grid not yet built, for a unit without soldiers or for
    // one that is out of the battle.
    if (!tickFrame || !grid || !grid->IsBuilt() || !InUse() || (flags & kUnitOut)) return;
    const bool literal = context && context->literalSteps;
    const UnitMarksMemo& m = unitMarks;
    // Grid, both points and unit index must all match, as the marks are made from nothing else. A
    // change in one of them leads to fresh marks.
    if (!literal && m.grid == grid && m.from == previousPosition && m.to == position && m.unit == unitIndex) {
        // Met again where they last repeated the cells' marks they are only
        // counted, told by reads alone (a leaf); otherwise put back out of line.
        if (!grid->CountRepeatedMarks(m.codes.size(), m.repeat)) MarkUnitAsKept(*this, grid);
        return;
    }
    MarkUnitAfresh(*this, grid, literal);
}

// The sum is taken in 64 bits before it is limited. With 9000 troops and a maximum of 10000,
// adding 2500 gives 10000. A negative amount is held only to the 32-bit range, not at zero.
void AddUnitTroopsCapped(CUnitFormation& unit, int32_t amount) {
    const int64_t t = static_cast<int64_t>(unit.troops) + amount;
    unit.troops = static_cast<int32_t>(t > unit.maximumTroops ? unit.maximumTroops : t < INT32_MIN ? INT32_MIN : t);
}

namespace {

// Returns null when the allocator has no memory. The count is not stored in the block, so Drop
// must later be given the same n.
template <class T>
T* Make(zngl::IMemoryAllocator& a, std::size_t n = 1) {
    // Blocks are aligned to at least 16 bytes, or more where the type asks for it.
    void* block = a.AllocateAligned(sizeof(T) * n, alignof(T) < 16 ? 16 : alignof(T));
    if (!block) return nullptr;
    T* p = static_cast<T*>(block);
    for (std::size_t i = 0; i < n; ++i) new (p + i) T();
    return p;
}

// Runs the destructors itself, since the objects were built in place, then returns the block. The
// pointer is taken by reference and set to null, so a second call does nothing.
template <class T>
void Drop(zngl::IMemoryAllocator* a, T*& p, std::size_t n = 1) {
    if (!p) return;
    for (std::size_t i = 0; i < n; ++i) p[i].~T();
    if (a) a->Free(p);
    p = nullptr;
}

}  // namespace

// Also works on a unit never built or only partly built: pointers not yet filled are null and Drop
// passes over them.
void DestroyUnitFormation(CUnitFormation& u) {
    const UnitContext* ctx = u.context;
    zngl::IMemoryAllocator* a = ctx ? ctx->allocator : nullptr;
    if (u.presented && ctx && ctx->presentation) ctx->presentation->DetachUnit(u.unitIndex);
    // The lists point at figures inside the soldier array, so they are emptied before that array
    // goes.
    u.soldierList.Clear();
    u.reserveList.Clear();
    if (u.contactLists)
        for (int i = 0; i < kContactLists; ++i) u.contactLists[i].Clear();
    // Needs the capacity the array was made with. Reset sets it to zero, which is one reason why
    // Reset comes last.
    Drop(a, u.soldiers, static_cast<std::size_t>(u.figureCapacity));
    for (Vec2*& r : u.rows) Drop(a, r, kFormationRows);
    Drop(a, u.viaA);
    Drop(a, u.viaB);
    Drop(a, u.orders);
    Drop(a, u.contactLists, kContactLists);
    u.route.Clear();
    Drop(a, u.duel, 4);
    u.Reset();
}

int32_t CreateUnitFormation(CUnitFormation& u, const UnitContext& ctx, int32_t unitIndex, int32_t side,
                            int32_t armySlot, const BattleUnitEntry* entry, bool withWindow) {
    // Checked before anything is released, so a call refused here leaves an already built unit as
    // it was.
    if (!entry || !ctx.allocator || !ctx.tables) return 0;
    zngl::IMemoryAllocator& a = *ctx.allocator;
    // Must come before the new context is stored, because the old blocks belong to the old
    // context's allocator.
    DestroyUnitFormation(u);
    // Stored ahead of the first allocation, so that a failure further down finds the allocator to
    // give the blocks back to.
    u.context = &ctx;
    u.entry = entry;
    u.troops = u.troopsSnapshot = u.startingTroops = u.maximumTroops = entry->troops;
    u.wounded = entry->troopsAux;
    u.side = side;
    u.unitIndex = unitIndex;
    u.armySlot = armySlot;
    // Entry morale is on a scale of 100 and the unit's on a scale of 1000: 80 becomes 800. Zero is
    // raised to 1.
    u.morale = std::max<int32_t>(1, MulDiv(entry->morale, 1000, 100));
    u.troopKind = entry->troopClass;
    const TroopKindFacts kind = GetTroopKindFacts(ctx.troopKinds, u.troopKind);
    const TroopKindFacts second = GetTroopKindFacts(ctx.troopKinds, entry->secondTroopClass);
    u.attackType = kind.attackType;
    // Column 0 is for attack type 0 without skill 13. Type 0 with the skill gives 1 and type 2
    // without it gives 2, and both select column 5.
    u.movementColumn = (u.attackType + (entry->skills[13] != 0 ? 1 : 0)) != 0 ? 5 : 0;
    u.leaderInjury = entry->injury;

    auto fail = [&u]() {
        DestroyUnitFormation(u);
        return 0;
    };
    for (Vec2*& r : u.rows)
        if (!(r = Make<Vec2>(a, kFormationRows))) return fail();
    if (!(u.viaA = Make<ViaPoints>(a)) || !(u.viaB = Make<ViaPoints>(a))) return fail();

    const bool quick = ctx.scene && ctx.scene->quick != 0;
    u.sizeLevel = GetFormationSizeLevel(u.troops, u.troopKind, quick);
    const FormationTables& t = *ctx.tables;
    const int32_t f1 = t.Count(kind.formationKind, u.sizeLevel);
    const int32_t f2 = t.Count(second.formationKind, u.sizeLevel);
    u.activeFigures = f1;
    // Room for whichever troop kind needs more figures at this level. With counts of 9 and 13 the
    // array holds 13 soldiers, 9 of them active and 4 left as spares.
    u.figureCapacity = std::max(f1, f2);
    u.figuresReturned = f1;
    if (u.figureCapacity < 1) return fail();
    ReserveFigureScratch(static_cast<std::size_t>(u.figureCapacity));
    ReserveContactFigures(static_cast<std::size_t>(u.figureCapacity));
    u.routeRings.Reserve(kKeptRouteRoom);  // kept through the unit's resets
    if (!(u.soldiers = Make<CUnitSoldier>(a, static_cast<std::size_t>(u.figureCapacity)))) return fail();

    // Figures: the siege figures first, then the grid in row order, then spares.
    const bool siegeUnit = u.troopKind == 3 || u.troopKind == 4;
    // Image kind of the figures that are neither leader nor siege piece. Siege kinds 3 and 4 use
    // fixed kinds here, as their own figure code goes to the siege pieces.
    const int32_t ordinaryKind = u.troopKind == 3 ? 0 : u.troopKind == 4 ? 2 : kind.figureCode;
    int32_t b = 0;
    // Takes the next unused soldier, with b counting those already taken. Once the capacity is
    // used up it returns null, so callers test the result before setting the special roles.
    auto build = [&](int32_t imageKind, int32_t row, int32_t col) -> CUnitSoldier* {
        if (b >= u.figureCapacity) return nullptr;
        CUnitSoldier& s = u.soldiers[b];
        s.Setup(imageKind, &u, u.troopKind, b);
        s.row = row;
        // Columns are counted from the middle of the grid: 0 becomes -8, 8 becomes 0 and 16
        // becomes 8.
        s.column = col - 8;
        // The count goes up inside the call, so the figure set up with index 0 is added under 1.
        u.soldierList.Add(++b, &s, true);
        return &s;
    };
    if (siegeUnit)
        for (int r = 0; r < kFormationRows; ++r)
            for (int c = 0; c < kFormationCols; ++c)
                if (t.Cell(0, kind.formationKind, u.sizeLevel, r, c) == kCellSiege) {
                    if (CUnitSoldier* s = build(kind.figureCode, r, c)) {
                        s->isSiege = true;
                        u.siegeSoldier = s;
                    }
                    // Leaves the column loop only, so a row yields at most one siege figure. With
                    // several such rows, siegeSoldier ends as the last one built.
                    break;
                }
    for (int r = 0; r < kFormationRows; ++r)
        for (int c = 0; c < kFormationCols; ++c) {
            const int32_t v = t.Cell(0, kind.formationKind, u.sizeLevel, r, c);
            // A siege unit has already dealt with its siege cells above. For another unit such a
            // cell takes an ordinary figure.
            if (v == 0 || (v == kCellSiege && siegeUnit)) continue;
            CUnitSoldier* s = build(v == kCellLeader ? 5 : ordinaryKind, r, c);
            if (s && v == kCellLeader) {
                s->isLeader = true;
                u.leaderSoldier = s;
            }
        }
    Vec2 home{};
    // Without an objects manager, a valid side or a headquarters, the spares wait at {0, 0}.
    if (ctx.objects && side >= 0 && side < 2 && ctx.objects->headquartersBySide[static_cast<std::size_t>(side)])
        home = ctx.objects->headquartersBySide[static_cast<std::size_t>(side)]->position;
    // Starts where the formation's figures ended. The spares go to the reserve list under the
    // unchanged count b, so it still tells how many stand in the formation.
    for (int32_t i = b; i < u.figureCapacity; ++i) {
        CUnitSoldier& s = u.soldiers[i];
        s.Setup(kind.figureCode, &u, u.troopKind, i);
        s.PlaceAt(home, Vec2{0x8000, 0});
        s.isSpare = s.parked = true;
        u.reserveList.Add(b, &s, true);
    }

    // Rows kept up to date: the deepest row of both states from this level on.
    int32_t deepest = -1;
    // Looks at both formation states and at every level from the current one to the last, so the
    // row count also covers the smaller formations the unit may shrink to. If the deepest used row
    // is 12, formationRows becomes 13; an empty table gives 0.
    auto scan = [&](int32_t formationKind) {
        for (int s = 0; s < kFormationStates; ++s)
            for (int l = u.sizeLevel; l < kSizeLevels; ++l)
                for (int r = 0; r < kFormationRows; ++r)
                    for (int c = 0; c < kFormationCols; ++c)
                        if (t.Cell(s, formationKind, l, r, c) != 0 && r > deepest) deepest = r;
    };
    scan(kind.formationKind);
    // Only siege units have their second troop kind counted here.
    if (siegeUnit) scan(second.formationKind);
    u.formationRows = deepest + 1;

    if (!(u.orders = Make<OrderQueue>(a)) || !(u.contactLists = Make<BtlList>(a, kContactLists)) || !(u.duel = Make<int32_t>(a, 4)))
        return fail();
    u.duel[0] = -1, u.duel[1] = -1, u.duel[2] = 2147483647, u.duel[3] = 0;
    if (ctx.presentation) {
        // The presented flag is set only after the presentation accepts the unit, so the teardown
        // after a refusal does not detach something never attached.
        if (!ctx.presentation->AttachUnit(unitIndex, withWindow)) return fail();
        u.presented = true;
    }
    // Each side has one bit in the mask. With a mask of 2, side 0 gets markers of alpha 0 while
    // side 1 keeps the 255 from the reset.
    if (ctx.scene && !((ctx.scene->visibleSideMask >> (side & 1)) & 1u)) u.markerAlpha = {0, 0, 0};
    u.RecalcCombatParams();
    if (entry->skills[19] != 0) u.flags |= kUnitHidden;
    // The figures' kept lists take their room now (a mark for the cell each
    // figure leaves and one for the cell it reaches): no tick grows them.
    u.figureMarks.marks.reserve(2 * static_cast<std::size_t>(u.figureCapacity));
    u.figureStamp.soldiers.reserve(static_cast<std::size_t>(u.figureCapacity));
    return 1;
}

}  // namespace battle
