// The program's forms of the plan card services the turn's rules call: the plan card
// beside the message window, and the choice of a developed plan to give up in the
// plan-card dialog. Tests and spectator runs keep the headless and recording forms.
#pragma once

#include <cstdint>

#include "graphics/sprite/Sprite.h"
#include "strategy/CommandDialogService.h"
#include "ui/PictureService.h"

class CGameData;
class CVexorSurface;

// Where the plan card stands beside the message window and how large it is.
inline constexpr VxPoint kPlanCardOffset{516, -311};
inline constexpr VxPoint kPlanCardSize{240, 324};
inline constexpr int32_t kPlanCardPriority = 0x10000FFF;

// Event pictures go to the picture service it is given (the window's); the plan card is
// drawn here: the plan's card with a window frame, at the message window's default
// place + (516, -311). A plan id that names no plan shows nothing.
class CPlanCardPictureService final : public IPictureService {
public:
    CPlanCardPictureService(CGameData& db, IPictureService* events) : db_(db), events_(events) {}
    ~CPlanCardPictureService() override;

    void ShowEventPicture(int kind) override;
    void FadeInEventPicture(int kind) override;
    void FadeOutEventPicture() override;
    void ShowPlanCard(int plan) override;
    void RemovePlanCard() override;

    const CVexorSurface* CardSurface() const { return surface_; }
    const CVexorSprite& CardSprite() const { return sprite_; }

private:
    CGameData& db_;
    IPictureService* events_;
    CVexorSprite sprite_;
    CVexorSurface* surface_ = nullptr;
};

// The plan choice in the plan-card dialog (mode 3 over the force's three plans, 1024 x
// 360, screen 46, decide and cancel); the recruitment dialog keeps the headless answer.
class CCardDialogCommandService final : public ICommandDialogService {
public:
    explicit CCardDialogCommandService(CGameData& db) : db_(db) {}
    int RunRecruitmentDialog(const RecruitmentDialogRecord& record, RecruitmentDialogForm form) override {
        return headless_.RunRecruitmentDialog(record, form);
    }
    int ChooseDevelopedPlan(int32_t force, int32_t newPlan) override;

private:
    CGameData& db_;
    CHeadlessCommandDialogService headless_;
};
