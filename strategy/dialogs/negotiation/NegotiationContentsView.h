// CGaikouKousyouContentsView: what one negotiation content means for the side
// that gives it. Gold, food and troops show the giver's stock before and after
// with its balance line; a treasure its picture and properties; an officer his
// face and abilities; a technique or a secret plan its explanation. The
// negotiation dialog owns one or two of these per step and tells each the
// kind, the value and the giving force.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/view/View.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;

inline constexpr VxPoint kContentsViewSize{440, 132};

class CGaikouKousyouContentsView : public CView {
public:
    // The panels in caption order.
    enum Panel : int32_t {
        kLeadership = 0, kWar, kIntelligence, kPolitics, kLoyalty, kAge,  // an officer
        kWorth, kEffect, kSkill,                                          // a treasure
        kStock, kBalance,                                                 // goods (re-captioned by kind)
        kPanelCount
    };
    // The picture sprites.
    enum Picture : int32_t { kFaceFrame = 0, kFace, kItemFrame, kItem, kPlanFrame, kTechniqueFrame, kPictureCount };
    enum Text : int32_t { kPlanText = 0, kTechniqueText, kTextCount };

    explicit CGaikouKousyouContentsView(CGameData& db) : db_(db) {}
    ~CGaikouKousyouContentsView() override;

    // Binds the view under the parent at (x, y) with the priority (the dialog's
    // own plus 2) and builds its panels, pictures and texts.
    void Create(int32_t priority, CView* parent, zngl::IMemoryAllocator* owner, int32_t x, int32_t y);
    // The content: kind, value and the force that gives it. Redraws when the
    // kind, the value or the giving force changed.
    void SetContents(int32_t kind, int32_t value, int32_t givingForce);
    // Shows or hides the view with its parts; showing redraws.
    void Show(bool on);
    void SetVisible(bool on) override { Show(on); }
    void AttachSprites() override;
    bool DetachSprites() override;
    void Release() override { ReleaseParts(); }
    void ReleaseParts();

    // Inspection.
    int32_t Kind() const { return kind_; }
    int32_t Value() const { return value_; }
    int32_t GivingForce() const { return force_; }
    int32_t RedrawCount() const { return redraws_; }
    const CParamView2& PanelView(int32_t i) const { return panels_[static_cast<std::size_t>(i)]; }
    bool PanelShown(int32_t i) const { return panels_[static_cast<std::size_t>(i)].HasFlag(kViewShown); }
    bool PictureShown(int32_t i) const { return pictureShown_[static_cast<std::size_t>(i)]; }
    bool TextShown(int32_t i) const { return textShown_[static_cast<std::size_t>(i)]; }
    // Whether the last redraw drew the face, the treasure's picture, an explanation.
    bool FaceDrawn() const { return faceDrawn_; }
    bool ItemDrawn() const { return itemDrawn_; }
    int32_t ExplanationLines() const { return explanationLines_; }
    const CImageSprite& PictureSprite(int32_t i) const { return pictures_[static_cast<std::size_t>(i)]; }

private:
    void CreatePanels();
    void CreatePictureSprites();
    void CreateTextSprites();
    void Redraw();
    void ShowPartsForKind();
    void DrawGoods(int32_t kind);
    void DrawItem();
    void DrawOfficer();
    void DrawExplanation(CFontSprite& sprite, const char* text);
    void SetPictureShown(int32_t i, bool on);
    void SetTextShown(int32_t i, bool on);

    CGameData& db_;
    zngl::IMemoryAllocator* owner_ = nullptr;
    int32_t kind_ = 0;
    int32_t value_ = 0;
    int32_t force_ = -1;
    int32_t direction_ = 0;  // 1 adds the amount to the stock, 0 takes it away
    std::array<CParamView2, kPanelCount> panels_{};
    std::array<CImageSprite, kPictureCount> pictures_{};
    std::array<CFontSprite, kTextCount> texts_{};
    std::array<bool, kPictureCount> pictureShown_{};
    std::array<bool, kTextCount> textShown_{};
    bool created_ = false;
    bool faceDrawn_ = false;
    bool itemDrawn_ = false;
    int32_t explanationLines_ = 0;
    int32_t redraws_ = 0;
};
