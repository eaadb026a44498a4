/*
 * Builds, places and frees the sprites that carry a banner's line of text. Setup comes first and
 * supplies the allocator, the screen and the text source. Prepare then makes a slot's sprites,
 * draws their panels and leaves them hidden, and Place moves, fades and shows them. The slots own
 * the sprites, and destroying one takes it off the screen and frees its surfaces.
 */
#include "battle/screen/effects/BattleBanners.h"

#include "engine/MemoryAllocator.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/text/TextArea.h"
#include "rules/core/RuleRequest.h"

namespace battle::screen {

// A negative officer leaves its tag out of the request; the number is set in every case.
std::string BannerLineText(CGameData* db, int32_t message, int32_t first, int32_t second, int32_t number) {
    if (!db || message < 0) return {};
    RuleRequest r(message);
    if (first >= 0) r.Tag(RecordKind::Person, first, 0);
    if (second >= 0) r.Tag(RecordKind::Person, second, 1);
    r.Number(0, number);
    return RuleRequestText(*db, r);
}

// ---- the banner sprite ---------------------------------------------------------------

CComboSprite::~CComboSprite() {
    // The sprite must leave the screen before its surfaces go, or the screen could still reach a
    // deleted one.
    RemoveFromScreen();
    Free();
}

void CComboSprite::Free() {
    DeleteSurface(first_);
    DeleteSurface(second_);
    first_ = second_ = nullptr;
}

// All or nothing: if either surface fails, both are freed and the sprite must not be used. Calling
// it again replaces the old surfaces.
bool CComboSprite::Make(zngl::IMemoryAllocator* allocator, bool twoPicture) {
    Free();
    auto make = [&](CVexorSurface*& s) {
        s = NewSurface(allocator);
        if (s && s->Create(kBannerWidth, kBannerHeight, allocator)) return true;
        // Clearing the pointer after the delete keeps the Free that follows from deleting the same
        // surface twice.
        DeleteSurface(s);
        s = nullptr;
        return false;
    };
    if (!make(first_) || (twoPicture && !make(second_))) {
        Free();
        return false;
    }
    Create(first_, kBannerPriority, nullptr, kSpriteOpAlphaBlend);
    SetVisible(false);
    return true;
}

void CComboSprite::ShowPicture(int32_t picture) {
    // Panel falls back to the first surface when there is no second, so asking for picture 1 then
    // changes nothing.
    CVexorSurface* want = Panel(picture);
    if (Surface() != want) {
        SetSurface(want);
        Invalidate();
    }
}

// ---- the slots -----------------------------------------------------------------------

void BattleBanners::Setup(zngl::IMemoryAllocator* allocator, CVexorSpriteScreen* screen, LineText text) {
    // The old sprites go while the allocator and screen they were made with are still set.
    ReleaseAll();
    allocator_ = allocator;
    screen_ = screen;
    text_ = std::move(text);
}

void BattleBanners::DrawPanel(CComboSprite& s, int32_t picture, int32_t panelImage, const std::string& line) {
    CVexorSurface* panel = s.Panel(picture);
    if (!panel) return;
    panel->Clear();
    VxRect src{};
    if (CVexorSurface* image = GetImageSurface(panelImage, &src)) {
        panel->CopyScaled({0, 0, kBannerWidth, kBannerHeight}, image, src);
    } else {
        if (!missingLogged_) GetErrLog().Writef("battle screen: banner panel %d missing, a plain plate stands in\n", panelImage);
        // Set once per object and not cleared by Setup, so many banners without a panel give a
        // single log line.
        missingLogged_ = true;
        // The plain plate: a dark band with a gold rule above and below.
        panel->FillRect({0, 8, kBannerWidth, kBannerHeight - 16}, 0xD0201810u, 0);
        panel->FillRect({0, 6, kBannerWidth, 3}, 0xFFD8B048u, 0);
        panel->FillRect({0, kBannerHeight - 9, kBannerWidth, 3}, 0xFFD8B048u, 0);
        // The plain plates would otherwise look alike; this extra fill lets a switch of picture
        // still be seen.
        if (picture == 1) panel->FillRect({0, 9, kBannerWidth, kBannerHeight - 18}, 0x40F0E0C0u, 1);
    }
    if (line.empty()) return;
    // One line, centred; a line longer than the panel is cut on a whole character.
    CTextArea text;
    text.InitOnSurface(panel, 24, 20, 24, 20);
    text.SetFontSize(0);
    text.DrawTextCentred(line.c_str());
}

void BattleBanners::Prepare(const BannerContent& c) {
    if (c.slot < 0 || c.slot >= kBannerSlots) return;
    // The slot is emptied first, so preparing it again replaces its banners, even when the new
    // content asks for none.
    Remove(c.slot);
    const int32_t n = std::clamp(c.sprites, 0, 2);
    for (int32_t k = 0; k < n; ++k) {
        auto s = std::make_unique<CComboSprite>();
        if (!s->Make(allocator_, c.twoPicture)) {
            GetErrLog().Writef("battle screen: no room for a banner\n");
            // A sprite made earlier in this loop stays in its slot; the failed one is destroyed
            // here.
            return;
        }
        s->comboId = c.comboId;
        const size_t i = static_cast<size_t>(k);
        const std::string line = text_ && c.message[i] >= 0
                                     ? text_(c.message[i], c.firstName[i], c.secondName[i], c.number[i])
                                     : std::string();
        const int32_t image = k == 0 ? kComboPanelFirst : kComboPanelSecond;
        DrawPanel(*s, 0, image, line);
        // The second picture uses the other panel image with the same line: sprite 0 goes from
        // 3931 to 3939, sprite 1 the other way.
        if (c.twoPicture) DrawPanel(*s, 1, image == kComboPanelFirst ? kComboPanelSecond : kComboPanelFirst, line);
        s->SetRect({c.x[i], c.y[i], kBannerWidth, kBannerHeight});
        s->SetVisible(false);
        if (screen_)
            s->AddToScreen(screen_);
        else
            s->AddToCurrentScreen();
        // The move hands over ownership without changing the sprite's address, so its place on the
        // screen stays valid.
        slots_[static_cast<size_t>(c.slot)][i] = std::move(s);
    }
}

void BattleBanners::Place(int32_t slot, int32_t sprite, const BannerPose& pose) {
    if (slot < 0 || slot >= kBannerSlots || sprite < 0 || sprite > 1) return;
    CComboSprite* s = slots_[static_cast<size_t>(slot)][static_cast<size_t>(sprite)].get();
    // Prepare may have made one sprite or none, so a pose for an empty place is ignored.
    if (!s) return;
    s->ShowPicture(pose.picture);
    s->SetRect({pose.x, pose.y, kBannerWidth, kBannerHeight});
    // Clamped before the cast, as an alpha of 300 would otherwise wrap to 44.
    s->SetAlpha(static_cast<uint8_t>(std::clamp(pose.alpha, 0, 255)));
    s->SetVisible(pose.shown);
}

void BattleBanners::Remove(int32_t slot) {
    if (slot < 0 || slot >= kBannerSlots) return;
    // Resetting runs the sprite's destructor, which does the removal from the screen; an empty
    // place is left as it is.
    for (auto& s : slots_[static_cast<size_t>(slot)]) s.reset();
}

void BattleBanners::ReleaseAll() {
    for (int32_t i = 0; i < kBannerSlots; ++i) Remove(i);
}

const CComboSprite* BattleBanners::Sprite(int32_t slot, int32_t sprite) const {
    if (slot < 0 || slot >= kBannerSlots || sprite < 0 || sprite > 1) return nullptr;
    return slots_[static_cast<size_t>(slot)][static_cast<size_t>(sprite)].get();
}

int32_t BattleBanners::SpriteCount() const {
    int32_t n = 0;
    for (const auto& slot : slots_)
        for (const auto& s : slot) n += s ? 1 : 0;
    return n;
}

}  // namespace battle::screen
