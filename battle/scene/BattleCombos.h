// The battle's combos and cut-in banners. Officers with a bond (sworn
// brothers, spouses, rivals, an officer and his strategist) perform a combo
// when both their units engage the same target, or each other for rivals: the
// combo's tactic is applied to both units and a banner with the two names
// slides in. Up to five combos are chosen at the start of a battle from the
// pairs present. The same banner machinery plays the alert banners of gates,
// forts and headquarters and the short event banner. The scene owns one
// manager: it creates it with the scene, chooses the combos at set-up, runs it
// every frame and destroys its banners at the release. Main thread only.
//
// The manager keeps what plays and when; the sprites are the presentation's
// (IBattleScenePresentation's banner calls), and nothing it decides is read
// back from there.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "battle/core/AlertBanners.h"
#include "battle/core/ComboLinks.h"
#include "battle/scene/ScenePresentation.h"

namespace zngl {
class IMemoryAllocator;
}

namespace battle {

class CBtlSceneManager;
class CUnitFormation;

inline constexpr int kBannerSlots = 15;
inline constexpr int kMaxCombos = 5;
inline constexpr int kEventBannerSlot = 5;
inline constexpr int kFirstAlertSlot = 6;
inline constexpr int kAlertBannerSlots = 9;
// Candidate buckets: category 0-4 x sub-kind 0-2, each of this many pairs.
// Pairs past a full bucket are not candidates (the first ones in unit order stay).
inline constexpr int kComboCategories = 5;
inline constexpr int kComboSubKinds = 3;
inline constexpr int kComboBuckets = kComboCategories * kComboSubKinds;
inline constexpr int kComboBucketSize = 100;
// A banner plays for t = 0..233: slide in over 24 frames, hold, fade out over
// the last 30; the second sprite starts 30 frames after the first.
inline constexpr int32_t kBannerLastFrame = 233;
inline constexpr int32_t kSecondSpriteDelay = 30;
inline constexpr int32_t kSlideFrames = 24;
inline constexpr int32_t kFadeFrames = 30;
inline constexpr int32_t kComboBannerSound = 142;

// The combo record's flag word (the record's second word).
inline constexpr uint32_t kComboUsableInBattle = 0x20000;
inline int32_t ComboRelationKind(uint32_t flags) { return static_cast<int32_t>((flags >> 1) & 0xF); }
inline int32_t ComboSubKind(uint32_t flags) { return static_cast<int32_t>((flags >> 5) & 0xF); }
inline int32_t ComboCategory(uint32_t flags) { return static_cast<int32_t>((flags >> 9) & 0xF); }
inline int32_t ComboPictureKind(uint32_t flags) { return static_cast<int32_t>((flags >> 13) & 0xF); }
// Category 2 fires as soon as the battle runs.
inline constexpr int32_t kComboCategoryAtOnce = 2;
inline constexpr int32_t kRelationSameSide = 0;
inline constexpr int32_t kRelationRivals = 1;

// One chosen combo: a pair of units, or a unit and its side's strategist (unit
// B null). Fired entries are cleared (combo id -1).
struct ComboEntry {
    CUnitFormation* unitA = nullptr;
    CUnitFormation* unitB = nullptr;
    int32_t comboId = -1;
    int32_t strategist = -1;
};

// What a banner slot holds (kind none: free).
struct BannerSlot {
    int32_t kind = kBannerNone;
    int32_t comboId = -1;
    int32_t unitA = -1, unitB = -1;  // the units the banner is about (-1 none)
    int32_t officer = -1;            // the officer who speaks at t = 24
    int32_t sprites = 0;             // 1 or 2
    bool twoPicture = false;
    bool withUnits = false;  // a combo of two units: its voice plays
    std::array<int32_t, 2> x{}, y{}, slide{};
};

class CBannerManager final : public IAlertBanners, public IComboLinks {
public:
    explicit CBannerManager(CBtlSceneManager& scene);
    ~CBannerManager() override;
    CBannerManager(const CBannerManager&) = delete;
    CBannerManager& operator=(const CBannerManager&) = delete;

