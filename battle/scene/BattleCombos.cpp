/*
 * Draws the officer combos of a battle at set-up, fires each one when its units meet the
 * condition, and runs the banners that announce combos, alerts and events. SetupBattleCombos sorts
 * eligible pairs into buckets, draws a few, gives each a banner slot with the combo's own index
 * and publishes the links through g_links. After that, UpdateBattleCombos is the per-frame entry:
 * the trigger check queues slots, then UpdateBanners plays one queued banner at a time. Alerts and
 * events enter at the front of the same queue, combos at the back. Banner slots are emptied
 * through FreeSlot, so that the presentation drops its banner along with the slot.
 */
#include "battle/scene/BattleCombos.h"

#include <algorithm>
#include <memory>

#include "battle/core/BattleRandom.h"
#include "battle/core/BtlList.h"
#include "battle/scene/BattleScene.h"
#include "battle/setup/BattleSetup.h"
#include "battle/sound/BattleSound.h"
#include "battle/units/OrderQueue.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitRules.h"
#include "engine/ValueHash.h"
#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/records/CityTech.h"
#include "data/records/Person.h"
#include "frame/Game.h"
#include "rules/officers/Kinship.h"
#include "sound/SoundService.h"
#include "sound/game/GameSound.h"

namespace battle {

namespace {

// The link source installed last, not owned. A manager clears it only while it still points to
// that manager, so that a later one's installation survives the earlier one's end.
const IComboLinks* g_links = nullptr;

// Balance parameters of the choice: the thresholds of 1-5 combos, the sub-kind weights.
constexpr int32_t kComboCountParameter = 695;  // 695-699
constexpr int32_t kSubKindWeightParameter = 700;  // 700-702
// Practice battles of type 2 leave out the pairs led by these officers.
constexpr int32_t kPracticeFirstExcluded = 1373, kPracticeLastExcluded = 1406;
// Banner lines.
constexpr int32_t kComboLine = 6260, kComboPartnerLine = 6341;
constexpr int32_t kComboAltLine = 6422, kComboAltPartnerLine = 6423;
// Relation combos 98-103, first and second sprite.
constexpr int32_t kRelationLines[6][2] = {{6424, 6425}, {6428, 6429}, {6426, 6427},
                                          {6430, 6431}, {6432, 6433}, {6434, 6435}};
// A draw of 0 to 20 selects the alternative lines, 21 and up the usual ones.
constexpr int32_t kAlternativeBelow = 21;
constexpr int32_t kEventLine = 6191, kEventTroopsLine = 6239, kEventTroopsLineKind1 = 6238;
constexpr int32_t kEventLoneLine = 6240, kEventLoneSpeaker = 1351;
constexpr int32_t kFirstAlertLine = 6241;  // 6241-6245 for kinds 0-4
// The two officers with their own combo voices, and the voice columns by season.
constexpr int32_t kVoiceOfficerA = 194, kVoiceKindA = 21, kVoiceEarlyA = 1002, kVoiceLateA = 1001;
constexpr int32_t kVoiceOfficerB = 251, kFaceB = 1126, kVoiceEarlyB = 1409, kVoiceLateB = 1408;
constexpr int32_t kVoiceColumnEarly = 9, kVoiceColumnLate = 8;
constexpr int32_t kVoiceFrame = 24;
// A two-picture banner shows its second picture from frame 59 to frame 88 and the first one before
// and after that.
constexpr int32_t kSecondPictureFrame = 59, kFirstPictureAgainFrame = 89;

// Holds one of two shapes: a pair of units with strategist -1, or a single unit in a with b null
// and the strategist's officer number. Later code tells them apart by unitB and strategist.
struct Candidate {
    CUnitFormation* a = nullptr;
    CUnitFormation* b = nullptr;
    int32_t combo = -1;
    int32_t strategist = -1;
};
// Eligible pairs sorted by category and sub-kind, in one flat array indexed by category *
// kComboSubKinds + subKind. With three sub-kinds, for example, category 2 and sub-kind 1 share
// bucket 7. Entries keep the order in which they were found, and count tells how many of a
// bucket's places are filled.
struct Buckets {
    std::array<std::array<Candidate, kComboBucketSize>, kComboBuckets> items{};
    std::array<int32_t, kComboBuckets> count{};
    void Add(int32_t category, int32_t subKind, const Candidate& c) {
        // Categories and sub-kinds come from data flags, so a pair outside the table is dropped
        // here instead of indexing past the array.
        if (category < 0 || category >= kComboCategories || subKind < 0 || subKind >= kComboSubKinds) return;
        const int32_t k = category * kComboSubKinds + subKind;
        int32_t& n = count[static_cast<std::size_t>(k)];
        if (n >= kComboBucketSize) return;  // a full bucket keeps its first pairs
        items[static_cast<std::size_t>(k)][static_cast<std::size_t>(n++)] = c;
    }
    int32_t CategoryCount(int32_t c) const {
        int32_t n = 0;
        for (int32_t s = 0; s < kComboSubKinds; ++s) n += count[static_cast<std::size_t>(c * kComboSubKinds + s)];
        return n;
    }
};

// Gives -1 for a null unit or one without an entry. Callers rely on this for combos whose unitB is
// null, and must not take -1 for a match.
int32_t OfficerOf(const CUnitFormation* u) { return u && u->entry ? u->entry->officer : -1; }

const CPerson* PersonOf(CGameData* db, int32_t officer) {
    return db && IsValidPersonId(officer) ? db->GetPersonElement().GetPerson(static_cast<uint32_t>(officer)) : nullptr;
}

bool IsEngaged(const CUnitFormation* u) {
    const int32_t s = u ? u->OrderState() : 0;
    return s == kOrderMelee || s == kOrderStrikeObject || s == kOrderFightBlocker;
}
// What the unit heads for: its approach object, else its current order's target.
IBtlFocusableObj* AimOf(const CUnitFormation* u) {
    // An approach object takes precedence over the order's target, so two units closing in on the
    // same thing compare equal even if their orders name different targets.
    if (!u) return nullptr;
    return u->approachObject ? u->approachObject : u->OrderTarget();
}

int32_t Clamp255(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, 255)); }

}  // namespace

