/*
 * Draws one secret-plan row as a framed, alpha-blended surface carrying the plan's name, with four
 * label sprites one priority step above it. SetPlan stores the two ids and decides whether the row
 * is bright or dim; it and Create both end in Redraw, which rebuilds the texts and the frame from
 * the stored ids. The image set taken in Create is held until Release, so that later redraws can
 * still fetch the frame by id. DrawOnto copies the finished surfaces elsewhere without rebuilding
 * them.
 */
#include "ui/details/HisakuInfo.h"

#include <cstdio>
#include <string>

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/Person.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/SpriteLabel.h"
#include "graphics/text/TextArea.h"
#include "rules/forces/SecretPlanOfficers.h"
#include "graphics/surface/FramedSurface.h"

namespace {

struct LabelPlace {
    VxRect rect;  // inside the row
    int alignment;
};
// Entries follow the Label enum, because labels_, texts_ and this table share one index.
constexpr std::array<LabelPlace, CHisakuInfo::kLabels> kLabelPlaces{{
    {{212, 10, 40, 20}, 0},   // kind
    {{359, 10, 20, 20}, 1},   // duration
    {{505, 10, 30, 20}, 1},   // success rate
    {{80, 35, 440, 20}, 2},   // description
}};
constexpr VxRect kNameClip{27, 7, 120, 24};
constexpr int kNameFont = 1;
constexpr int kNameStyleUsable = 20, kStyleDim = 4, kLabelStyleUsable = 0;
// The success rate shown is the chance of the plan's first outcome (10-100).
constexpr int32_t kRateOutcome = 0;

// Cuts the text to N - 1 bytes so that the terminator fits: a 70-byte name in the 64-byte buffer
// keeps 63 bytes.
template <size_t N>
void Copy(std::array<char, N>& out, std::string_view text) {
    const size_t n = std::min(text.size(), N - 1);
    text.copy(out.data(), n);
    out[n] = '\0';
}

}  // namespace

const char* HisakuKindName(int32_t kind) {
    static constexpr const char* kNames[] = {SJ("自勢力向け"), SJ("他勢力向け"), SJ("戦闘用"), SJ("防策")};
    return kind >= 0 && kind < 4 ? kNames[kind] : "";
}

bool CHisakuInfo::Create(zngl::IMemoryAllocator* allocator, int32_t priority, CView* parent, int32_t x, int32_t y) {
    // Dropping the earlier row first keeps the image set taken once, however often Create is
    // called.
    Release();
    LoadImageSet(kHisakuRowSet);
    holdsSet_ = true;
    at_ = {x, y};
    // On failure the set stays marked as held, so the next Release or the destructor gives it
    // back.
    if (!row_.CreateSurface(allocator, at_, priority, kHisakuRowSize, parent, true)) return false;
    row_.SetOperator(kSpriteOpAlphaBlend);
    for (size_t i = 0; i < labels_.size(); ++i) {
        const VxRect& r = kLabelPlaces[i].rect;
        // Labels are placed absolutely: with the row at (100, 200) the rate label lands at (605,
        // 210). A label that fails to get a surface does not fail Create; Redraw skips it.
        labels_[i].CreateSurface(allocator, {x + r.x, y + r.y}, priority + 1, {r.w, r.h}, parent);
    }
    Redraw();
    return true;
}

void CHisakuInfo::SetPlan(int32_t plan, int32_t officer) {
    plan_ = plan;
    officer_ = officer;
    // Stays true for a negative officer id or an invalid record; a valid officer who neither rules
    // nor has the skill turns it off. Redraw reads this for the frame and both text styles, so it
    // is settled first.
    usable_ = true;
    const CPerson* p = officer >= 0 ? db_->GetPersonElement().GetPerson(static_cast<uint32_t>(officer)) : nullptr;
    if (p && p->IsValid()) usable_ = p->IsRuler() || p->HasSkill(kHisakuMasterSkill);
    Redraw();
}

