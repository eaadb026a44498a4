// CDetailInfoButaiView: one troop unit of a foreign force's army as a 96 x 122 card: the
// leader's face in its frames, the troop-type icon, the troop count, the leader's name,
// and a treasure mark when the leader owns a treasure. A card whose unit is unknown,
// invalid or without a leader hides itself.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/view/View.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;

inline constexpr VxPoint kUnitCardSize{96, 122};
inline constexpr int32_t kTroopStripImage = 3855;   // image set 195: 20 x 20 cells side by side
inline constexpr int32_t kTreasureMarkImage = 3442;  // image set 186
inline constexpr int32_t kTroopStripCell = 20;

class CDetailInfoButaiView : public CView {
public:
    CDetailInfoButaiView() = default;
    ~CDetailInfoButaiView() override;

    // The card at (x, y) under the parent, id 0; it holds its image sets while it lives and
    // builds its sprites. Starts hidden with no unit.
    bool Create(zngl::IMemoryAllocator* allocator, int32_t priority, CView* parent, int32_t x, int32_t y);
    // A new unit id refreshes the card; the same id changes nothing.
    void SetButai(int32_t unitId);
    // The database the card reads (null: the running one).
    void SetDatabase(CGameData* db) { db_ = db; }
    // Shows or hides the card's sprites; shown, it refreshes (and may hide itself).
    void Show(bool on);
    void SetVisible(bool on) override { Show(on); }
    void Refresh() override;
    void Release() override;
    void AttachSprites() override;
    bool DetachSprites() override;

    int32_t UnitId() const { return unitId_; }
    // Whether the card shows a unit (shown and not hidden for its unit).
    bool ShowsUnit() const { return HasFlag(kViewShown) && faceSprite().IsVisible(); }
    bool ShowsTreasureMark() const { return ShowsUnit() && sprites_[4].IsVisible(); }
    int32_t IconCell() const { return iconCell_; }
    const CImageSprite& Sprite(int i) const { return sprites_[static_cast<size_t>(i)]; }
    const CFontSprite& Text(int i) const { return texts_[static_cast<size_t>(i)]; }

private:
    CGameData& Db() const;
    const CImageSprite& faceSprite() const { return sprites_[0]; }
    void ShowSprites(bool on);

    zngl::IMemoryAllocator* allocator_ = nullptr;
    int32_t unitId_ = -1;
    std::array<CImageSprite, 5> sprites_;
    std::array<CFontSprite, 2> texts_;
    int32_t iconCell_ = -1;
    bool created_ = false;
    bool hiddenForUnit_ = true;
    bool markOn_ = false;
    CGameData* db_ = nullptr;
};