// Returns the previous source so that a caller can put it back later. Ownership stays with the
// caller, and null is a valid argument meaning no links.
const IComboLinks* SetBattleComboLinks(const IComboLinks* links) {
    const IComboLinks* old = g_links;
    g_links = links;
    return old;
}
// Without an installed source the span is empty, so a loop over it needs no null check.
std::span<const ComboLink> BattleComboLinks() { return g_links ? g_links->Links() : std::span<const ComboLink>{}; }

// Takes 2.5 percent of the screen size, rounded down: 1280 gives 32 and 720 gives 18. Below the
// least size there is no margin.
int32_t BannerMargin(int32_t screen, int32_t least) { return screen >= least ? screen * 25 / 1000 : 0; }

CBannerManager::CBannerManager(CBtlSceneManager& scene) : scene_(scene) { CreateBannerManager(nullptr); }

CBannerManager::~CBannerManager() {
    // Only the published pointer is withdrawn here; removing banners from the presentation is the
    // work of DestroyBanners.
    if (linksInstalled_ && g_links == this) g_links = nullptr;
}

void CBannerManager::CreateBannerManager(zngl::IMemoryAllocator* a) {
    ResetBannerManager();
    allocator = a;
}

// Forgets the slots without telling the presentation, so prepared banners have to be freed first,
// as DestroyBanners does. It also leaves g_links and linksInstalled_ as they are. This is where
// nextSlot returns to 0, which set-up depends on.
void CBannerManager::ResetBannerManager() {
    slots = {};
    shown = {};
    queue = {};
    queueCount = 0;
    current = -1;
    playing = 0;
    frame = 0;
    disabled = 0;
    muted = 0;
    nextSlot = 0;
    alertSlot = kFirstAlertSlot;
    comboCount = 0;
    combos = {};
    marginX = marginY = 0;
    visible = true;
    links_.clear();
}

void CBannerManager::DestroyBanners() {
    // Must come before the reset, which wipes the slot kinds that FreeSlot uses to decide whether
    // there is a banner to remove.
    for (int32_t i = 0; i < kBannerSlots; ++i) FreeSlot(i);
    if (linksInstalled_ && g_links == this) g_links = nullptr;
    linksInstalled_ = false;
    ResetBannerManager();
}

// Does nothing for an empty slot, so RemoveBanner is called just for slots in use. The queue and
// shown are not touched: a freed slot may still be queued, and UpdateBanners passes over it
// because its kind is kBannerNone.
void CBannerManager::FreeSlot(int32_t i) {
    BannerSlot& b = slots[static_cast<std::size_t>(i)];
    if (b.kind == kBannerNone) return;
    scene_.Presentation().RemoveBanner(i);
    b = BannerSlot{};
}

// Assembles bytes 4 to 7 of the record, lowest byte first, whatever the machine's byte order: 01
// 02 00 00 gives 0x0201. An unknown combo gives 0, which fails the kComboUsableInBattle test in
// set-up.
uint32_t CBannerManager::FlagsOf(int32_t comboId) const {
    CGameData* db = scene_.Services().db;
    if (!db || comboId < 0) return 0;
    const CCombo* c = db->GetComboElement().GetCombo(static_cast<uint32_t>(comboId));
    if (!c) return 0;
    const uint8_t* r = c->Record();
    return static_cast<uint32_t>(r[4]) | static_cast<uint32_t>(r[5]) << 8 | static_cast<uint32_t>(r[6]) << 16 |
           static_cast<uint32_t>(r[7]) << 24;
}

void CBannerManager::Margins() {
    const std::array<int32_t, 2> screen = scene_.Presentation().ScreenSize();
    // Both dimensions must be large enough, or neither axis gets a margin. A 1920 by 1080 screen
    // gives margins of 48 and 27, while 1920 by 600 gives 0 and 0.
    const bool large = screen[0] >= 1280 && screen[1] >= 720;
    marginX = large ? BannerMargin(screen[0], 1280) : 0;
    marginY = large ? BannerMargin(screen[1], 720) : 0;
}

