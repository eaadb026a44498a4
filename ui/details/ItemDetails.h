// The item details panel: one treasure beside the caller's list of treasures, on one page:
// its name and reading, owning force, kind, effect, the skill it teaches, its value, its
// picture and description, and the officer who holds it with his portrait and name.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "ui/details/DetailsInfoBase.h"
#include "ui/details/PanelWidgets.h"

class CGameData;
class CItem;

inline constexpr int32_t kItemScreenId = 32;
inline constexpr int32_t kItemPanelCount = 7;
inline constexpr int32_t kItemHeaderPanel = 0;
inline constexpr int32_t kItemOwnerPanel = 6;
inline constexpr size_t kItemNameBytes = 12, kItemReadingBytes = 24;
// Descriptions: message 20000 + id; the user-made treasures 250-299 read their biography
// record id - 250. The ids 205-249 would fall into the help texts' messages and read none.
inline constexpr int32_t kItemTextMessage = 20000;
inline constexpr int32_t kItemTextLast = 204;
inline constexpr int32_t kItemPictureVariant = 4;
inline constexpr VxRect kItemListRect{32, 42, 156, 320};
inline constexpr VxRect kItemRowRect{0, 0, 156, 32};
inline constexpr VxRect kItemRowLine{0, 24, 140, 8};

class CRenderItem final : public CRenderScrollSpriteDIBase {
public:
    void DrawRow(CImageSprite& sprite, const DetailsRowState& row) override;
    void DrawEmptyRow(CImageSprite& sprite) override { PrepareRow(sprite, true); }
};

// The description of treasure `id` (the empty text when it has none).
std::string ItemDescriptionText(CGameData& db, int32_t id);
// The picture id of a treasure (word 14 bits 22-31, signed).
int32_t ItemPictureId(const CItem& item);

class CDetailsInfoItem final : public CDetailsInfoBase {
public:
    enum SpriteIndex { kTitlePlate, kPicture, kOwnerFace, kDescriptionPlate, kSprites };
    enum TextIndex { kTitleLabel, kDescription, kOwnerName, kTexts };

    explicit CDetailsInfoItem(CGameData& db);
    ~CDetailsInfoItem() override;

    void SetCurrentItem(int32_t id);
    // Writes the current treasure into the widgets (nothing without one).
    void RefreshItem();
    void Refresh() override { RefreshItem(); }

    void Open() override;
    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    void AttachSprites() override;
    bool DetachSprites() override;
    void ReleaseWidgets() override;
    void ShowCurrentPage() override;
    void FillRows() override { FillRowsFromItems(); }
    std::unique_ptr<CRenderScrollSpriteDIBase> CreateRenderer() override;
    int32_t GetPageCount() const override { return 1; }

    int32_t ItemId() const { return itemId_; }
    const CItem* Item() const { return item_; }
    const CDetailsPanelSet& Panels() const { return panels_; }
    const CImageSprite& Sprite(int i) const { return sprites_[static_cast<size_t>(i)]; }
    const CFontSprite& Text(int i) const { return texts_[static_cast<size_t>(i)]; }
    const std::string& DescriptionText() const { return description_; }
    const std::string& OwnerNameText() const { return ownerName_; }
    bool OwnerShown() const { return ownerShown_; }
    bool PictureDrawn() const { return pictureDrawn_; }

protected:
    void BuildControls() override;

private:
    void DrawPicture();
    void DrawOwner();

    CGameData& db_;
    CDetailsPanelSet panels_;
    std::array<CImageSprite, kSprites> sprites_;
    std::array<CFontSprite, kTexts> texts_;
    int32_t itemId_ = -1;
    CItem* item_ = nullptr;
    std::string description_;
    std::string ownerName_;
    bool ownerShown_ = false;
    bool pictureDrawn_ = false;
};

std::span<const DetailsPanelPlace> ItemPanelPlaces();

// Runs the item panel over the caller's treasures with `item` shown; answers the list
// index current when it closed and the cancelled word (the panel has no exits). No title
// banner when `noTitle` is set.
DetailsPanelResult OpenItemDetails(zngl::IMemoryAllocator* allocator, std::span<ListItem> items, CView* window,
                                   int32_t item, bool noTitle, CGameData& db);