    // Slots empty, current none, counters 0, entries cleared.
    void CreateBannerManager(zngl::IMemoryAllocator* allocator);
    void ResetBannerManager();
    // Removes every banner's sprites and frees the slots.
    void DestroyBanners();

    // At battle start: the combos of the pairs present (up to five).
    void SetupBattleCombos();
    // The trigger rules, then the banners.
    void UpdateBattleCombos();
    // The trigger rules alone: the clock runs them at the end of every update,
    // on the frame path and the quick path alike, so both reach one state.
    void CheckComboTriggers();
    // Fires combo `index`: its tactic on both units, its banner queued, the
    // combo marked as seen; the entry is cleared so it fires once.
    void TriggerCombo(int32_t index, bool withUnits);
    // The relation kind of the first armed combo entry with the unit (by slot) or
    // the officer (the strategist included); -1 when none.
    int32_t GetComboRelationForUnit(int32_t slot) const;
    int32_t GetComboRelationForOfficer(int32_t officer) const;
    // Entry 0..count-1, else null.
    const ComboEntry* GetComboEntry(int32_t index) const;
    // IAlertBanners: lines 6241-6245 for kinds 0-4, in the alert slots 6-14 in
    // turn, put at the front of the queue.
    void RaiseAlertBanner(int32_t kind) override;
    // The event banner in slot 5, at the front of the queue; 1 when shown. The
    // record: the units of a pair (-1 none), a number and a troop count. Mode 0
    // (the result was shown already) and disabled banners show nothing.
    int32_t ShowEventBanner(const std::array<int32_t, 4>& record, int32_t kind, int32_t mode);
    void SetBannerVisibility(bool on);
    // After a change of the screen size: the margins and every banner's place again.
    void LayoutBanners();
    // The queue and the frame counter of the playing banner (nothing while a
    // presentation step or the single-combat screen runs).
    void UpdateBanners();

    // IComboLinks: one link per chosen combo, as chosen at set-up.
    std::span<const ComboLink> Links() const override { return links_; }

    // What decides the banners and the combos, for the battle-state hash.
    uint64_t StateHash() const;

    // --- state -----------------------------------------------------------------------------
    std::array<BannerSlot, kBannerSlots> slots{};
    std::array<uint8_t, kBannerSlots> shown{};
    std::array<int32_t, kBannerSlots> queue{};
    int32_t queueCount = 0;
    int32_t current = -1;
    int32_t playing = 0;
    int32_t frame = 0;
    int32_t disabled = 0;
    int32_t muted = 0;
    zngl::IMemoryAllocator* allocator = nullptr;
    int32_t nextSlot = 0;
    int32_t alertSlot = kFirstAlertSlot;
    int32_t comboCount = 0;
    std::array<ComboEntry, kMaxCombos> combos{};
    int32_t marginX = 0, marginY = 0;
    bool visible = true;

private:
    void PrepareComboBanner(const ComboEntry& entry);
    void PlaceSlot(int32_t slot, int32_t sprite, int32_t t, bool first);
    void PlaceCurrent();
    void FreeSlot(int32_t slot);
    void PushFront(int32_t slot);
    void PushBack(int32_t slot);
    void DropFromQueue(int32_t slot);
    void Margins();
    void Lay(BannerSlot& b, BannerContent& c) const;
    void PlayComboVoice(const BannerSlot& b) const;
    uint32_t FlagsOf(int32_t comboId) const;

    CBtlSceneManager& scene_;
    std::vector<ComboLink> links_;
    bool linksInstalled_ = false;
};

// Banner layout: the panel's size and its place from the screen's centre and top.
inline constexpr int32_t kBannerWidth = 560;
inline constexpr int32_t kBannerHeight = 72;
inline constexpr int32_t kBannerOffsetX = -280;
inline constexpr int32_t kBannerTop = 120;
inline constexpr int32_t kBannerSlide = 100;
// Margins: 25/1000 of the screen when it is at least 1280 x 720, else 0.
int32_t BannerMargin(int32_t screen, int32_t least);

}  // namespace battle