// The slot's final places and slides from the screen: the first sprite at
// (half the width + the offset, margin + top), the second one banner lower.
void CBannerManager::Lay(BannerSlot& b, BannerContent& c) const {
    // Besides the slot, the same places go into the content, so Lay has to run before
    // PrepareBanner is handed that content. Margins must have run before, since marginY is used
    // here. The slide is the distance still to travel at the start: PlaceSlot begins at x - slide,
    // so a negative slide begins to the right of the final place.
    const int32_t width = scene_.Presentation().ScreenSize()[0];
    for (int32_t k = 0; k < 2; ++k) {
        b.x[static_cast<std::size_t>(k)] = width / 2 + kBannerOffsetX;
        b.y[static_cast<std::size_t>(k)] = marginY + kBannerTop + k * kBannerHeight;
        // The first slides in from the left, the second from the right; both
        // panels of a two-picture banner come from the right, half a screen away.
        b.slide[static_cast<std::size_t>(k)] = b.twoPicture ? -(width / 2) : k == 0 ? kBannerSlide : -kBannerSlide;
    }
    c.x = b.x;
    c.y = b.y;
}

// --- set-up -------------------------------------------------------------------------------

void CBannerManager::SetupBattleCombos() {
    // Narrows the field in steps: all eligible pairs, the categories present, the number of
    // combos, the categories kept, then one pair from each. A category therefore yields at most
    // one combo. It expects nextSlot to be 0, as after ResetBannerManager, because it clears the
    // combos but not the slots or nextSlot.
    const BattleState& s = scene_.state;
    CGameData* db = scene_.Services().db;
    UnitManager* units = scene_.Services().units;
    links_.clear();
    comboCount = 0;
    combos = {};
    // A quick battle start turns away alert and event banners through disabled. Combo banners do
    // not test that flag and still queue, but muted leaves out their voice.
    disabled = s.quickAtStart != 0 ? 1 : 0;
    muted = s.quickAtStart != 0 ? 1 : 0;
    // Runs ahead of the early returns because alert and event banners use the margins even in a
    // battle that ends up with no combos.
    Margins();
    if (!db || !units || !units->GetAllUnits() || !s.setup) return;
    auto buckets = std::make_unique<Buckets>();
    // 1. Pairs of units, A before B in the all-units list.
    const bool practiceCut = s.practice != 0 && !IsOnlineKind(s.kind) && s.practiceType == 2;
    for (BtlNode* na = units->GetAllUnits()->Head(); na; na = na->next) {
        auto* a = static_cast<CUnitFormation*>(na->item);
        const int32_t oa = OfficerOf(a);
        // The test covers the leading unit alone: officer 1380 is skipped as A, but can still be
        // the B of a unit that stands earlier in the list.
        if (practiceCut && oa >= kPracticeFirstExcluded && oa <= kPracticeLastExcluded) continue;
        for (BtlNode* nb = na->next; nb; nb = nb->next) {
            auto* b = static_cast<CUnitFormation*>(nb->item);
            const int32_t combo = GetPairComboId(*db, oa, OfficerOf(b));
            const uint32_t flags = FlagsOf(combo);
            if (combo < 0 || !(flags & kComboUsableInBattle)) continue;
            const int32_t relation = ComboRelationKind(flags);
            // The lowest bit of armySlot marks the guard, so slot 3 is in it and slot 4 is not.
            // Partners must be both in the guard or both outside it, whereas rivals need only be
            // on different sides.
            const bool guardA = (a->armySlot & 1) != 0, guardB = (b->armySlot & 1) != 0;
            if (relation == kRelationSameSide) {
                if (a->side != b->side || guardA != guardB) continue;
            } else if (relation == kRelationRivals) {
                if (a->side == b->side) continue;
            } else {
                continue;
            }
            buckets->Add(ComboCategory(flags), ComboSubKind(flags), {a, b, combo, -1});
        }
    }
    // 2. A side's strategist with the units of the side outside the guard.
    for (int32_t side = 0; side < 2; ++side) {
        const int32_t strategist = s.setup->strategist[side];
        if (!IsValidPersonId(strategist)) continue;
        const BtlList* list = units->GetUnitList(side);
        for (BtlNode* n = list ? list->Head() : nullptr; n; n = n->next) {
            auto* u = static_cast<CUnitFormation*>(n->item);
            // The strategist may also be among the side's units, and must not be paired with
            // himself.
            if ((u->armySlot & 1) || OfficerOf(u) == strategist) continue;
            const int32_t combo = GetPairComboId(*db, OfficerOf(u), strategist);
            const uint32_t flags = FlagsOf(combo);
            if (combo < 0 || !(flags & kComboUsableInBattle) || ComboRelationKind(flags) != kRelationSameSide) continue;
            // unitB stays null here. The trigger check, the banner and the voice all treat such a
            // combo differently from a pair of units.
            buckets->Add(ComboCategory(flags), ComboSubKind(flags), {u, nullptr, combo, strategist});
        }
    }
    // 3. The categories present.
    std::vector<int32_t> present;
    for (int32_t c = 0; c < kComboCategories; ++c)
        if (buckets->CategoryCount(c) > 0) present.push_back(c);
    const int32_t g = static_cast<int32_t>(present.size());
    if (g == 0) return;
    // 4. How many: a draw against the thresholds, keyed by the two sides' officer sums.
    std::array<uint32_t, 2> sums{};
    for (int32_t side = 0; side < 2; ++side) {
        const BtlList* list = units->GetUnitList(side);
        for (BtlNode* n = list ? list->Head() : nullptr; n; n = n->next)
            sums[static_cast<std::size_t>(side)] += static_cast<uint32_t>(OfficerOf(static_cast<CUnitFormation*>(n->item)));
    }
    // Unsigned arithmetic lets the sums and the product wrap without undefined behaviour. A unit
    // without an officer adds -1 converted to unsigned, which simply lowers the sum by one.
    const int32_t seed = static_cast<int32_t>(sums[0] * sums[1]);
    // The draw is capped one below the threshold for g + 1 combos, so with rising thresholds it
    // cannot ask for more combos than there are categories. With g = 2 the cap is parameter 697
    // minus 1, and 697 is the threshold for three combos.
    const int32_t u = g < kComboCategories ? GetAdjustParamValue(kComboCountParameter + g) - 1 : 100;
    const int32_t drawn = BattleRandom(u, seed, 0, 0, 0);
    int32_t count = 0;
    // Tested from the highest count down, so the first threshold reached gives the largest number
    // of combos. A draw below parameter 695 leaves count at 0 and the battle without combos.
    for (int32_t k = kMaxCombos; k >= 1; --k)
        if (drawn >= GetAdjustParamValue(kComboCountParameter + k - 1)) {
            count = k;
            break;
        }
    // Practice type 2 overrides the draw and keeps every category, so the loop below drops
    // nothing; kMaxCombos still limits the result.
    if (s.practiceType == 2) count = g;
    if (count == 0) return;
    // 5. Categories dropped at random until no more are left than combos.
    int32_t key = static_cast<int32_t>(static_cast<uint32_t>(seed) + 1u);
    while (static_cast<int32_t>(present.size()) > count) {
        const int32_t i = BattleRandom(static_cast<int32_t>(present.size()) - 1, key, 0, 0, 0);
        present.erase(present.begin() + std::clamp<int32_t>(i, 0, static_cast<int32_t>(present.size()) - 1));
        // The key moves on with each removal so that successive draws do not all use the same one.
        key = static_cast<int32_t>(static_cast<uint32_t>(key) + 2u);
    }
    // 6. A sub-kind by weight, then a pair of its bucket, per category.
    for (int32_t c : present) {
        if (comboCount >= kMaxCombos) break;
        int32_t sum = 0;
        // Empty sub-kinds add no weight, and the selection below must skip the same ones, or r
        // could run past the last candidate.
        for (int32_t k = 0; k < kComboSubKinds; ++k)
            if (buckets->count[static_cast<std::size_t>(c * kComboSubKinds + k)] > 0)
                sum += std::max(0, GetAdjustParamValue(kSubKindWeightParameter + k));
        int32_t r = BattleRandom(sum, static_cast<int32_t>(static_cast<uint32_t>(seed) * static_cast<uint32_t>(3 + c)), 0, 0, 0);
        int32_t sub = -1;
        for (int32_t k = 0; k < kComboSubKinds && sub < 0; ++k) {
            if (buckets->count[static_cast<std::size_t>(c * kComboSubKinds + k)] == 0) continue;
            const int32_t w = std::max(0, GetAdjustParamValue(kSubKindWeightParameter + k));
            // Walks the weights, taking each from r until r fits. With weights 50, 30 and 20, r =
            // 50 picks the first, while r = 60 leaves 10 and picks the second. Because the
            // comparison includes equality, r = 0 picks the first filled sub-kind even if its
            // weight is 0.
            if (r <= w)
                sub = k;
            else
                r -= w;
        }
        if (sub < 0) continue;
        const std::size_t bucket = static_cast<std::size_t>(c * kComboSubKinds + sub);
        const int32_t n = buckets->count[bucket];
        const int32_t pick = std::clamp(BattleRandom(n - 1, static_cast<int32_t>(static_cast<uint32_t>(seed) * 13u), 0, 0, 0), 0, n - 1);
        const Candidate& cand = buckets->items[bucket][static_cast<std::size_t>(pick)];
        combos[static_cast<std::size_t>(comboCount++)] = {cand.a, cand.b, cand.combo, cand.strategist};
    }
    // 7. Each pair in presentation order, its banner prepared and its link listed.
    const int32_t player = GetPlayerSide(s);
    for (int32_t i = 0; i < comboCount; ++i) {
        ComboEntry& e = combos[static_cast<std::size_t>(i)];
        const uint32_t flags = FlagsOf(e.comboId);
        // The order settled here decides who is named first on the banner, whose voice is heard
        // and who becomes officerA in the link, so it must come before PrepareComboBanner.
        // Strategist combos have no second unit and keep their order.
        if (e.unitB) {
            const int32_t oa = OfficerOf(e.unitA), ob = OfficerOf(e.unitB);
            const CPerson* pa = PersonOf(db, oa);
            const CPerson* pb = PersonOf(db, ob);
            bool swap = false;
            switch (ComboCategory(flags)) {
                case 0:  // the stronger in war first
                    // Equal values do not swap: 80 against 80 stays as stored, while 80 against 95
                    // puts the second unit first.
                    swap = pa && pb && pb->Get(PersonField::war) > pa->Get(PersonField::war);
                    break;
                case 1:  // the man first
                    swap = pa && pb && pa->Get(PersonField::sex) != 0 && pb->Get(PersonField::sex) == 0;
                    break;
                case 2:  // the parent first
                    // Swaps when B is the father or mother of A, that is, when A is the child.
                    swap = pa && pb && (pa->Get(PersonField::father) == ob || pa->Get(PersonField::mother) == ob);
                    break;
                case 3:  // the player's side first
                    swap = e.unitB->side == player && e.unitA->side != player;
                    break;
                default:  // as stored
                    break;
            }
            if (swap) std::swap(e.unitA, e.unitB);
        }
        PrepareComboBanner(e);
        ComboLink link;
        link.officerA = OfficerOf(e.unitA);
        link.officerB = e.unitB ? OfficerOf(e.unitB) : -1;
        link.strategist = e.strategist;
        link.comboId = e.comboId;
        link.kind = ComboRelationKind(flags) == kRelationRivals ? kLinkRival : kLinkPartner;
        link.category = ComboCategory(flags);
        links_.push_back(link);
    }
    // Published only after all links are in the list. The early returns above skip this, so a
    // battle without combos leaves the earlier source installed.
    SetBattleComboLinks(this);
    linksInstalled_ = true;
}

