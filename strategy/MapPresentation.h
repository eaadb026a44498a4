// What the secret-plan execution, the war phases and the battle scene show on
// the strategic map: the plan activation animation and movie, the map
// announcement of another force's plan, the invasion march and the battle
// banner. Each seam has a headless implementation (installed until the main
// screen installs its own) and a recording one for tests, so the rules take
// the same path with or without a display.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CGameData;
class IForceMap;

// The seven values the activation animation shows: user, defender (-1 none),
// plan, counter chance, acting force is the player's (0/1), counter attempted
// (0/1), plan went through (0/1).
using HisakuAnimeParams = std::array<int32_t, 7>;

// A secret plan carried out on the map.
struct HisakuAnnouncement {
    int32_t target = -1;    // target force
    int32_t plan = -1;
    int32_t acting = -1;    // acting force
    int32_t user = -1;      // officer who carries the plan out
    int32_t defender = -1;  // officer who tried to counter it, -1 none
    int32_t attempted = 0;  // a counter was attempted
    int32_t countered = 0;  // and succeeded
};

// The notices that follow the card and the area of another force's plan on the map (its
// effect, the counter, the result); a game without a player's ruler hears none.
void SayHisakuAnnouncementNotices(CGameData& db, const HisakuAnnouncement& announcement);

class ISecretPlanPresentation {
public:
    virtual ~ISecretPlanPresentation() = default;
    // Opens the activation animation and plays its opening phase.
    virtual void BeginActivation(const HisakuAnimeParams& params) = 0;
    // Hides the animation (the target is the player's force: the player must
    // not see who acts before he decides on a counter).
    virtual void HideActivation() = 0;
    virtual void PlayActivationResult(const HisakuAnimeParams& params) = 0;
    virtual void EndActivation() = 0;
    // The movie of the plan with the acting ruler's name (Shift-JIS).
    virtual void PlayPlanMovie(int32_t plan, const char* rulerName) = 0;
    // Centres the map on the player's city.
    virtual void FocusPlayerCity() = 0;
    // Another force's plan on the force map: the plan's card and area, then
    // the notices of the plan (its effect, the counter, the result).
    virtual void AnnounceOnMap(CGameData& db, IForceMap& map, const HisakuAnnouncement& announcement) = 0;
};

// Draws nothing; the map announcement still says its notices through the
// message service (which is headless itself in a game without a window).
class CHeadlessSecretPlanPresentation final : public ISecretPlanPresentation {
public:
    void BeginActivation(const HisakuAnimeParams&) override {}
    void HideActivation() override {}
    void PlayActivationResult(const HisakuAnimeParams&) override {}
    void EndActivation() override {}
    void PlayPlanMovie(int32_t, const char*) override {}
    void FocusPlayerCity() override {}
    void AnnounceOnMap(CGameData& db, IForceMap& map, const HisakuAnnouncement& announcement) override;
};

// Records every call; the map announcement records and then says the notices
// like the headless one.
class CRecordingSecretPlanPresentation final : public ISecretPlanPresentation {
public:
    struct Call {
        std::string name;
        std::vector<int32_t> args;
        std::string text;
    };
    std::vector<Call> calls;
    std::vector<std::string> Names() const;

    void BeginActivation(const HisakuAnimeParams& params) override;
    void HideActivation() override { calls.push_back({"HideActivation", {}, {}}); }
    void PlayActivationResult(const HisakuAnimeParams& params) override;
    void EndActivation() override { calls.push_back({"EndActivation", {}, {}}); }
    void PlayPlanMovie(int32_t plan, const char* rulerName) override;
    void FocusPlayerCity() override { calls.push_back({"FocusPlayerCity", {}, {}}); }
    void AnnounceOnMap(CGameData& db, IForceMap& map, const HisakuAnnouncement& announcement) override;
};

// The seam in use (the headless one until another is installed); installing
// null puts the headless one back. Returns the previous one (null for the
// headless one).
ISecretPlanPresentation& GetSecretPlanPresentation();
ISecretPlanPresentation* SetSecretPlanPresentation(ISecretPlanPresentation* presentation);

