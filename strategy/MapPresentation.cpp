/*
 * Holds the presentation objects for secret plans, invasion marches and the battle banner, and
 * connects the banner to the battle driver. Each of the three has a headless object and a pointer
 * to an installed one; the getters prefer the pointer and fall back to the headless object when it
 * is null. The quick battle hooks look the banner up on every call, so they follow whatever is
 * installed at that moment.
 */
#include "strategy/MapPresentation.h"

#include "battle/driver/BattleDriver.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/commands/plans/HisakuExecution.h"

namespace {

CHeadlessSecretPlanPresentation gHeadlessPlans;
// Null means that the headless object is in use. The pointers do not own their objects, so an
// installed one must stay alive until it is replaced.
ISecretPlanPresentation* gPlans = nullptr;
CHeadlessInvasionEffect gHeadlessInvasion;
IInvasionEffect* gInvasion = nullptr;
CHeadlessMapBattleBanner gHeadlessBanner;
IMapBattleBanner* gBanner = nullptr;

// Returns the raw slot, so the result can be handed back later to restore the earlier state: the
// first install returns null, and installing null brings the headless object back.
template <class T>
T* Swap(T*& slot, T* next) {
    T* old = slot;
    slot = next;
    return old;
}

}  // namespace

// They speak to the player, so a game without a player's ruler hears none.
void SayHisakuAnnouncementNotices(CGameData& db, const HisakuAnnouncement& a) {
    if (!GetPlayerRuler(db)) return;
    // The three calls take the same values in different orders, so check each parameter list
    // before changing an argument.
    ShowHisakuEffectNotice(db, a.target, a.acting, a.plan);
    ShowHisakuCounterNotice(db, a.user, a.target, a.defender, a.plan, a.acting, a.attempted, a.countered);
    ShowHisakuResultNotice(db, a.user, a.target, a.plan, a.acting, a.defender, a.attempted);
}

void CHeadlessSecretPlanPresentation::AnnounceOnMap(CGameData& db, IForceMap&, const HisakuAnnouncement& a) {
    SayHisakuAnnouncementNotices(db, a);
}

std::vector<std::string> CRecordingSecretPlanPresentation::Names() const {
    std::vector<std::string> out;
    for (const Call& c : calls) out.push_back(c.name);
    return out;
}
void CRecordingSecretPlanPresentation::BeginActivation(const HisakuAnimeParams& p) {
    calls.push_back({"BeginActivation", {p.begin(), p.end()}, {}});
}
void CRecordingSecretPlanPresentation::PlayActivationResult(const HisakuAnimeParams& p) {
    calls.push_back({"PlayActivationResult", {p.begin(), p.end()}, {}});
}
void CRecordingSecretPlanPresentation::PlayPlanMovie(int32_t plan, const char* rulerName) {
    // A null name is recorded as empty text, since a std::string must not be built from a null
    // pointer.
    calls.push_back({"PlayPlanMovie", {plan}, rulerName ? rulerName : ""});
}
void CRecordingSecretPlanPresentation::AnnounceOnMap(CGameData& db, IForceMap&, const HisakuAnnouncement& a) {
    // The call is recorded before the notices are said. The argument order is target, plan,
    // acting, user, defender, attempted, countered, which tests read by position.
    calls.push_back({"AnnounceOnMap", {a.target, a.plan, a.acting, a.user, a.defender, a.attempted, a.countered}, {}});
    SayHisakuAnnouncementNotices(db, a);
}

ISecretPlanPresentation& GetSecretPlanPresentation() { return gPlans ? *gPlans : gHeadlessPlans; }
ISecretPlanPresentation* SetSecretPlanPresentation(ISecretPlanPresentation* p) { return Swap(gPlans, p); }

IInvasionEffect& GetInvasionEffect() { return gInvasion ? *gInvasion : gHeadlessInvasion; }
IInvasionEffect* SetInvasionEffect(IInvasionEffect* e) { return Swap(gInvasion, e); }
void PlayInvasionEffect(int32_t origin, int32_t target) { GetInvasionEffect().PlayInvasionEffect(origin, target); }

int32_t CRecordingMapBattleBanner::Setup(const MapBattleBannerSetup& s) {
    calls.push_back("Setup");
    setup = s;
    return 1;
}
int32_t CRecordingMapBattleBanner::Play(int32_t result, int32_t troops0, int32_t extra0, int32_t troops1,
                                        int32_t extra1) {
    // Every call is recorded, including those that answer 0. With framesToPlay at 2 the answers
    // are 1, 1, 0, and results then holds three entries.
    calls.push_back("Play");
    results.push_back(result);
    troops.push_back({troops0, extra0, troops1, extra1});
    if (framesToPlay <= 0) return 0;
    --framesToPlay;
    return 1;
}
IMapBattleBanner& GetMapBattleBanner() { return gBanner ? *gBanner : gHeadlessBanner; }
IMapBattleBanner* SetMapBattleBanner(IMapBattleBanner* b) { return Swap(gBanner, b); }

namespace {
void OpenQuickBanner(const battle::QuickBattleBanner& b) {
    // Index 0 is the attacker and index 1 the defender. The result of Setup is dropped; whether a
    // banner is on screen is asked through Shown.
    GetMapBattleBanner().Setup({b.leader[0], b.troops[0], b.leader[1], b.troops[1], b.mapCode, b.playerSide});
}
// The banner's result is ignored while the battle runs: the battle ends by its own checks.
// The frame with the winner is the battle's last: a shown banner plays on from it (the rest
// of its intro, then its end) until it is done.
void PlayQuickBanner(const battle::QuickBannerFrame& f) {
    IMapBattleBanner& banner = GetMapBattleBanner();
    // The reason has to arrive before the Play that reports the winner; a negative one means there
    // is none to pass on.
    if (f.endReason >= 0) banner.SetEndReason(f.endReason);
    const bool decided = f.result == 0 || f.result == 1;
    // The body is empty because Play does the work in the condition. An undecided frame calls it
    // once. A decided one repeats until Play gives 0 or the banner is no longer shown: a shown
    // banner with two frames left is called three times.
    while (banner.Play(f.result, f.troops[0], f.extra[0], f.troops[1], f.extra[1]) != 0 && decided && banner.Shown()) {
    }
}
void CloseQuickBanner() { GetMapBattleBanner().Release(); }
bool QuickBannerShown() { return GetMapBattleBanner().Shown(); }
bool QuickBannerFastForward() { return GetMapBattleBanner().FastForward(); }
// The driver is given the address of this table, which has static storage and so stays valid for
// the whole run.
const battle::QuickBattleBannerHooks kQuickBannerHooks{&OpenQuickBanner, &PlayQuickBanner, &CloseQuickBanner,
                                                       &QuickBannerShown, &QuickBannerFastForward};
}  // namespace

void InstallQuickBattleBanner() { battle::SetQuickBattleBannerHooks(&kQuickBannerHooks); }