// Slots are handed out in call order, one per combo, so combo i gets slot i. TriggerCombo relies
// on this when it uses the combo's index as a slot number; skipping or reordering a call would
// show the wrong banner.
void CBannerManager::PrepareComboBanner(const ComboEntry& e) {
    if (nextSlot >= kMaxCombos) return;
    const int32_t slot = nextSlot++;
    const uint32_t flags = FlagsOf(e.comboId);
    const BattleState& s = scene_.state;
    BannerSlot& b = slots[static_cast<std::size_t>(slot)];
    b = BannerSlot{};
    b.kind = kBannerCombo;
    b.comboId = e.comboId;
    b.unitA = e.unitA ? e.unitA->unitIndex : -1;
    b.unitB = e.unitB ? e.unitB->unitIndex : -1;
    b.officer = OfficerOf(e.unitA);
    b.sprites = 2;
    const int32_t picture = ComboPictureKind(flags);
    b.twoPicture = picture == 3 || picture == 4;
    // For a strategist combo the partner's name is the strategist's, as there is no second unit.
    const int32_t partner = e.unitB ? OfficerOf(e.unitB) : e.strategist;
    BannerContent c;
    c.slot = slot;
    c.kind = kBannerCombo;
    c.comboId = e.comboId;
    c.pictureKind = picture;
    c.twoPicture = b.twoPicture;
    c.sprites = 2;
    // The second line names the two the other way round.
    c.firstName = {b.officer, partner};
    c.secondName = {partner, b.officer};
    if (e.comboId >= ComboIdMutualLike && e.comboId <= ComboIdMutualDislike) {
        const int32_t k = e.comboId - ComboIdMutualLike;
        c.message = {kRelationLines[k][0], kRelationLines[k][1]};
    } else {
        // The draw is made only for combos with an extra effect, since && stops before it for the
        // others. Without a setup both reserve troop arguments are 0.
        const bool alternative =
            HasComboExtraEffect(e.comboId) &&
            BattleRandom(100, s.setup ? s.setup->reserveTroops[0] : 0, s.setup ? s.setup->reserveTroops[1] : 0, 0, 0) <
                kAlternativeBelow;
        c.message = alternative ? std::array<int32_t, 2>{kComboAltLine, kComboAltPartnerLine}
                                : std::array<int32_t, 2>{kComboLine, kComboPartnerLine};
    }
    Lay(b, c);
    scene_.Presentation().PrepareBanner(c);
}

