// The officer recruitment dialog: one officer whom the player's side may take into
// service, with his portrait, names, age, place, abilities, troop type, battle tactic,
// skills and secret plans, the place he would serve and, in the paying mode, the stipend
// he asks. Four openers fill a TouyouDialogContext, run the dialog and copy the context
// back: the caller learns from the candidate left in it whether the player accepted.
// The program's ICommandDialogService opens it for the turn's recruitments.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "strategy/CommandDialogService.h"
#include "strategy/dialogs/city/CityDialogParts.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/markers/MarkerViews.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;
class CPerson;

inline constexpr int32_t kTouyouDialogWidth = 1024;
inline constexpr int32_t kTouyouDialogHeight = 454;
inline constexpr int32_t kTouyouScreen = 41;
inline constexpr int32_t kTouyouOfferScreen = 52;
inline constexpr int32_t kTouyouShortfallQuestion = 10141;
inline constexpr int32_t kTouyouRefusalQuestion = 10143;
inline constexpr int32_t kTouyouSkillMarkers = 20;

struct TouyouDialogContext {
    int32_t recruiter = -1;  // the officer of the player's side who recruits
    int32_t candidate = -1;  // the officer shown; -1 once the player refuses him
    int32_t extra = -1;      // passed through unchanged
    std::string location;    // shown under "所在" (at most 12 bytes)
    std::string destination; // shown under "仕官先" (at most 12 bytes)
};

enum TouyouMode : uint32_t {
    kTouyouKeepOnCancel = 1u << 0,  // a cancel closes at once and keeps the candidate
    kTouyouPaying = 1u << 1,        // the stipend is shown and checked against the balance
    kTouyouNoRefusal = 1u << 2,     // right clicks do nothing; a cancel asks nothing
};

// The stipend the candidate asks of the recruiter's force (0 without one).
int32_t TouyouStipend(CGameData& db, int32_t recruiter, int32_t candidate);
// The first name label: the full name, with the courtesy name in "（…）" when he has one;
// the second: the reading, with the courtesy name's reading in "(…)".
std::string TouyouNameLabel(const CPerson& p);
std::string TouyouReadingLabel(const CPerson& p);

class CTouyouCmdDialog final : public CCityCmdDialog {
public:
    explicit CTouyouCmdDialog(CGameData& db) : CCityCmdDialog(db) {}
    ~CTouyouCmdDialog() override;

    void SetContext(const TouyouDialogContext& context);
    int32_t GetContext(TouyouDialogContext& out) const {
        out = context_;
        return 1;
    }
    TouyouDialogContext GetDecision() const { return context_; }
    void SetModes(uint32_t modes) { modes_ = modes; }
    // A line for the hint plate while the dialog is open (none when null or empty).
    void SetOpenHint(const char* text) { openHint_ = text; }
    uint32_t Modes() const { return modes_; }

    void OnEvent(const ViewNotification& n) override;
    void OnDecide() override;
    void OnCancel() override;
    void Close() override;
    void DestroyStandardButtons() override;

    // Inspection.
    const CParamView2& Panel(int32_t i) const { return panels_[static_cast<std::size_t>(i)]; }
    const CMarkerView& Marker(int32_t i) const { return markers_[static_cast<std::size_t>(i)]; }
    const std::string& NameLabel(int32_t i) const { return nameTexts_[static_cast<std::size_t>(i)]; }
    const CImageSprite& Portrait() const { return portrait_; }
    int32_t RecruiterForce() const { return force_; }
    int32_t RecruiterDistrict() const { return district_; }

protected:
    void BuildControls() override;

private:
    void Fill();

    TouyouDialogContext context_{};
    uint32_t modes_ = 0;
    const char* openHint_ = nullptr;
    int32_t force_ = -1;
    int32_t district_ = -1;
    std::array<CParamView2, 12> panels_{};
    std::array<CMarkerView, 2 + kTouyouSkillMarkers> markers_{};
    std::array<CImageSprite, 2> names_{};
    std::array<std::string, 2> nameTexts_{};
    CImageSprite portrait_;
    bool built_ = false;
};

// The openers: each runs the dialog over the context and copies it back; returns the
// dialog's result word (1 decided).
// The search and recruitment commands' choice: paying mode, screen 41, "登用" and "見送り".
int32_t RunTouyouChoiceDialog(CGameData& db, zngl::IMemoryAllocator* allocator, TouyouDialogContext& context);
// The notice of the search dialog and the command actions: one button, keep on cancel.
int32_t RunTouyouNoticeDialog(CGameData& db, zngl::IMemoryAllocator* allocator, TouyouDialogContext& context);
// The month end's notice: both buttons, keep on cancel.
int32_t RunTouyouMonthEndDialog(CGameData& db, zngl::IMemoryAllocator* allocator, TouyouDialogContext& context);
// A step of the player's turn: screen 52, no refusal question, right clicks ignored.
int32_t RunTouyouOfferDialog(CGameData& db, zngl::IMemoryAllocator* allocator, TouyouDialogContext& context);

// A ruler the player's force took, shown as a candidate with his captor as the recruiter,
// the captor's city as his place and a dash for the place he would serve. "決定" spares him;
// "戻る" has him executed (the dialog clears the candidate) without a further question, and
// the hint plate says so; right clicks do nothing. Returns 1 when he is to be executed, 0
// when released, and -1 (no answer) when the ruler is not a valid officer (nothing shown)
// or the program closes meanwhile.
int32_t RunCapturedRulerDialog(CGameData& db, zngl::IMemoryAllocator* allocator, int32_t captor, int32_t ruler);
// The same dialog set up over the ruler (before Open or DoModal); false, with nothing set,
// when he is not a valid officer.
bool SetUpCapturedRulerDialog(CTouyouCmdDialog& dialog, CGameData& db, zngl::IMemoryAllocator* allocator,
                              int32_t captor, int32_t ruler);

// The program's command dialogs: the recruitment dialog for the turn's recruitments
// (choice: opener 1, notice: 2, month-end notice: 3, turn offer: 4); the plan choice goes
// to the service it wraps (headless without one).
class CRecruitmentDialogService final : public ICommandDialogService {
public:
    CRecruitmentDialogService(CGameData& db, ICommandDialogService* plans) : db_(db), plans_(plans) {}
    int RunRecruitmentDialog(const RecruitmentDialogRecord& record, RecruitmentDialogForm form) override;
    int ChooseDevelopedPlan(int32_t force, int32_t newPlan) override;

private:
    CGameData& db_;
    ICommandDialogService* plans_;
    CHeadlessCommandDialogService headless_;
};
