/*
 * Lays picture, lock and glow sprites over the technology cells and plays the timed notice of a
 * change. Create reads the city's technologies and fixes which slots exist; the other methods skip
 * a slot whose tech_ is -1. Arm then records which slots changed and restarts the clock, Run
 * advances it frame by frame, and End restores the markers and clears the change marks, whether
 * time ran out or the player left the mode. Show follows the screen's visibility and does not
 * start a notice.
 */
#include "strategy/screen/city/CityTechNotice.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/CityTech.h"
#include "data/records/Force.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerLists.h"
#include "sound/SoundService.h"
#include "strategy/screen/MainScreenBase.h"
#include "strategy/screen/city/CityViewRules.h"

namespace cityview {

namespace {

constexpr int32_t kLockImage = 3311, kGlowImage = 3312;
constexpr int32_t kGlowPriority = 2081;
constexpr int32_t kHeldBackPlan = 24;

// Twelve entities are stored per city, so city 3, slot 5 is entity 41. The city is checked here;
// the slot is left to the caller.
CCityTechEntity* EntityOf(CGameData& db, int32_t city, int32_t slot) {
    if (city < 0 || city >= 40) return nullptr;
    CCityTechEntity* e = db.GetCityTechEntityElement().GetCityTechEntity(static_cast<uint32_t>(city * 12 + slot));
    return e && e->IsValid() ? e : nullptr;
}

}  // namespace

bool CityHasTechNotice(CGameData& db, int32_t city) {
    const CCity* c = FindCity(db, city);
    // The test for a negative player id matters when there is no player force: a city without a
    // force could otherwise match it.
    if (!c || c->GetForceId() != GetPlayerForceId(db) || GetPlayerForceId(db) < 0) return false;
    for (int32_t s = 0; s < 12; ++s)
        if (const CCityTechEntity* e = EntityOf(db, city, s); e && e->Changed()) return true;
    return false;
}

void CityTechNotice::Create(CTacMainBase& screen, int32_t city, zngl::IMemoryAllocator* allocator) {
    // Lets Create run again for another city without keeping sprites or flags of the last one.
    Destroy();
    CGameData& db = screen.Db();
    city_ = city;
    tech_.fill(-1);
    const CCity* c = FindCity(db, city);
    const CForce* force = c ? FindForce(db, c->GetForceId()) : nullptr;
    const bool heldBack = force && force->Get(ForceField::activeHisaku) == kHeldBackPlan;
    for (int32_t s = 0; s < kTechSlots; ++s) {
        const CCityTechEntity* e = EntityOf(db, city, s);
        if (!e) continue;
        const int32_t tech = e->Get(CityTechEntityField::techId);
        // A skipped slot keeps the -1 set above, which is what marks it as having no sprites.
        if (IsFieldNone(CityTechEntityField::techId, tech) || tech > 36) continue;
        tech_[static_cast<std::size_t>(s)] = tech;
        usable_[static_cast<std::size_t>(s)] = c && CityGetCityTechState(db, *c, s) == 0;
        const VxRect r = screen.Marker(s, 0).GetAbsoluteRect();
        rect_[static_cast<std::size_t>(s)] = r;
        CImageSprite& a = picture_[static_cast<std::size_t>(s)];
        // The layers are glow 2081, picture 2082 and lock 2083. Technology 5 shows image 3232 when
        // usable and 3231 when not.
        a.SetImage({r.x, r.y}, kGlowPriority + 1, GetTechMarkerImage(tech, usable_[static_cast<std::size_t>(s)]), &screen,
                   allocator);
        a.SetVisible(false);
        lockMade_[static_cast<std::size_t>(s)] = heldBack;
        if (heldBack) {
            lock_[static_cast<std::size_t>(s)].SetImage({r.x, r.y}, kGlowPriority + 2, kLockImage, &screen, allocator);
            lock_[static_cast<std::size_t>(s)].SetVisible(false);
        }
        CImageSprite& glow = glow_[static_cast<std::size_t>(s)];
        glow.SetImage({r.x, r.y}, kGlowPriority, kGlowImage, &screen, allocator);
        glow.SetDestRect(r);
        glow.SetAlpha(0);
        glow.SetOperator(kSpriteOpAlphaBlend);
        glow.SetVisible(false);
    }
    made_ = true;
}

void CityTechNotice::Destroy() {
    for (auto* list : {&picture_, &lock_, &glow_})
        for (CImageSprite& s : *list) {
            s.RemoveFromScreen();
            s.ReleaseSurface();
            s.Reset();
        }
    // Clearing tech_ and flagged_ is enough: usable_, lockMade_ and rect_ are read only for slots
    // that pass one of these, and Create fills them anew.
    tech_.fill(-1);
    flagged_.fill(false);
    armed_ = soundPlayed_ = made_ = false;
    total_ = 0;
}

void CityTechNotice::Show(CTacMainBase& screen, bool viewShown) {
    for (int32_t s = 0; s < kTechSlots; ++s) {
        if (tech_[static_cast<std::size_t>(s)] < 0) continue;
        const bool on = viewShown && screen.Marker(s, 0).IsShown();
        picture_[static_cast<std::size_t>(s)].SetVisible(on);
        if (lockMade_[static_cast<std::size_t>(s)]) lock_[static_cast<std::size_t>(s)].SetVisible(on && !usable_[static_cast<std::size_t>(s)]);
        // The glow is only ever hidden here; turning it on is left to Arm.
        if (!on) glow_[static_cast<std::size_t>(s)].SetVisible(false);
    }
}

void CityTechNotice::Arm(CGameData& db) {
    soundPlayed_ = false;
    armed_ = true;
    total_ = 0;
    for (int32_t s = 0; s < kTechSlots; ++s) {
        const std::size_t i = static_cast<std::size_t>(s);
        if (tech_[i] < 0) continue;
        const CCityTechEntity* e = EntityOf(db, city_, s);
        // The change marks are copied once, so the set of animated slots stays fixed for the whole
        // notice.
        flagged_[i] = e && e->Changed();
        if (flagged_[i]) picture_[i].ChangeImage(GetTechMarkerImage(tech_[i], usable_[i]));
        glow_[i].SetAlpha(0);
        // Visible but fully transparent until Run raises the alpha. On a locked technology the
        // alpha stays 0, so no glow is seen there.
        glow_[i].SetVisible(flagged_[i]);
    }
}

bool CityTechNotice::Run(CGameData& db, uint32_t elapsed, int32_t viewMode, bool inputEnabled) {
    // While input is disabled no time is counted, so the notice pauses and later goes on from the
    // same point.
    if (!armed_ || !inputEnabled) return false;
    // A long frame is cut to the step limit, so a stall cannot skip the whole notice at once.
    total_ += static_cast<int32_t>(std::min(elapsed, kNoticeStepLimit));
    // Leaving mode 2 ends the notice early. End clears the marks in this case too, so the same
    // change is not announced again.
    if (viewMode != 2) {
        savedMode_ = viewMode;
        End(db);
        return true;
    }
    const NoticeFrame f = ComputeNoticeFrame(total_);
    if (f.animating) {
        if (total_ > 1300 && !soundPlayed_) {
            bool anyUsable = false;
            for (int32_t s = 0; s < kTechSlots; ++s)
                anyUsable = anyUsable || (flagged_[static_cast<std::size_t>(s)] && usable_[static_cast<std::size_t>(s)]);
            // One sound serves all changed slots: a single usable one among them is enough for
            // sound 19, otherwise 33 is played.
            sound_ = anyUsable ? kNoticeSoundUsable : kNoticeSoundLocked;
            PlaySound(sound_);
            soundPlayed_ = true;
        }
        for (int32_t s = 0; s < kTechSlots; ++s) {
            const std::size_t i = static_cast<std::size_t>(s);
            if (tech_[i] < 0 || !flagged_[i]) continue;
            if (usable_[i]) {
                // Scaled from the cell's stored rectangle, not from the glow's last one, so the
                // scale does not build up over the frames.
                glow_[i].SetDestRect(ScaleAroundCentre(rect_[i], f.scale));
                glow_[i].SetColour(f.colour);
                glow_[i].SetAlpha(static_cast<uint8_t>(f.alpha));
                // From 1300 ms a usable technology's picture gives way to the glow, while a locked
                // one takes the frame's alpha on its picture and lock.
                if (total_ > 1299) picture_[i].SetVisible(false);
            } else if (total_ > 1299) {
                picture_[i].SetAlpha(static_cast<uint8_t>(f.alpha));
                if (lockMade_[i]) lock_[i].SetAlpha(static_cast<uint8_t>(f.alpha));
            }
        }
    }
    if (total_ >= kNoticeEnd) {
        End(db);
        return true;
    }
    return false;
}

void CityTechNotice::End(CGameData& db) {
    for (int32_t s = 0; s < kTechSlots; ++s) {
        const std::size_t i = static_cast<std::size_t>(s);
        if (tech_[i] < 0) continue;
        // Run may have left pictures hidden or partly transparent, so both alpha and visibility
        // are put back.
        picture_[i].SetAlpha(255);
        picture_[i].SetVisible(true);
        if (lockMade_[i]) {
            lock_[i].SetAlpha(255);
            lock_[i].SetVisible(!usable_[i]);
        }
        glow_[i].SetVisible(false);
        // The change marks are the screens' (not saved, cleared each month).
        if (CCityTechEntity* e = EntityOf(db, city_, s)) e->ClearChange();
    }
    total_ = 0;
    armed_ = false;
    soundPlayed_ = false;
}

}  // namespace cityview