// --- every frame -----------------------------------------------------------------------------

void CBannerManager::UpdateBattleCombos() {
    // Triggers go first so that a combo fired in this frame can start its banner in the same frame
    // if nothing else is playing or waiting.
    CheckComboTriggers();
    UpdateBanners();
}

void CBannerManager::CheckComboTriggers() {
    const BattleState& s = scene_.state;
    // Not once the result is being shown.
    if (!TestBattleFlag(s, kBattleWinPending | kBattleLosePending | kBattleDrawPending | kBattleOver))
        for (int32_t i = 0; i < comboCount; ++i) {
            const ComboEntry& e = combos[static_cast<std::size_t>(i)];
            if (e.comboId < 0) continue;
            const bool atOnce = ComboCategory(FlagsOf(e.comboId)) == kComboCategoryAtOnce;
            bool fire = false;
            if (e.strategist >= 0) {
                // With a strategist one engaged unit is enough, because he has no unit of his own
                // in the entry. A pair needs both units engaged.
                fire = atOnce || IsEngaged(e.unitA) || IsEngaged(e.unitB);
            } else if (atOnce) {
                fire = true;
            } else if (IsEngaged(e.unitA) && IsEngaged(e.unitB)) {
                IBtlFocusableObj* a = AimOf(e.unitA);
                IBtlFocusableObj* b = AimOf(e.unitB);
                if (a && b) {
                    const int32_t relation = ComboRelationKind(FlagsOf(e.comboId));
                    if (relation == kRelationSameSide)
                        fire = a == b && a->GetKind() == b->GetKind();
                    else if (relation == kRelationRivals)
                        fire = a->GetKind() == kBtlObjUnit && b->GetKind() == kBtlObjUnit && a == e.unitB && b == e.unitA;
                }
            }
            if (fire) TriggerCombo(i, e.unitB != nullptr);
        }
}

