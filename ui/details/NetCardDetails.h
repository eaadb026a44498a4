// The online card details panel: one card of the online card battles beside the caller's
// cards, with the card's picture and level, its tactic's name and description and the
// biography of the officer on the card. It runs over the player's own cards (owned-card
// mode, each naming a card of the master) or over the card master itself; the card picture
// comes from the card-drawing routines the online mode installs (a stand-in until then).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "ui/details/DetailsInfoBase.h"
#include "ui/details/PanelWidgets.h"

class CGameData;
class CMarkerView;
class CNetCard;
class CNetUserCard;

inline constexpr int32_t kNetUserCardScreenId = 100;
inline constexpr int32_t kNetCardScreenId = 110;
// The master card's biography switch (16 bits at byte 76): this value takes the officer's.
inline constexpr int32_t kNetCardOwnBiography = 0xFFFF;
inline constexpr int32_t kNetCardPictureStyle = 3;

// What a card shows: its tactic's name and description and the biography on it.
struct NetCardTexts {
    std::string tacticName;
    std::string tacticDescription;
    std::string biography;
};
NetCardTexts GetNetCardTexts(CGameData& db, const CNetCard* card);
// The officer on a master card (16 bits at byte 4) and its biography switch.
int32_t NetCardOfficer(const CNetCard& card);
int32_t NetCardBiographySwitch(const CNetCard& card);

// Rows of owned cards: the card's full name, in the current and pointed-at looks.
class CRenderNetUserCard final : public CRenderScrollSpriteDIBase {
public:
    void DrawRow(CImageSprite& sprite, const DetailsRowState& row) override;
    void DrawEmptyRow(CImageSprite& sprite) override { PrepareRow(sprite, true); }
};
// Rows of master cards: "%s%s" of the two name parts, always in the normal look.
class CRenderNetCard final : public CRenderScrollSpriteDIBase {
public:
    void DrawRow(CImageSprite& sprite, const DetailsRowState& row) override;
    void DrawEmptyRow(CImageSprite& sprite) override { PrepareRow(sprite, true); }
};

class CDetailsInfoNetUserCard final : public CDetailsInfoBase {
public:
    enum SpriteIndex { kTitlePlate, kPicture, kTacticFrame, kTacticText, kBiographyFrame, kBiographyText, kSprites };

    explicit CDetailsInfoNetUserCard(CGameData& db);
    ~CDetailsInfoNetUserCard() override;

    void SetCurrentNetUserCard(int32_t id);
    void SetCurrentNetCard(int32_t id);
    // Writes the current card into the widgets (nothing without one).
    void RefreshCard();
    void Refresh() override { RefreshCard(); }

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

    bool MasterMode() const { return master_; }
    // The master card shown (the owned card's in owned-card mode), null for none.
    const CNetCard* MasterCard() const;
    const CNetUserCard* UserCard() const { return userCard_; }
    const NetCardTexts& Texts() const { return texts_; }
    CMarkerView* TacticMarker() const { return marker_.get(); }
    const CImageSprite& Sprite(int i) const { return sprites_[static_cast<size_t>(i)]; }
    const CDetailsPanelSet& Panels() const { return panels_; }
    int32_t BiographyLines() const { return biographyLines_; }

protected:
    void BuildControls() override;

private:
    CGameData& db_;
    bool master_ = false;
    int32_t userCardId_ = -1, cardId_ = -1;
    const CNetUserCard* userCard_ = nullptr;
    const CNetCard* card_ = nullptr;
    CDetailsPanelSet panels_;
    std::unique_ptr<CMarkerView> marker_;
    std::array<CImageSprite, kSprites> sprites_;
    CFontSprite title_;
    NetCardTexts texts_;
    int32_t biographyLines_ = 0;
};

// The panel over the player's own cards (screen code 100) or the card master (110); each
// answers the list index current when it closed.
int32_t OpenNetUserCardDetails(int32_t userCard, CView* window, zngl::IMemoryAllocator* allocator,
                               std::span<ListItem> items, CGameData& db);
int32_t OpenNetCardDetails(int32_t card, CView* window, zngl::IMemoryAllocator* allocator, std::span<ListItem> items,
                           CGameData& db);
int32_t RunNetCardDetails(bool master, int32_t id, CView* window, zngl::IMemoryAllocator* allocator,
                          std::span<ListItem> items, CGameData& db);