void CHisakuInfo::Redraw() {
    // The texts are emptied before the surface test, so NameText and LabelText hold nothing stale
    // when there is no row to draw on.
    name_[0] = '\0';
    for (auto& t : texts_) t[0] = '\0';
    CVexorSurface* s = row_.OwnSurface();
    if (!s) return;
    s->Clear();
    frameImage_ = usable_ ? kHisakuUsableFrame : kHisakuDimFrame;
    // The frame goes down before the name, which is drawn on the same surface and would otherwise
    // be covered.
    DrawImageById(frameImage_, {0, 0, kHisakuRowSize.x, kHisakuRowSize.y}, s);
    const CHisaku* plan = plan_ >= 0 ? db_->GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan_)) : nullptr;
    const CPerson* p = officer_ >= 0 ? db_->GetPersonElement().GetPerson(static_cast<uint32_t>(officer_)) : nullptr;
    // The rate depends on plan and officer together, so if either is missing the name and the four
    // texts stay empty.
    const bool both = plan && plan->IsValid() && p && p->IsValid();
    labelStyle_ = usable_ ? kLabelStyleUsable : kStyleDim;
    if (both) {
        Copy(name_, plan->GetText(HisakuField::name));
        CTextArea area;
        area.InitOnSurface(s);
        area.SetClipRect(kNameClip);
        area.SetFontSize(kNameFont);
        area.ApplyTextStyle(usable_ ? kNameStyleUsable : kStyleDim);
        area.DrawTextAt(0, 0, name_.data(), 0);
        const int32_t kind = plan->Get(HisakuField::hisakuCategory);
        Copy(texts_[kKind], HisakuKindName(kind));
        // Kinds 2 and 3 leave the duration text empty.
        if (kind == 0 || kind == 1)
            std::snprintf(texts_[kDuration].data(), texts_[kDuration].size(), "%d",
                          static_cast<int>(plan->Get(HisakuField::duration)));
        std::snprintf(texts_[kRate].data(), texts_[kRate].size(), "%d",
                      static_cast<int>(GetSecretPlanRate(*db_, officer_, plan_, kRateOutcome)));
        Copy(texts_[kDescription], plan->GetText(HisakuField::description));
    }
    MarkSurfaceWritten(*s);
    row_.Invalidate();
    for (size_t i = 0; i < labels_.size(); ++i) {
        if (!labels_[i].OwnSurface()) continue;
        SpriteLabel l;
        l.alignment = kLabelPlaces[i].alignment;
        l.textStyle = labelStyle_;
        l.text = texts_[i].data();
        SetSpriteLabel(l, &labels_[i]);  // an empty text only clears the label
    }
}

void CHisakuInfo::DrawOnto(CVexorSurface* target, int32_t dx, int32_t dy) const {
    CVexorSurface* s = row_.OwnSurface();
    if (!target || !s) return;
    // The row is copied before the labels because they blend over it. With the row at (40, 100),
    // passing (-40, -100) puts it at (0, 0) and its description at (80, 35). Neither shown_ nor
    // sprite visibility is consulted.
    target->Blit(s, {at_.x + dx, at_.y + dy, s->width, s->height}, {0, 0, s->width, s->height}, 255, kNeutralColour,
                 ScaleMode::OneToOne, BlitOp::Blend);
    for (size_t i = 0; i < labels_.size(); ++i) {
        CVexorSurface* l = labels_[i].OwnSurface();
        if (!l) continue;
        const VxRect& r = kLabelPlaces[i].rect;
        target->Blit(l, {at_.x + r.x + dx, at_.y + r.y + dy, l->width, l->height}, {0, 0, l->width, l->height}, 255,
                     kNeutralColour, ScaleMode::OneToOne, BlitOp::Blend);
    }
    MarkSurfaceWritten(*target);
}

void CHisakuInfo::Release() {
    for (CFontSprite& l : labels_) l.ReleaseSurface();
    row_.ReleaseSurface();
    // The flag makes a repeated Release harmless to the image set. The plan and officer ids
    // survive, so a later Create draws the same plan again.
    if (holdsSet_) ReleaseImageSet(kHisakuRowSet);
    holdsSet_ = false;
    shown_ = false;
}

void CHisakuInfo::Show(bool on) {
    // Recorded even when no surface exists, so Shown() reports the last request rather than what
    // is on screen.
    shown_ = on;
    if (row_.OwnSurface()) row_.SetVisible(on);
    for (CFontSprite& l : labels_)
        if (l.OwnSurface()) l.SetVisible(on);
}

void CHisakuInfo::AttachSprites() {
    if (row_.OwnSurface()) row_.AddToCurrentScreen();
    for (CFontSprite& l : labels_)
        if (l.OwnSurface()) l.AddToCurrentScreen();
}

void CHisakuInfo::DetachSprites() {
    row_.RemoveFromScreen();
    for (CFontSprite& l : labels_) l.RemoveFromScreen();
}