// Applies the tactic to the units on the field, queues the prepared banner and then spends the
// entry. A unit that is off the field gets no effect, but the banner is still queued.
void CBannerManager::TriggerCombo(int32_t index, bool withUnits) {
    if (index < 0 || index >= comboCount) return;
    ComboEntry& e = combos[static_cast<std::size_t>(index)];
    if (e.comboId < 0) return;
    CGameData* db = scene_.Services().db;
    const int32_t tactic = db ? GetComboTacticId(*db, e.comboId, e.strategist >= 0 ? 1 : 0) : -1;
    for (CUnitFormation* u : {e.unitA, e.unitB})
        if (u && u->IsOnField()) AddTacticEffect(*u, u, TacticOf(*u, tactic));
    if (index < kMaxCombos && slots[static_cast<std::size_t>(index)].kind == kBannerCombo) {
        // False for strategist combos, which have no unitB. UpdateBanners plays the officer's
        // voice only when this is set.
        slots[static_cast<std::size_t>(index)].withUnits = withUnits && e.unitA && e.unitB;
        PushBack(index);
    }
    if (IsTableComboId(e.comboId)) SetSystemRecordBit(e.comboId);
    // Blanking the entry keeps the combo from firing again every frame, and the relation queries
    // no longer find it. It comes last because the steps above read the entry. The link in links_
    // stays.
    e = ComboEntry{};
}

// Looks only at combos that have not fired yet. If a unit is in several, the first in the list
// decides; -1 means none.
int32_t CBannerManager::GetComboRelationForUnit(int32_t slot) const {
    for (int32_t i = 0; i < comboCount; ++i) {
        const ComboEntry& e = combos[static_cast<std::size_t>(i)];
        if (e.comboId < 0) continue;
        if ((e.unitA && e.unitA->unitIndex == slot) || (e.unitB && e.unitB->unitIndex == slot))
            return ComboRelationKind(FlagsOf(e.comboId));
    }
    return -1;
}

int32_t CBannerManager::GetComboRelationForOfficer(int32_t officer) const {
    // Needed because -1 stands for an absent unit's officer and an absent strategist, so a
    // negative argument would match combos it has nothing to do with.
    if (officer < 0) return -1;
    for (int32_t i = 0; i < comboCount; ++i) {
        const ComboEntry& e = combos[static_cast<std::size_t>(i)];
        if (e.comboId < 0) continue;
        if (OfficerOf(e.unitA) == officer || OfficerOf(e.unitB) == officer || e.strategist == officer)
            return ComboRelationKind(FlagsOf(e.comboId));
    }
    return -1;
}

const ComboEntry* CBannerManager::GetComboEntry(int32_t index) const {
    return index >= 0 && index < comboCount ? &combos[static_cast<std::size_t>(index)] : nullptr;
}

// --- alerts and events -------------------------------------------------------------------------

void CBannerManager::DropFromQueue(int32_t slot) {
    // Closes the gap in place and keeps the order of the rest: dropping 0 from 4, 0, 2 leaves 4,
    // 2. Places beyond queueCount keep stale values and must not be read.
    int32_t w = 0;
    for (int32_t r = 0; r < queueCount; ++r)
        if (queue[static_cast<std::size_t>(r)] != slot) queue[static_cast<std::size_t>(w++)] = queue[static_cast<std::size_t>(r)];
    queueCount = w;
}

void CBannerManager::PushFront(int32_t slot) {
    // Removing the slot first keeps each slot in the queue at most once, so raising a waiting
    // banner again moves it to the front.
    DropFromQueue(slot);
    // A full queue loses its last entry.
    const int32_t n = std::min(queueCount, kBannerSlots - 1);
    // Copies from the back so that no entry is overwritten before it has moved.
    for (int32_t i = n; i > 0; --i) queue[static_cast<std::size_t>(i)] = queue[static_cast<std::size_t>(i - 1)];
    queue[0] = slot;
    queueCount = n + 1;
}

// Combos wait here in firing order, behind alerts and events. After the drop the queue holds only
// other slots, each once, so there is a place left for this one.
void CBannerManager::PushBack(int32_t slot) {
    DropFromQueue(slot);
    if (queueCount < kBannerSlots) queue[static_cast<std::size_t>(queueCount++)] = slot;
}