// --- the invasion march -----------------------------------------------------------------
class IInvasionEffect {
public:
    virtual ~IInvasionEffect() = default;
    // An army marches from the origin city to the target city.
    virtual void PlayInvasionEffect(int32_t origin, int32_t target) = 0;
};
class CHeadlessInvasionEffect final : public IInvasionEffect {
public:
    void PlayInvasionEffect(int32_t, int32_t) override {}
};
class CRecordingInvasionEffect final : public IInvasionEffect {
public:
    std::vector<std::array<int32_t, 2>> marches;
    void PlayInvasionEffect(int32_t origin, int32_t target) override { marches.push_back({origin, target}); }
};
IInvasionEffect& GetInvasionEffect();
IInvasionEffect* SetInvasionEffect(IInvasionEffect* effect);
// The call the war phases make.
void PlayInvasionEffect(int32_t origin, int32_t target);

// --- the map battle banner ------------------------------------------------------------
struct MapBattleBannerSetup {
    int32_t attacker = -1, attackerTroops = 0, defender = -1, defenderTroops = 0, battlefield = -1, playerSide = -1;
};
// The battle scene sets the banner up once, calls Play every frame until it
// reports the banner done (0), then releases it.
class IMapBattleBanner {
public:
    virtual ~IMapBattleBanner() = default;
    // The two commanders and their troops, the battlefield, the side whose
    // commander is the player's (0 attacker, 1 defender, -1 none). 1 when the
    // banner is ready to play, 0 when it could not be built.
    virtual int32_t Setup(const MapBattleBannerSetup& setup) = 0;
    // result: -1 while the battle is undecided, else the winning side. 1 while
    // the banner still plays, 0 when it is done.
    virtual int32_t Play(int32_t result, int32_t troops0, int32_t extra0, int32_t troops1, int32_t extra1) = 0;
    // How the battle ended (0-6; the end sequence announces it), given before
    // the Play that reports the winner.
    virtual void SetEndReason(int32_t reason) = 0;
    virtual void Release() = 0;
    // True between a successful Setup and Release while the banner is on screen: the
    // battle then paces its ticks as a shown battle does.
    virtual bool Shown() const = 0;
    // The player hurries the banner (the window active with a mouse button or a key down).
    virtual bool FastForward() const = 0;
};
// Ready at once and done at once, so a battle takes the same path with or
// without a display.
class CHeadlessMapBattleBanner final : public IMapBattleBanner {
public:
    int32_t Setup(const MapBattleBannerSetup&) override { return 1; }
    int32_t Play(int32_t, int32_t, int32_t, int32_t, int32_t) override { return 0; }
    void SetEndReason(int32_t) override {}
    void Release() override {}
    bool Shown() const override { return false; }
    bool FastForward() const override { return false; }
};
class CRecordingMapBattleBanner final : public IMapBattleBanner {
public:
    std::vector<std::string> calls;
    MapBattleBannerSetup setup;
    std::vector<int32_t> results;  // the result of each Play
    // Each Play's troops: side 0, its additional troops, side 1, its additional troops.
    std::vector<std::array<int32_t, 4>> troops;
    int32_t endReason = -1;
    int32_t framesToPlay = 0;  // Play answers 1 this many times, then 0
    // What Shown and FastForward answer (fastForwardFrom: from that Play on, -1 never).
    bool shown = false;
    int32_t fastForwardFrom = -1;
    int32_t Setup(const MapBattleBannerSetup& s) override;
    int32_t Play(int32_t result, int32_t troops0, int32_t extra0, int32_t troops1, int32_t extra1) override;
    void SetEndReason(int32_t reason) override { endReason = reason; }
    void Release() override { calls.push_back("Release"); }
    bool Shown() const override { return shown; }
    bool FastForward() const override {
        return fastForwardFrom >= 0 && static_cast<int32_t>(results.size()) >= fastForwardFrom;
    }
};
IMapBattleBanner& GetMapBattleBanner();
IMapBattleBanner* SetMapBattleBanner(IMapBattleBanner* banner);
// A quick battle of the battle driver shows this banner (set up when it
// starts, played as its ticks run, released when it ends); the program
// installs it at start-up.
void InstallQuickBattleBanner();