void CBannerManager::RaiseAlertBanner(int32_t kind) {
    if (disabled) return;
    // On the early return below alertSlot does not advance, so further alerts are dropped too
    // until that banner has ended. An alert still waiting in the slot is replaced by the new one.
    const int32_t slot = alertSlot;
    // The slot of the banner playing now is skipped: its alert is dropped.
    if (slot == current && playing) return;
    FreeSlot(slot);
    BannerSlot& b = slots[static_cast<std::size_t>(slot)];
    b.kind = kBannerAlert;
    b.sprites = 1;
    BannerContent c;
    c.slot = slot;
    c.kind = kBannerAlert;
    c.sprites = 1;
    c.message = {kind >= 0 && kind <= 4 ? kFirstAlertLine + kind : -1, -1};
    Lay(b, c);
    scene_.Presentation().PrepareBanner(c);
    // Alert slots are used again and again, so the mark from the last showing must go, or
    // UpdateBanners would discard the new banner.
    shown[static_cast<std::size_t>(slot)] = 0;
    PushFront(slot);
    // Moves to the next alert slot and wraps: the last one lies kAlertBannerSlots - 1 past the
    // first, so its remainder is 0 and the first slot follows.
    alertSlot = (slot - (kFirstAlertSlot - 1)) % kAlertBannerSlots + kFirstAlertSlot;
}

// Queues the event banner and returns 1, or returns 0 when banners are disabled, mode is 0 or the
// event slot is playing now. The first two record values look up active units and the last two are
// the numbers shown. If either unit is not found, a single line by a fixed speaker is used
// instead.
int32_t CBannerManager::ShowEventBanner(const std::array<int32_t, 4>& record, int32_t kind, int32_t mode) {
    if (disabled || mode == 0) return 0;
    const int32_t slot = kEventBannerSlot;
    if (slot == current && playing) return 0;
    FreeSlot(slot);
    UnitManager* units = scene_.Services().units;
    const CUnitFormation* a = units ? units->GetActiveUnit(record[0]) : nullptr;
    const CUnitFormation* b = units ? units->GetActiveUnit(record[1]) : nullptr;
    BannerSlot& s = slots[static_cast<std::size_t>(slot)];
    s.kind = kBannerEvent;
    BannerContent c;
    c.slot = slot;
    c.kind = kBannerEvent;
    if (a && b) {
        s.sprites = c.sprites = 2;
        s.unitA = a->unitIndex;
        s.unitB = b->unitIndex;
        s.officer = OfficerOf(a);
        c.message = {kEventLine, kind == 1 ? kEventTroopsLineKind1 : kEventTroopsLine};
        c.firstName = {OfficerOf(a), -1};
        c.number = {record[2], record[3]};
    } else {
        s.sprites = c.sprites = 1;
        s.officer = kEventLoneSpeaker;
        c.message = {kEventLoneLine, -1};
        c.firstName = {kEventLoneSpeaker, -1};
    }
    Lay(s, c);
    scene_.Presentation().PrepareBanner(c);
    shown[static_cast<std::size_t>(slot)] = 0;
    PushFront(slot);
    return 1;
}

void CBannerManager::SetBannerVisibility(bool on) {
    // Hiding affects only the pose: UpdateBanners keeps counting frames, so a banner can run out
    // while hidden.
    visible = on;
    PlaceCurrent();
}

void CBannerManager::LayoutBanners() {
    Margins();
    for (int32_t i = 0; i < kBannerSlots; ++i) {
        BannerSlot& b = slots[static_cast<std::size_t>(i)];
        if (b.kind == kBannerNone) continue;
        BannerContent unused;
        // Only the slot's places are wanted here, since the banner is already prepared. Waiting
        // banners pick up the new places when they start, and the one playing is moved at once by
        // PlaceCurrent.
        Lay(b, unused);
    }
    PlaceCurrent();
}

void CBannerManager::PlaceCurrent() {
    // Uses frame, which UpdateBanners has already advanced, so this draws the pose that the next
    // update will draw and does not disturb the timing.
    if (!playing || current < 0) return;
    const BannerSlot& b = slots[static_cast<std::size_t>(current)];
    for (int32_t k = 0; k < b.sprites; ++k) PlaceSlot(current, k, frame, k == 0);
}

// The sprite's pose at banner frame t: it slides in over 24 frames of its own
// (the second starts 30 frames late) while its alpha rises, holds, and fades
// with the banner over its last 30 frames.
void CBannerManager::PlaceSlot(int32_t slot, int32_t sprite, int32_t t, bool first) {
    const BannerSlot& b = slots[static_cast<std::size_t>(slot)];
    const std::size_t k = static_cast<std::size_t>(sprite);
    // Negative until the second sprite's turn. The clamp below then holds it at its starting
    // place, and shown stays false.
    const int32_t own = first ? t : t - kSecondSpriteDelay;
    BannerPose pose;
    const int32_t in = std::clamp(own, 0, kSlideFrames);
    // Multiplying before dividing keeps the steps: halfway, at 12 of 24 frames, half the slide is
    // left and alpha is 127. On the last step the division is exact, so the sprite rests precisely
    // at b.x.
    pose.x = b.x[k] - b.slide[k] + b.slide[k] * in / kSlideFrames;
    pose.y = b.y[k];
    pose.alpha = Clamp255(int64_t{in} * 255 / kSlideFrames);
    if (t > kBannerLastFrame - kFadeFrames)
        pose.alpha = std::min(pose.alpha, Clamp255(int64_t{kBannerLastFrame + 1 - t} * 255 / kFadeFrames));
    pose.shown = visible && own >= 0;
    pose.picture = b.twoPicture && t >= kSecondPictureFrame && t < kFirstPictureAgainFrame ? 1 : 0;
    scene_.Presentation().PlaceBanner(slot, sprite, pose);
}

void CBannerManager::PlayComboVoice(const BannerSlot& b) const {
    CGameData* db = scene_.Services().db;
    const CPerson* p = PersonOf(db, b.officer);
    if (!p) return;
    // PersonOf returns null without a database, so db is valid once a person has been found.
    const bool early = db->GetCurrentMonth() < 6;
    const int32_t id = p->Get(PersonField::id);
    const int32_t voice = p->Get(PersonField::voice);
    // The officer's number alone is not enough: the special sounds also need the matching voice
    // kind for one and the matching face for the other. Otherwise the general voice for the kind
    // is played.
    if (id == kVoiceOfficerA && voice == kVoiceKindA)
        PlaySound(early ? kVoiceEarlyA : kVoiceLateA);
    else if (id == kVoiceOfficerB && p->Get(PersonField::face) == kFaceB)
        PlaySound(early ? kVoiceEarlyB : kVoiceLateB);
    else
        soundgame::PlayBattleKindVoice(voice, early ? kVoiceColumnEarly : kVoiceColumnLate);
}

void CBannerManager::UpdateBanners() {
    // Returns before the frame count moves, so a playing banner freezes during a busy presentation
    // or single combat and goes on afterwards where it stopped.
    if (scene_.state.presentationBusy || scene_.singleCombatWindowUp) return;
    // 1. The next queued banner that was not shown yet starts.
    while (!playing && queueCount > 0) {
        const int32_t slot = queue[0];
        // Taken off before the test, so that a slot passed over by continue is gone and the loop
        // comes to an end.
        DropFromQueue(slot);
        if (shown[static_cast<std::size_t>(slot)] || slots[static_cast<std::size_t>(slot)].kind == kBannerNone) continue;
        shown[static_cast<std::size_t>(slot)] = 1;
        current = slot;
        playing = 1;
        frame = 0;
    }
    if (!playing || current < 0) return;
    const BannerSlot& b = slots[static_cast<std::size_t>(current)];
    const int32_t t = frame;
    // 2. The sprites' poses.
    for (int32_t k = 0; k < b.sprites; ++k) PlaceSlot(current, k, t, k == 0);
    // 3-4. The combo's sound as each sprite comes in; the first officer's voice.
    if (b.kind == kBannerCombo) {
        // Each frame number comes up once per banner, because every update that gets this far
        // advances the count. The sound is therefore asked for once per sprite.
        if ((t == 0 || t == kSecondSpriteDelay) && scene_.soundManager) scene_.soundManager->PlayOnce(kComboBannerSound);
        if (t == kVoiceFrame && b.withUnits && !muted) PlayComboVoice(b);
    }
    // 5. The end of the banner.
    if (++frame > kBannerLastFrame) {
        FreeSlot(current);
        current = -1;
        playing = 0;
        frame = 0;
    }
}

// Hashes the values in a fixed order, so reordering the calls changes the result. Units go in by
// index, not by address, so equal states give equal hashes in different runs. Screen places,
// margins and visibility are left out, which keeps the hash independent of the display.
uint64_t CBannerManager::StateHash() const {
    ValueHash h;
    auto add = [&h](int64_t v) { h.Add(v); };
    for (int32_t i = 0; i < kBannerSlots; ++i) {
        const BannerSlot& b = slots[static_cast<std::size_t>(i)];
        for (int32_t v : {b.kind, b.comboId, b.unitA, b.unitB, b.officer, b.sprites, b.withUnits ? 1 : 0,
                          static_cast<int32_t>(shown[static_cast<std::size_t>(i)])})
            add(v);
    }
    add(queueCount);
    // Only the filled part of the queue counts, because DropFromQueue leaves old values behind it.
    for (int32_t i = 0; i < queueCount; ++i) add(queue[static_cast<std::size_t>(i)]);
    for (int32_t v : {current, playing, frame, disabled, muted, nextSlot, alertSlot, comboCount}) add(v);
    for (int32_t i = 0; i < comboCount; ++i) {
        const ComboEntry& e = combos[static_cast<std::size_t>(i)];
        add(e.unitA ? e.unitA->unitIndex : -1);
        add(e.unitB ? e.unitB->unitIndex : -1);
        add(e.comboId);
        add(e.strategist);
    }
    return h.h;
}

}  // namespace battle
