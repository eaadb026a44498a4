// A battle fought on the battle screen by a scripted person, and its headless twin.
#include "tests/app/ScriptedBattle.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "battle/core/BattlePresentation.h"
#include "battle/core/BattleState.h"
#include "battle/field/GroundGrid.h"
#include "battle/field/MapView.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/scene/BattleScene.h"
#include "battle/scene/ScenePresentation.h"
#include "battle/screen/BattleScreen.h"
#include "battle/screen/BattleScreenSession.h"
#include "battle/screen/ScreenPoints.h"
#include "battle/screen/UnitSelection.h"
#include "battle/screen/windows/BattleWindowSet.h"
#include "battle/screen/windows/MiniMapWindow.h"
#include "battle/screen/windows/MiniMapWindowRules.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitMovement.h"
#include "data/GameData.h"
#include "data/files/StateHash.h"
#include "frame/MainWindow.h"
#include "platform/Clock.h"
#include "platform/HeadlessVideo.h"
#include "platform/InputEvent.h"
#include "tests/rules/SaveBodyBytes.h"

namespace scriptedbattle {

using battle::BattleHarness;
using battle::CUnitFormation;
using battle::Vec2;

// ---- the orders' lines ----
namespace {

// Cuts the line at spaces, tabs and carriage returns, so a line with a Windows ending reads the
// same as one without. The words are views into the caller's text, which must outlive them. Runs
// of blanks give no empty words, and a blank line gives an empty list.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const std::size_t from = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > from) out.push_back(line.substr(from, i - from));
    }
    return out;
}

bool Number(std::string_view w, int32_t low, int32_t high, int32_t& out) {
    int32_t v = 0;
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    // The whole word has to be the number: for "12x" the parse stops at the x, so end falls short
    // and the word is refused. A value too large for 32 bits is refused through ec. out is written
    // only on success, so a refused word leaves the caller's value as it was.
    if (ec != std::errc{} || end != w.data() + w.size() || v < low || v > high) return false;
    out = v;
    return true;
}

constexpr int32_t kLastTarget = 43;  // units 0-31, headquarters 32-33, gates 34-37, forts 38-43
constexpr int32_t kLastCell = 255;
constexpr int32_t kLastTick = 1000000;

}  // namespace

// Turns one line into one or two orders. "battle order 5 attack 33 at 200" first loses its "at
// 200", then gives a Select of unit 5 that waits for tick 200 and an Attack on target 33 that
// follows it. The orders are gathered in made and appended to out only once the whole line has
// parsed, so a refused line adds nothing.
bool ParseBattleOrderLine(std::string_view line, std::vector<BattleOrder>& out, std::string& error) {
    std::vector<std::string_view> w = Words(line);
    int32_t at = 0;
    // A trailing "at N": the tick the order waits for.
    if (w.size() >= 2 && w[w.size() - 2] == "at") {
        if (!Number(w.back(), 0, kLastTick, at)) {
            error = "the tick after \"at\" is not a number of 0-1000000";
            return false;
        }
        // The tick's two words go before the verb is read, so the checks below on how many words
        // an order takes need not allow for them.
        w.resize(w.size() - 2);
    }
    if (w.empty() || w[0] != "battle") {
        error = "a battle order starts with \"battle\"";
        return false;
    }
    std::vector<BattleOrder> made;
    // Shared by "battle order U ..." and the plain "battle attack" and "battle move", so both
    // forms take the same words and ranges. The refusals use the comma operator: the error text is
    // assigned first, then false is returned.
    auto unitOrder = [&](std::span<const std::string_view> rest) -> bool {
        // attack T | move X Y
        if (rest.size() == 2 && rest[0] == "attack") {
            BattleOrder o{BattleOrder::Kind::Attack};
            if (!Number(rest[1], 0, kLastTarget, o.unit)) return error = "the target is not a number of 0-43", false;
            made.push_back(o);
            return true;
        }
        if (rest.size() == 3 && rest[0] == "move") {
            BattleOrder o{BattleOrder::Kind::Move};
            if (!Number(rest[1], 0, kLastCell, o.x) || !Number(rest[2], 0, kLastCell, o.y))
                return error = "the cell is not two numbers of 0-255", false;
            made.push_back(o);
            return true;
        }
        error = "an order is \"attack T\" or \"move X Y\"";
        return false;
    };
    const std::string_view verb = w.size() > 1 ? w[1] : std::string_view{};
    // The clamp to w.size() matters for a line of the single word "battle": the span then starts
    // at the end of the words with length 0, where a plain w.size() - 2 would wrap round to a huge
    // length.
    const std::span<const std::string_view> rest(w.data() + std::min<std::size_t>(2, w.size()),
                                                 w.size() - std::min<std::size_t>(2, w.size()));
    if (verb == "select") {
        BattleOrder o{BattleOrder::Kind::Select};
        if (rest.size() != 1 || !Number(rest[0], 0, 31, o.unit)) {
            error = "\"battle select\" takes one unit of 0-31";
            return false;
        }
        made.push_back(o);
    } else if (verb == "order") {
        BattleOrder o{BattleOrder::Kind::Select};
        if (rest.empty() || !Number(rest[0], 0, 31, o.unit)) {
            error = "\"battle order\" takes a unit of 0-31 first";
            return false;
        }
        made.push_back(o);
        if (!unitOrder(rest.subspan(1))) return false;
    } else if (verb == "attack" || verb == "move") {
        // Starts one word earlier than rest, because unitOrder expects the verb itself as its
        // first word. The verb matched, so there are at least two words here.
        if (!unitOrder(std::span<const std::string_view>(w.data() + 1, w.size() - 1))) return false;
    } else if (verb == "retreat" || verb == "end") {
        if (!rest.empty()) {
            error = "\"battle " + std::string(verb) + "\" takes nothing more";
            return false;
        }
        made.push_back({verb == "retreat" ? BattleOrder::Kind::Retreat : BattleOrder::Kind::End});
    } else {
        error = "unknown battle order \"" + std::string(verb) + "\"";
        return false;
    }
    // The tick belongs to the order's first step.
    made.front().atTick = at;
    out.insert(out.end(), made.begin(), made.end());
    return true;
}

// All or nothing: orders collect in all and reach out only when every line has parsed. Blank lines
// and lines starting with # are skipped but still counted, so the number in the error is the one
// an editor shows.
bool ParseBattleOrders(std::string_view text, std::vector<BattleOrder>& out, std::string& error) {
    std::vector<BattleOrder> all;
    int32_t number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // Moves on to what follows the line break. A last line without a break empties the text
        // and so ends the loop after it has been parsed.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++number;
        const std::vector<std::string_view> w = Words(line);
        if (w.empty() || w[0].front() == '#') continue;
        std::string why;
        if (!ParseBattleOrderLine(line, all, why)) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
    }
    out.insert(out.end(), all.begin(), all.end());
    return true;
}

// ---- what the battle's end leaves ----
namespace {

// The battle's end as the scene stands when it is released (the units still there).
void CatchEnd(BattleHarness& h, BattleEnd& end) {
    const battle::BattleState& s = h.Scene().state;
    end.seen = true;
    end.sceneHash = h.Scene().StateHash(false);
    end.result = s.result;
    end.winner = {s.winner[0], s.winner[1]};
    end.tickCount = s.tickCount;
    end.logs = h.Record();
    end.reserve = {s.reservePool[0], s.reservePool[1]};
    // Every slot gets a value, -1 for one not in use, so a unit that is gone can be told from one
    // that stands with 0 troops when two ends are compared.
    for (int32_t slot = 0; slot < 32; ++slot) {
        const CUnitFormation* u = h.Units().GetActiveUnit(slot);
        const bool used = u && u->InUse();
        end.startingTroops[static_cast<std::size_t>(slot)] = used ? u->startingTroops : -1;
        end.troops[static_cast<std::size_t>(slot)] = used ? u->troops : -1;
    }
}

// A presentation passed through, which catches the battle's end when the scene lets it go.
class EndCatcher final : public battle::IBattleScenePresentation {
public:
    EndCatcher(battle::IBattleScenePresentation& inner, std::function<void()> released)
        : inner_(inner), released_(std::move(released)) {}
    bool HasDisplay() const override { return inner_.HasDisplay(); }
    bool IsInputHeld() const override { return inner_.IsInputHeld(); }
    bool LoadBattleImages() override { return inner_.LoadBattleImages(); }
    bool PrepareBattleMap(int32_t zoom, bool quick) override { return inner_.PrepareBattleMap(zoom, quick); }
    bool CreateBattleWindows(const battle::BattleState& s) override { return inner_.CreateBattleWindows(s); }
    bool OpenSceneWindow() override { return inner_.OpenSceneWindow(); }
    bool FinishSceneSetup(const battle::BattleState& s, bool combos) override { return inner_.FinishSceneSetup(s, combos); }
    void ReleaseScene() override {
        // The callback runs before the inner presentation is told to release, because it reads the
        // scene and its units through the harness. An empty callback is allowed and skipped.
        if (released_) released_();
        inner_.ReleaseScene();
    }
    bool AttachUnit(int32_t unit, bool withWindow) override { return inner_.AttachUnit(unit, withWindow); }
    void DetachUnit(int32_t unit) override { inner_.DetachUnit(unit); }
    void SightingAlert(int32_t side, int32_t unit, Vec2 at) override { inner_.SightingAlert(side, unit, at); }
    void FrameBeforeClock(const battle::BattleState& s) override { inner_.FrameBeforeClock(s); }
    void FrameAfterClock(const battle::BattleState& s) override { inner_.FrameAfterClock(s); }
    void FollowTune(const battle::BattleState& s) override { inner_.FollowTune(s); }
    void UpdateWindows(const battle::BattleState& s) override { inner_.UpdateWindows(s); }
    void ShowPauseSprite(bool shown) override { inner_.ShowPauseSprite(shown); }
    void RefreshTotals() override { inner_.RefreshTotals(); }
    void ShowBattleWindows(bool shown) override { inner_.ShowBattleWindows(shown); }
    void DuelCue(int32_t cue, int32_t value) override { inner_.DuelCue(cue, value); }
    void UnitCue(int32_t kind, int32_t unit, int32_t a, int32_t b) override { inner_.UnitCue(kind, unit, a, b); }
    std::array<int32_t, 2> ScreenSize() const override { return inner_.ScreenSize(); }
    void PrepareBanner(const battle::BannerContent& c) override { inner_.PrepareBanner(c); }
    void PlaceBanner(int32_t slot, int32_t sprite, const battle::BannerPose& pose) override {
        inner_.PlaceBanner(slot, sprite, pose);
    }
    void RemoveBanner(int32_t slot) override { inner_.RemoveBanner(slot); }
    int32_t OpenFunctionMenu(battle::CBtlSceneManager& b) override { return inner_.OpenFunctionMenu(b); }

private:
    battle::IBattleScenePresentation& inner_;
    std::function<void()> released_;
};

// Where the player's side's rows of both logs are written next: it moves with every command
// posted for him (a frame never posts a whole ring's worth).
int64_t PlayerPosts(BattleHarness& h) {
    battle::UnitManager& u = h.Units();
    const int32_t row = battle::GetPlayerSide(h.Scene().state);
    // Packs the two write cursors into one number, for example 3 * kCommandRowSize + 5 for cursors
    // 3 and 5. Callers only ask whether it changed, so a cursor that wraps to the start of its
    // ring still counts as movement. The widening to 64 bits comes before the multiplication,
    // which keeps the product from overflowing.
    return int64_t{u.NormalLog().WriteCursor(row)} * kCommandRowSize + u.PauseLog().WriteCursor(row);
}

// The war runner and the screen factory are plain static functions with no user pointer, so they
// find their player here. Install sets it and Uninstall clears it, and Install refuses while
// another player holds it.
ScreenBattlePlayer* g_player = nullptr;

// The headquarters (32-33), gate (34-37) or fort (38-43) an attack's target number names.
IBtlFocusableObj* TargetObject(battle::CBtlObjManager& objects, int32_t number) {
    // Each range is shifted to its own array: 33 gives headquartersBySide[1], 36 gives gates[2]
    // and 40 gives forts[2]. Unit numbers 0-31 and anything past 43 give null, and callers also
    // have to expect a null entry from the arrays.
    if (number >= 32 && number < 34) return objects.headquartersBySide[static_cast<std::size_t>(number - 32)];
    if (number >= 34 && number < 38) return objects.gates[static_cast<std::size_t>(number - 34)];
    if (number >= 38 && number < 44) return objects.forts[static_cast<std::size_t>(number - 38)];
    return nullptr;
}

// ---- input through the headless backend's queue ----
platform::HeadlessWindow* Window() { return dynamic_cast<platform::HeadlessWindow*>(GetMainWindow()); }
// Does nothing when the main window is not a headless one, and the same holds for ClickAt. The
// event carries the present time, so it is due at once.
void MoveTo(VxPoint p) {
    if (platform::HeadlessWindow* w = Window()) {
        platform::Event e;
        e.type = platform::EventType::MouseMove, e.x = p.x, e.y = p.y;
        w->InjectEventAt(platform::NowMs(), e);
    }
}
// Queues a whole click: the pointer is moved to the point first, then the button goes down there,
// and the release is stamped 48 ms later. The button is therefore held across a stretch of time
// and does not go down and up at one instant.
void ClickAt(VxPoint p, platform::MouseButton button) {
    platform::HeadlessWindow* w = Window();
    if (!w) return;
    const uint32_t now = platform::NowMs();
    platform::Event e;
    e.x = p.x, e.y = p.y, e.button = button;
    e.type = platform::EventType::MouseMove;
    w->InjectEventAt(now, e);
    e.type = platform::EventType::MouseDown;
    w->InjectEventAt(now, e);
    e.type = platform::EventType::MouseUp;
    w->InjectEventAt(now + 48, e);
}

}  // namespace

// ---- the person's side of the war ----
class ScreenBattlePlayer::Scenes final : public battle::IBattleScenes {
public:
    explicit Scenes(battle::IBattleScenes& inner) : inner_(inner) {}
    // The inner council runs first, since the plans it writes into setup and the changes it makes
    // to the game are what is recorded. The twin holds no council of its own: it takes the answer,
    // both plans and this copy of the game from the record. Outside the kept war the call passes
    // through unrecorded.
    battle::CouncilAnswer RunCouncil(battle::CBtlSceneManager& scene, BattleSetup& setup, int32_t caller) override {
        const battle::CouncilAnswer a = inner_.RunCouncil(scene, setup, caller);
        if (g_player && g_player->inWar_) {
            WarRecord& r = g_player->record_;
            r.councilRan = true;
            r.council = a;
            r.councilPlans = {setup.secretPlan[0], setup.secretPlan[1]};
            r.gameAfterCouncil = SaveBodyBytes(scene.Services().db ? *scene.Services().db : GetGameData());
        }
        return a;
    }
    bool RunDeployment(battle::CBtlSceneManager& scene, BattleSetup& placed, const battle::BtlAlgoManager& ai) override {
        const bool ok = inner_.RunDeployment(scene, placed, ai);
        if (g_player && g_player->inWar_) {
            g_player->record_.deploymentRan = true;
            g_player->record_.deploymentOk = ok;
            // Copied after the inner deployment has returned, so it holds the placed set-up.
            // TwinScenes hands this copy back when the twin's battle asks for a deployment.
            g_player->record_.deployed = placed;
        }
        return ok;
    }

private:
    battle::IBattleScenes& inner_;
};

class ScreenBattlePlayer::Session final : public battle::IBattleScreenSession {
public:
    // Takes over the real session and puts the catcher in front of its presentation, so the
    // battle's release passes through Released on its way to the screen.
    Session(std::unique_ptr<battle::IBattleScreenSession> inner, BattleHarness& harness)
        : inner_(std::move(inner)), harness_(harness),
          catcher_(inner_->Presentation(), [this] { Released(); }) {}
    // Clears the player's pointers only if they still belong to this battle. From then on Screen()
    // gives null, and Act treats the battle as not standing.
    ~Session() override {
        if (g_player && g_player->harness_ == &harness_) {
            g_player->harness_ = nullptr;
            g_player->session_ = nullptr;
        }
    }
    battle::IBattleScenePresentation& Presentation() override { return catcher_; }
    battle::IBtlDirectionPresentation* DirectionPresentation() override { return inner_->DirectionPresentation(); }
    // Records the battle frame just run, before the inner step lets input act on it, and then
    // watches whether that step posted commands for the player's side. The twin records its own
    // frames at the same place, ahead of the orders it gives, so the two lists of states can be
    // compared.
    bool StepProgramFrame() override {
        const battle::BattleState& s = harness_.Scene().state;
        ScreenBattlePlayer* p = g_player;
        if (p) {
            ++p->frame_;
            // The time the first frame was measured from: a first frame at 5100 with a delta of
            // 100 gives 5000. The twin sets its clock to this value before its war begins.
            if (p->frame_ == 1) p->record_.tickBase = s.lastFrameTime - static_cast<uint32_t>(s.frameDelta);
            p->record_.frameTimes.push_back(s.lastFrameTime);
            p->record_.frameBusy.push_back(s.presentationBusy != 0);
            p->end_.frameStates.push_back({s.tickCount, harness_.Scene().StateHash(false)});
        }
        // Read right before and right after the inner step, so only commands posted inside it are
        // credited to the person; commands posted between two steps change neither comparison.
        const int64_t before = PlayerPosts(harness_);
        const bool going = inner_->StepProgramFrame();
        if (p && PlayerPosts(harness_) != before) {
            // The commands the person's input posted in this frame belong to his order under way.
            const bool underWay = p->next_ < p->orders_.size() && p->stage_ >= 2;
            // Stage 2 is reached when an order's click is sent, so a command at an earlier stage,
            // or after the last order, is counted as stray. For an order under way only the first
            // such frame is kept, counted from 1, because the twin gives the whole order at one
            // frame.
            if (!underWay) ++p->record_.strayCommands;
            else if (p->record_.landedAfter[p->next_] < 0) p->record_.landedAfter[p->next_] = p->frame_;
        }
        return going;
    }

private:
    void Released() {
        ScreenBattlePlayer* p = g_player;
        if (!p) return;
        CatchEnd(harness_, p->end_);
        // The last battle frame ran without a program frame after it.
        p->record_.frameTimes.push_back(harness_.Scene().state.lastFrameTime);
        // Kept in step with frameTimes: both lists gain one entry per frame, here and in
        // StepProgramFrame, and the twin walks them with one index.
        p->record_.frameBusy.push_back(harness_.Scene().state.presentationBusy != 0);
        p->end_.frames = static_cast<int32_t>(p->record_.frameTimes.size());
        // A person waiting for the battle's end has given his orders.
        if (p->next_ < p->orders_.size() && p->orders_[p->next_].kind == BattleOrder::Kind::End) p->Finish();
    }
    // The declaration order matters: catcher_ is built from inner_->Presentation(), and members
    // are built in the order they are declared, so inner_ has to stand before it.
    std::unique_ptr<battle::IBattleScreenSession> inner_;
    BattleHarness& harness_;
    EndCatcher catcher_;
};

ScreenBattlePlayer::ScreenBattlePlayer(std::vector<BattleOrder> orders) : orders_(std::move(orders)) {
    // One entry per order in each list, with -1 for "not yet". AfterFrame, Recorded and Give rely
    // on these sizes and on that mark.
    record_.landedAfter.assign(orders_.size(), -1);
    record_.givenAfter.assign(orders_.size(), -1);
    record_.clickedGround.assign(orders_.size(), {-1, -1});
}
ScreenBattlePlayer::~ScreenBattlePlayer() { Uninstall(); }

// Puts the player in front of the war runner, the screen factory and the battle scenes, keeping
// what was there so that calls can be passed on and Uninstall can put it back. It does nothing if
// this or another player is already installed.
void ScreenBattlePlayer::Install() {
    if (installed_ || g_player) return;
    g_player = this;
    installed_ = true;
    innerRunner_ = ::SetWarBattleRunner(&ScreenBattlePlayer::RunWar);
    innerScreens_ = battle::SetBattleScreenFactory(&ScreenBattlePlayer::MakeScreen);
    battle::IBattleScenes& current = battle::GetBattleScenes();
    // The wrapper is built around the scenes in force at this moment and only then put in their
    // place; the other way round it would forward to itself.
    scenes_ = std::make_unique<Scenes>(current);
    innerScenes_ = battle::SetBattleScenes(scenes_.get());
}

void ScreenBattlePlayer::Uninstall() {
    if (!installed_) return;
    ::SetWarBattleRunner(innerRunner_);
    battle::SetBattleScreenFactory(innerScreens_);
    battle::SetBattleScenes(innerScenes_);
    // Freed only after the former scenes are back in place, since until then the battle code holds
    // a pointer to this object.
    scenes_.reset();
    installed_ = false;
    if (g_player == this) g_player = nullptr;
}

// Only the first war after installing is recorded; later ones go straight to the inner runner.
// Without a player it falls back to battle::RunWarBattle, so a call through this function still
// fights a war.
int32_t ScreenBattlePlayer::RunWar(CGameData& db, BattleSetup& setup, std::span<const int32_t, 20> slots,
                                   const WarBattleArgs& args) {
    ScreenBattlePlayer* p = g_player;
    const ::WarBattleRunner inner = p && p->innerRunner_ ? p->innerRunner_ : &battle::RunWarBattle;
    if (!p || p->record_.taken) return inner(db, setup, slots, args);  // one battle is played and kept
    WarRecord& r = p->record_;
    r.taken = true;
    // The game, replay counter, set-up, slots and arguments are copied before the inner runner is
    // called. setup and db are references which the war changes, so copies taken afterwards would
    // not give the twin the same starting point.
    r.gameBefore = SaveBodyBytes(db);
    r.replayCounter = battle::BattleReplayCounter();
    r.setup = setup;
    std::copy(slots.begin(), slots.end(), r.slots.begin());
    r.args = args;
    // Opens the window in which Scenes records and MakeScreen takes a session under watch. It is
    // closed as soon as the war returns, so battles fought outside it leave the record alone.
    p->inWar_ = true;
    const int32_t won = inner(db, setup, slots, args);
    p->inWar_ = false;
    p->end_.won = won;
    p->end_.gameHash = StateHash(db);
    return won;
}

std::unique_ptr<battle::IBattleScreenSession> ScreenBattlePlayer::MakeScreen(CGameData& db, BattleHarness& harness) {
    ScreenBattlePlayer* p = g_player;
    const battle::BattleScreenFactory inner = p ? p->innerScreens_ : nullptr;
    std::unique_ptr<battle::IBattleScreenSession> made = inner ? inner(db, harness) : nullptr;
    // Only the kept war's battle is watched (not a practice battle, nor a later war).
    if (!made || !p || p->harness_ || !p->inWar_ || p->end_.seen) return made;
    p->harness_ = &harness;
    // Taken before made is moved into the wrapper below. If the session is of another type the
    // cast gives null, Screen() then gives null too, and Act sends no input.
    p->session_ = dynamic_cast<battle::screen::BattleScreenSession*>(made.get());
    p->frame_ = 0;
    return std::make_unique<Session>(std::move(made), harness);
}

battle::screen::CBattleScreen* ScreenBattlePlayer::Screen() const { return session_ ? &session_->Screen() : nullptr; }

// Keeps the first reason only. The message is built before next_ changes, because it names the
// order by next_, counted from 1. orders_ itself is untouched, so a reference to the current order
// held by the caller stays valid after the call.
void ScreenBattlePlayer::Fail(std::string why) {
    if (failure_.empty()) {
        std::ostringstream s;
        s << "order " << next_ + 1 << ": " << why;
        failure_ = s.str();
    }
    next_ = orders_.size();  // the person gives up his orders
}

// Closes the current order at the present frame and clears the three counters for the next one.
// The bound check covers a call made after next_ has already passed the last order.
void ScreenBattlePlayer::Finish() {
    if (next_ < record_.givenAfter.size()) record_.givenAfter[next_] = frame_;
    ++next_;
    stage_ = waited_ = tries_ = 0;
}

// True when a click at the point would reach the field: it lies on the display, the window set
// does not claim the pointer there, and neither the totals nor a shown mini map covers it. Without
// a screen no point is free.
bool ScreenBattlePlayer::FreeOfWindows(VxPoint p) const {
    battle::screen::CBattleScreen* screen = Screen();
    if (!screen) return false;
    const auto [w, h] = screen->ScreenSize();
    if (p.x < 0 || p.y < 0 || p.x >= w || p.y >= h) return false;
    if (battle::screen::BattleWindowSet* ws = screen->InstalledWindows()) {
        if (ws->HoldsPointer({p.x, p.y})) return false;
        // The totals and mini map windows by their whole rectangles. The unit focus window
        // is no obstacle: it lets the pointer through to the field (the screen's own rule),
        // so a unit it stands over is pointed at and clicked through it.
        if (const CView& totals = ws->Totals(); totals.IsShown() && totals.ContainsPoint(p)) return false;
        if (const CView* m = ws->MiniMapWindow(); m && m->IsShown() && m->ContainsPoint(p)) return false;
    }
    return true;
}

// Searches outwards from the unit's display point in square rings 2 apart, up to 48 away, and
// takes the first point where a click would pick this unit. out is written only on success. Act
// repeats the search on later calls while it fails, since units and map may move in between.
bool ScreenBattlePlayer::PointOnUnit(int32_t slot, VxPoint& out) const {
    battle::screen::CBattleScreen* screen = Screen();
    if (!screen || !harness_) return false;
    const battle::screen::IBattlePicker* picker = screen->Selection().Context().picker;
    const CUnitFormation* u = harness_->Units().GetActiveUnit(slot);
    if (!picker || !u || !u->InUse() || u->IsOut()) return false;
    const Vec2 at = picker->UnitPoint(*u);
    // The nearest point to the unit's own display point where it outranks every other unit.
    for (int32_t r = 0; r <= 48; r += 2)
        for (int32_t dy = -r; dy <= r; dy += 2)
            for (int32_t dx = -r; dx <= r; dx += 2) {
                // Keeps only the rim of the square, as its inside was tried with a smaller r. For
                // r = 2 the offsets -2, 0 and 2 make 9 points; the middle one is skipped and 8 are
                // tried.
                if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
                const Vec2 p{at.x + dx, at.y + dy};
                if (!FreeOfWindows({p.x, p.y})) continue;
                const int32_t key = picker->UnitHitKey(*u, p);
                if (key < 0) continue;
                bool best = true;
                for (int32_t other = 0; other < 32 && best; ++other) {
                    const CUnitFormation* o = harness_->Units().GetActiveUnit(other);
                    // An equal key counts against the unit as well, so the chosen point does not
                    // hang on how a tie between two units is settled.
                    if (o && o != u && o->InUse() && !o->IsOut() && picker->UnitHitKey(*o, p) >= key) best = false;
                }
                if (!best) continue;
                out = {p.x, p.y};
                return true;
            }
    return false;
}

// Explains a failed PointOnUnit for the failure message. It goes over the same 49 by 49 points but
// counts why each one on the unit was refused instead of stopping at the first good one.
std::string ScreenBattlePlayer::WhyNotOnUnit(int32_t slot) const {
    battle::screen::CBattleScreen* screen = Screen();
    if (!screen || !harness_) return "no battle screen";
    const battle::screen::IBattlePicker* picker = screen->Selection().Context().picker;
    const CUnitFormation* u = harness_->Units().GetActiveUnit(slot);
    if (!picker) return "no picker";
    if (!u || !u->InUse()) return "not in use";
    if (u->IsOut()) return "out";
    const Vec2 at = picker->UnitPoint(*u);
    int32_t hits = 0, windowed = 0, held = 0;
    std::array<int32_t, 32> outranked{};
    for (int32_t dy = -48; dy <= 48; dy += 2)
        for (int32_t dx = -48; dx <= 48; dx += 2) {
            const Vec2 p{at.x + dx, at.y + dy};
            const int32_t key = picker->UnitHitKey(*u, p);
            if (key < 0) continue;
            ++hits;
            if (!FreeOfWindows({p.x, p.y})) {
                ++windowed;
                // held is a part of windowed: points the window set itself claims, as against
                // those under the totals or mini map rectangles or off the display.
                if (battle::screen::BattleWindowSet* ws = screen->InstalledWindows(); ws && ws->HoldsPointer({p.x, p.y}))
                    ++held;
                continue;
            }
            for (int32_t other = 0; other < 32; ++other) {
                const CUnitFormation* o = harness_->Units().GetActiveUnit(other);
                if (o && o != u && o->InUse() && !o->IsOut() && picker->UnitHitKey(*o, p) >= key) {
                    // The loop stops at the first unit that outranks this one, so a point is
                    // counted for one rival only and the counts add up to points, not to pairs of
                    // units.
                    ++outranked[static_cast<std::size_t>(other)];
                    break;
                }
            }
        }
    std::string why = "order state " + std::to_string(u->OrderState()) + ", display point " + std::to_string(at.x) + "," +
                      std::to_string(at.y) + ", " + std::to_string(hits) + " points on it, " + std::to_string(windowed) +
                      " under windows or off the display (" + std::to_string(held) + " held by the windows)";
    for (int32_t other = 0; other < 32; ++other)
        if (outranked[static_cast<std::size_t>(other)])
            why += ", " + std::to_string(outranked[static_cast<std::size_t>(other)]) + " outranked by unit " + std::to_string(other);
    return why;
}

// The same ring search for a headquarters, gate or fort, starting from where its ground position
// falls on the display. The picker must name exactly this object at the point.
bool ScreenBattlePlayer::PointOnObject(int32_t number, VxPoint& out) const {
    battle::screen::CBattleScreen* screen = Screen();
    if (!screen || !harness_) return false;
    const battle::screen::IBattlePicker* picker = screen->Selection().Context().picker;
    IBtlFocusableObj* o = TargetObject(harness_->Objects(), number);
    if (!picker || !o) return false;
    Vec2 position;
    const Vec2 at = battle::screen::UnitPosToMapPoint(harness_->View(), &harness_->Grid(), o->GetPosition(position));
    for (int32_t r = 0; r <= 48; r += 2)
        for (int32_t dy = -r; dy <= r; dy += 2)
            for (int32_t dx = -r; dx <= r; dx += 2) {
                if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
                const Vec2 p{at.x + dx, at.y + dy};
                if (!FreeOfWindows({p.x, p.y}) || picker->ObjectAt(p) != o) continue;
                // A point that also lies on a unit is refused, because the hover check in Act
                // accepts an object only while no unit has the focus.
                bool clear = true;
                for (int32_t slot = 0; slot < 32 && clear; ++slot)
                    if (const CUnitFormation* u = harness_->Units().GetActiveUnit(slot); u && u->InUse() && picker->UnitHitKey(*u, p) >= 0)
                        clear = false;
                if (!clear) continue;
                out = {p.x, p.y};
                return true;
            }
    return false;
}

// Finds a display point that belongs to the cell and has nothing on it, since a click on a unit or
// object would not be a plain move. It goes by single pixels up to 16 from the cell's centre,
// finer than the searches for units and objects.
bool ScreenBattlePlayer::PointOnCell(int32_t x, int32_t y, VxPoint& out) const {
    battle::screen::CBattleScreen* screen = Screen();
    if (!screen || !harness_) return false;
    const battle::screen::IBattlePicker* picker = screen->Selection().Context().picker;
    battle::CBtlGroundGrid& grid = harness_->Grid();
    if (!picker || !grid.IsBuilt()) return false;
    const Vec2 centre = battle::CellCentre(grid.CellAt(x, y));
    const Vec2 at = battle::screen::UnitPosToMapPoint(harness_->View(), &grid, centre);
    for (int32_t r = 0; r <= 16; ++r)
        for (int32_t dy = -r; dy <= r; ++dy)
            for (int32_t dx = -r; dx <= r; ++dx) {
                if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
                const Vec2 p{at.x + dx, at.y + dy};
                if (!FreeOfWindows({p.x, p.y})) continue;
                // Each candidate is turned back into a ground position and must fall in the wanted
                // cell. A pixel a few steps from the centre may already belong to a neighbour, and
                // the order would then go to the wrong cell.
                const Vec2 back = battle::screen::ScreenToUnitPos(harness_->View(), p);
                if (battle::CBtlGroundGrid::AbsoluteCellOf(back.x) != x || battle::CBtlGroundGrid::AbsoluteCellOf(back.y) != y)
                    continue;
                if (picker->ObjectAt(p)) continue;
                bool clear = true;
                for (int32_t slot = 0; slot < 32 && clear; ++slot)
                    if (const CUnitFormation* o = harness_->Units().GetActiveUnit(slot); o && o->InUse() && picker->UnitHitKey(*o, p) >= 0)
                        clear = false;
                if (!clear) continue;
                out = {p.x, p.y};
                return true;
            }
    return false;
}

// Scrolls the map by resting the pointer on the display's edge nearest the wanted point. Returns
// true only when it moved the pointer; while the pointer already rests at the right edge it
// returns false and lets the map go on scrolling.
bool ScreenBattlePlayer::EdgeTowards(Vec2 at) {
    battle::screen::CBattleScreen* screen = Screen();
    if (!screen) return false;
    const auto [w, h] = screen->ScreenSize();
    // The point is brought a sixth of the display inside its edges.
    VxPoint edge{std::clamp(at.x, 0, w - 1), std::clamp(at.y, 0, h - 1)};
    // On a display of 1200 by 900 the margins are 200 and 150. A point at 1100,400 gives the edge
    // point 1199,400; one at 1100,50 gives the corner 1199,0, which asks for both directions; one
    // at 600,400 is far enough inside and needs no scrolling.
    if (at.y < h / 6) edge.y = 0;
    else if (at.y >= h - h / 6) edge.y = h - 1;
    if (at.x < w / 6) edge.x = 0;
    else if (at.x >= w - w / 6) edge.x = w - 1;
    if (edge.x != 0 && edge.y != 0 && edge.x != w - 1 && edge.y != h - 1) {
        // On the display: the pointer leaves the edge, and the map stays.
        if (edge_.x < 0) return false;
        // An edge_ of -1,-1 means the pointer is not resting on an edge. The pointer is sent to
        // the middle once, when it leaves an edge, and not on every call.
        edge_ = {-1, -1};
        MoveTo({w / 2, h / 2});
        return true;
    }
    if (edge.x == edge_.x && edge.y == edge_.y) return false;
    edge_ = edge;
    MoveTo(edge);
    return true;
}

// Takes the current order one small step further per call and returns true when it sent pointer
// input. Stage 0 looks for a point and moves there, stage 1 checks what the screen finds under the
// pointer, and stage 2 waits for the click to take effect. A miss in stage 1 or 2 goes back to
// stage 0, where the point is searched anew.
bool ScreenBattlePlayer::Act() {
    if (Done()) return false;
    const BattleOrder& o = orders_[next_];
    battle::screen::CBattleScreen* screen = Screen();
    if (o.kind == BattleOrder::Kind::End) {
        // The battle is over once its scene was let go.
        if (end_.seen) Finish();
        return false;
    }
    if (!screen || !harness_) {
        // Before the battle stands (or after it ended under an order not given).
        if (end_.seen) Fail("the battle ended before the order was given");
        return false;
    }
    battle::CBtlSceneManager& scene = harness_->Scene();
    const battle::BattleState& s = scene.state;
    // Limits counted in calls of Act, not in time: kSightWait for a target to come into view,
    // kWait for a click to take effect, kTries for wrong hovers or a hidden action button.
    constexpr int32_t kTries = 40, kWait = 60, kSightWait = 3000;
    if (stage_ == 0) {
        // Time spent here is not counted against any limit, so an order may wait for its tick, for
        // a pause to end or for blocked input for as long as that takes.
        if (scene.IsPlayerInputBlocked() || s.tickCount < o.atTick || s.paused) return false;
        switch (o.kind) {
        case BattleOrder::Kind::Attack:
            if (o.unit >= 32) {
                if (!PointOnObject(o.unit, point_)) {
                    if (++waited_ > kSightWait) Fail("target " + std::to_string(o.unit) + " did not come to be picked on the display");
                    IBtlFocusableObj* t = TargetObject(harness_->Objects(), o.unit);
                    Vec2 position;
                    return t && EdgeTowards(battle::screen::UnitPosToMapPoint(harness_->View(), &harness_->Grid(), t->GetPosition(position)));
                }
                break;
            }
            // An attack on unit 0-31 needs the same thing as a selection, a point where that unit
            // can be picked, and so shares the search below. Stage 1 later tells the two apart
            // when it chooses the button.
            [[fallthrough]];
        case BattleOrder::Kind::Select:
            if (!PointOnUnit(o.unit, point_)) {
                // Not to be picked yet: out of sight, behind another, or off the display, where
                // the pointer at the display's edge scrolls the map towards it.
                if (++waited_ > kSightWait)
                    Fail("unit " + std::to_string(o.unit) + " did not come to be picked on the display (" + WhyNotOnUnit(o.unit) + ")");
                const CUnitFormation* u = harness_->Units().GetActiveUnit(o.unit);
                const battle::screen::IBattlePicker* picker = screen->Selection().Context().picker;
                return u && u->InUse() && picker && EdgeTowards(picker->UnitPoint(*u));
            }
            break;
        case BattleOrder::Kind::Move:
            if (!PointOnCell(o.x, o.y, point_)) {
                if (++waited_ > kSightWait) Fail("cell " + std::to_string(o.x) + "," + std::to_string(o.y) + " did not come free on the display");
                battle::CBtlGroundGrid& grid = harness_->Grid();
                return grid.IsBuilt() && EdgeTowards(battle::screen::UnitPosToMapPoint(
                                             harness_->View(), &grid, battle::CellCentre(grid.CellAt(o.x, o.y))));
            }
            break;
        // Withdrawing goes through the mini map window's action button, so there is no field point
        // to search and no hover to check. The click is sent at once and stage 1 is skipped; the
        // order counts as given when StepProgramFrame sees its command posted.
        case BattleOrder::Kind::Retreat: {
            battle::screen::BattleWindowSet* ws = screen->InstalledWindows();
            battle::screen::CBtlMiniMapWindow* m = ws ? ws->MiniMapWindow() : nullptr;
            CView* b = m ? m->ButtonAt(battle::screen::kMiniAction) : nullptr;
            if (!b || !b->IsShown()) {
                if (++tries_ > kTries) Fail("the mini map window's action button is not shown");
                return false;
            }
            const VxRect r = b->GetAbsoluteRect();
            point_ = {r.x + r.w / 2, r.y + r.h / 2};
            MoveTo(point_);
            stage_ = 2;
            waited_ = 0;
            ClickAt(point_, platform::MouseButton::Left);
            return true;
        }
        case BattleOrder::Kind::End: break;
        }
        MoveTo(point_);
        // The pointer now rests on the target and no longer on an edge, so a later call of
        // EdgeTowards has to move it again even towards the same edge.
        edge_ = {-1, -1};
        stage_ = 1;
        waited_ = 0;
        return true;
    }
    if (stage_ == 1) {
        // The pointer rested: the screen's own hover names what lies under it.
        const CUnitFormation* f = harness_->Units().focusUnit;
        const IBtlFocusableObj* under = screen->Selection().ObjectUnderPointer({point_.x, point_.y});
        const bool onObject = o.kind == BattleOrder::Kind::Attack && o.unit >= 32;
        // A move needs bare ground, with neither a unit in focus nor an object under the pointer.
        // An attack on a building needs that very object and no unit in focus. A selection or an
        // attack on a unit needs the focus on that unit.
        const bool right = o.kind == BattleOrder::Kind::Move ? f == nullptr && !under
                           : onObject                        ? f == nullptr && under && under == TargetObject(harness_->Objects(), o.unit)
                                                             : f && f->unitIndex == o.unit;
        if (!right) {
            // The first two wrong looks only wait, giving the screen time to take in the pointer's
            // move. The third goes back to stage 0 for a fresh point, as the unit or the map may
            // have moved since the last one was chosen.
            if (++waited_ < 3) return false;
            stage_ = 0;
            if (++tries_ > kTries) Fail("the pointer on the display did not rest on what the order names");
            return false;
        }
        // Selections use the left button and orders the right one, except that a nonzero
        // dragScroll puts orders on the left button too.
        const bool left = o.kind == BattleOrder::Kind::Select || s.dragScroll != 0;
        ClickAt(point_, left ? platform::MouseButton::Left : platform::MouseButton::Right);
        stage_ = 2;
        waited_ = 0;
        return true;
    }
    // stage 2: the click was sent; the order stands once the screen shows it or its commands left.
    bool given = record_.landedAfter[next_] >= 0;
    // A selection need not post a command, so it is judged by its result in place of landedAfter:
    // the unit is flagged as selected and the mask holds its bit alone. For unit 5 the mask has to
    // be 1 << 5, or 32; a second selected unit would fail the test.
    if (o.kind == BattleOrder::Kind::Select) {
        const CUnitFormation* u = harness_->Units().GetActiveUnit(o.unit);
        given = u && (u->displayFlags & battle::kDisplaySelected) && screen->Selection().SelectedMask() == (1u << (o.unit & 31));
    }
    if (given) {
        // The ground point the screen took the move's click for.
        if (o.kind == BattleOrder::Kind::Move && next_ < record_.clickedGround.size())
            record_.clickedGround[next_] = {screen->Selection().clickPoint.x, screen->Selection().clickPoint.y};
        Finish();
        return false;
    }
    if (++waited_ > kWait) {
        // No effect within kWait calls: the search starts over and the click is sent again from a
        // fresh point. tries_ is shared with the earlier stages and cleared only by Finish.
        stage_ = 0;
        waited_ = 0;
        if (++tries_ > 4) Fail("the click gave no order");
    }
    return false;
}

// ---- the twin ----
namespace {

// Names one unit under any point: the order's unit for the selection's own functions.
class NamedPicker final : public battle::screen::IBattlePicker {
public:
    // Answers by the picker's own convention, where a negative key means the point is not on the
    // unit. The point is ignored: the named unit is hit everywhere and the others nowhere, and
    // with unit null nothing is hit.
    int32_t UnitHitKey(const CUnitFormation& u, Vec2) const override { return &u == unit ? 1 : -1; }
    bool UnitInBox(const CUnitFormation&, const battle::screen::Rect&) const override { return false; }
    Vec2 UnitPoint(const CUnitFormation&) const override { return {}; }
    IBtlFocusableObj* ObjectAt(Vec2) const override { return object; }
    void ObjectsInBox(const battle::screen::Rect&, std::vector<IBtlFocusableObj*>&) const override {}
    const CUnitFormation* unit = nullptr;
    IBtlFocusableObj* object = nullptr;
};

struct Twin;
Twin* g_twin = nullptr;

class TwinScenes final : public battle::IBattleScenes {
public:
    explicit TwinScenes(const WarRecord& r) : r_(r) {}
    // Holds no council but hands back what the shown war's council decided, so the twin's battle
    // starts from the same two plans and the same answer.
    battle::CouncilAnswer RunCouncil(battle::CBtlSceneManager& scene, BattleSetup& setup, int32_t) override {
        for (int side = 0; side < 2; ++side) setup.secretPlan[side] = r_.councilPlans[static_cast<std::size_t>(side)];
        // What the person's council changed in the game (the advice it gave once a game).
        if (!r_.gameAfterCouncil.empty() && scene.Services().db) RestoreSaveBody(*scene.Services().db, r_.gameAfterCouncil);
        return r_.council;
    }
    bool RunDeployment(battle::CBtlSceneManager&, BattleSetup& placed, const battle::BtlAlgoManager&) override {
        // The set-up is replaced only by a deployment that ran and succeeded; otherwise it stays
        // as the war passed it in.
        if (r_.deploymentRan && r_.deploymentOk) placed = r_.deployed;
        return r_.deploymentOk;
    }

private:
    const WarRecord& r_;
};

bool AnswerYes(void*, int32_t) { return true; }

// The frame after which the twin gives an order: where its commands left, else where the
// person saw it given (a selection that changed nothing posts nothing).
int32_t AfterFrame(const WarRecord& r, std::size_t order) {
    // Read without a bound check, since Recorded has already compared both lists' sizes with the
    // orders. An order that was neither landed nor given yields -1, which matches no frame because
    // frames count from 1.
    if (r.landedAfter[order] >= 0) return r.landedAfter[order];
    return order < r.givenAfter.size() ? r.givenAfter[order] : -1;
}

// Holds references to the record and the orders, so both must outlive the war played from them.
// PlayTwin keeps the one instance on its stack for the length of that war.
struct Twin {
    const WarRecord& record;
    const std::vector<BattleOrder>& orders;
    BattleEnd end;
    std::string failure;
};

class TwinSession final : public battle::IBattleScreenSession {
public:
    // Runs the battle without a display, behind the same EndCatcher as the shown one, so both ends
    // are read at the same moment, just before the scene is released.
    explicit TwinSession(BattleHarness& h) : h_(h), catcher_(headless_, [this] { CatchEnd(h_, g_twin->end); }) {}
    battle::IBattleScenePresentation& Presentation() override { return catcher_; }
    // Decides which recorded frame the twin's frame corresponds to, gives the orders due after it,
    // and sets the virtual clock forward to the next recorded frame. The twin's frames thus come
    // at the shown battle's intervals, though presentation steps may last a different number of
    // frames.
    bool StepProgramFrame() override {
        Twin& t = *g_twin;
        ++frame_;
        t.end.frames = frame_;
        t.end.frameStates.push_back({h_.Scene().state.tickCount, h_.Scene().StateHash(false)});
        // The shown battle's frame this frame stands for. While a presentation step holds
        // the battle, no rule runs: a step shown longer or shorter than here is passed over.
        const std::vector<uint32_t>& times = t.record.frameTimes;
        const std::vector<bool>& busy = t.record.frameBusy;
        const std::size_t n = std::min(times.size(), busy.size());
        const bool held = h_.Scene().state.presentationBusy != 0;
        constexpr uint32_t kFrameMs = 100;
        // The record is used up but the twin's battle still runs, so the two have parted. The
        // failure is noted once and the battle goes on in steps of 100 ms so that it can still
        // end, for at most 20000 frames beyond the record: with 500 recorded frames, false is
        // returned from frame 20501 on.
        if (matched_ >= n) {
            if (t.failure.empty()) t.failure = "the twin's battle ran past the shown battle's frames";
            platform::SetVirtualClock(platform::NowMs() + kFrameMs);
            return frame_ <= static_cast<int32_t>(n) + 20000;
        }
        // The twin is still held by a presentation step which the shown battle has already left.
        // It gets time to finish the step, and no recorded frame is used up.
        if (held && !busy[matched_]) {
            platform::SetVirtualClock(platform::NowMs() + kFrameMs);
            return true;
        }
        // The opposite case: the twin is free while the recorded frame was held. With busy flags
        // 0,1,1,0 and matched_ at 1, matched_ moves on to 3, the first free frame. The bound keeps
        // it on the last entry at the most.
        if (!held)
            while (matched_ + 1 < n && busy[matched_]) ++matched_;
        // Recorded frames count from 1 and matched_ from 0, hence the added one. given_ makes sure
        // that an order is not given a second time.
        for (std::size_t i = 0; i < t.orders.size(); ++i)
            if (!given_[i] && AfterFrame(t.record, i) == static_cast<int32_t>(matched_) + 1) {
                given_[i] = true;
                Give(t.orders[i], i);
            }
        // The gap to the next recorded frame becomes this step's length: times of 1500 and 1620
        // move the clock by 120 ms, so the next frame sees the delta the shown one saw. After the
        // last recorded time there is no gap to read, and 100 ms is used.
        const uint32_t step = matched_ + 1 < n ? times[matched_ + 1] - times[matched_] : kFrameMs;
        ++matched_;
        platform::SetVirtualClock(platform::NowMs() + step);
        return true;
    }

private:
    battle::screen::SelectionContext Context() {
        battle::screen::SelectionContext c;
        c.scene = &h_.Scene();
        c.units = &h_.Units();
        c.objects = &h_.Objects();
        c.grid = &h_.Grid();
        c.view = &h_.View();
        c.picker = &picker_;
        c.db = h_.Scene().Services().db;
        // There is no real display here; the huge size only keeps the made-up pointer position
        // used by Give well inside it.
        c.displayW = 1 << 20, c.displayH = 1 << 20;
        return c;
    }
    // The order through the battle's own order functions: the selection's, and the
    // withdrawal as the mini map window posts it.
    void Give(const BattleOrder& o, std::size_t index) {
        selection_.SetContext(Context());
        battle::UnitManager& units = h_.Units();
        const battle::BattleState& s = h_.Scene().state;
        const int32_t side = battle::GetPlayerSide(s);
        const Vec2 anywhere{1, 1};
        // Cleared for each order, so that a target named by an earlier attack or selection cannot
        // be found under the pointer again.
        picker_.unit = nullptr;
        picker_.object = nullptr;
        switch (o.kind) {
        case BattleOrder::Kind::Select:
            // The picker now finds this unit at whatever point is asked, so the focus update and
            // the click take the selection's usual path without any display coordinates.
            picker_.unit = units.GetActiveUnit(o.unit);
            selection_.UpdateFocus(anywhere);
            selection_.OnClick(anywhere);
            break;
        case BattleOrder::Kind::Attack:
            picker_.unit = o.unit < 32 ? units.GetActiveUnit(o.unit) : nullptr;
            picker_.object = o.unit < 32 ? nullptr : TargetObject(h_.Objects(), o.unit);
            selection_.UpdateFocus(anywhere);
            selection_.OrderSelectedUnits(side, anywhere, false);
            break;
        case BattleOrder::Kind::Move: {
            // Leaves nothing in focus, the same condition the shown move had to meet before its
            // click was sent.
            selection_.ClearFocus();
            // Where the shown click landed in the named cell, else the middle of that cell.
            const std::vector<std::pair<int32_t, int32_t>>& ground = g_twin->record.clickedGround;
            // The recorded point is used only if both its coordinates fall in the cell the order
            // names. The mark -1,-1 of a move without a recorded click fails the first test, and
            // the cell's centre is used instead.
            const bool clicked = index < ground.size() && ground[index].first >= 0 &&
                                 battle::CBtlGroundGrid::AbsoluteCellOf(ground[index].first) == o.x &&
                                 battle::CBtlGroundGrid::AbsoluteCellOf(ground[index].second) == o.y;
            const Vec2 to = clicked ? Vec2{ground[index].first, ground[index].second}
                                    : battle::CellCentre(h_.Grid().CellAt(o.x, o.y));
            selection_.OrderSelectedUnitsTo(side, to, false);
            break;
        }
        case BattleOrder::Kind::Retreat:
            // The withdrawal question is answered with yes for this one call, as no person is
            // there to be asked, and the answer is taken away again right after it.
            units.SetWithdrawQuestion(&AnswerYes, nullptr);
            units.PostWithdrawal(s.firstRulerSlot, side, true, battle::InputCommandFrame(s));
            units.SetWithdrawQuestion(nullptr, nullptr);
            break;
        case BattleOrder::Kind::End: break;
        }
        selection_.ClearFocus();
    }

    BattleHarness& h_;
    // Has to be declared before catcher_, which is built around it.
    battle::HeadlessScenePresentation headless_;
    EndCatcher catcher_;
    NamedPicker picker_;
    battle::screen::UnitSelection selection_{battle::screen::SelectionContext{}};
    int32_t frame_ = 0;
    std::size_t matched_ = 0;  // the shown battle's frame (0-based) the last frame stood for
    // Sized from g_twin when the session is built, so PlayTwin sets g_twin before it starts the
    // war.
    std::vector<bool> given_ = std::vector<bool>(g_twin ? g_twin->orders.size() : 0, false);
};

std::unique_ptr<battle::IBattleScreenSession> MakeTwinSession(CGameData&, BattleHarness& h) {
    return std::make_unique<TwinSession>(h);
}

}  // namespace

namespace {

// The twin's war from the set-up given, over the game as it stands.
BattleEnd PlayTwin(CGameData& db, BattleSetup& setup, std::span<const int32_t, 20> slots, const WarBattleArgs& args,
                   const WarRecord& record, const std::vector<BattleOrder>& orders, std::string& failure) {
    // Lives on this stack frame while g_twin points to it, so g_twin is cleared again before the
    // function returns.
    Twin twin{record, orders, {}, {}};
    g_twin = &twin;
    TwinScenes scenes(record);
    const battle::BattleScreenFactory screens = battle::SetBattleScreenFactory(&MakeTwinSession);
    battle::IBattleScenes* before = battle::SetBattleScenes(&scenes);
    const uint32_t now = platform::NowMs();
    platform::SetVirtualClock(record.tickBase);
    // The battle's clock starts when the set-up is done (the loading view goes): the first
    // frame then comes at the shown battle's first frame's time.
    static const WarRecord* s_record = nullptr;
    // The hook below is a plain function without captures and can reach the record only through a
    // static variable. It is set for this one war and cleared afterwards, so that no pointer to
    // the caller's record is kept.
    s_record = &record;
    // Static so that the hooks stay valid for as long as the battle code holds their address. The
    // third one moves the clock from tickBase to the first recorded frame's time, which gives the
    // twin's first frame the shown one's delta however long loading took.
    static const battle::BattleLoadingHooks hooks{nullptr, nullptr, [] {
                                                      if (s_record && !s_record->frameTimes.empty())
                                                          platform::SetVirtualClock(s_record->frameTimes.front());
                                                  }};
    const battle::BattleLoadingHooks* loading = battle::SetBattleLoadingHooks(&hooks);
    twin.end.won = battle::RunWarBattle(db, setup, slots, args);
    battle::SetBattleLoadingHooks(loading);
    s_record = nullptr;
    twin.end.gameHash = StateHash(db);
    // The war ran on recorded times, which may lie before the time the program had reached. The
    // later of the two is taken, so the clock does not end up earlier than it stood before the
    // twin's war.
    platform::SetVirtualClock(std::max(now, platform::NowMs()));
    battle::SetBattleScenes(before);
    battle::SetBattleScreenFactory(screens);
    g_twin = nullptr;
    // A reason the caller already found, such as a different starting game, is the earlier cause
    // and is kept over the twin's own.
    if (failure.empty()) failure = twin.failure;
    return twin.end;
}

bool Recorded(const WarRecord& record, const std::vector<BattleOrder>& orders, std::string& failure) {
    // Besides showing that a war was recorded, the equal sizes let the twin index both lists by
    // order number without checking each time.
    if (record.taken && record.landedAfter.size() == orders.size() && record.givenAfter.size() == orders.size()) return true;
    failure = "no shown war was recorded for these orders";
    return false;
}

HeadlessTwinPlayer* g_headless = nullptr;

}  // namespace

// Replays the recorded war from its own beginning: db is overwritten with the game as it stood
// before the war and holds the twin's outcome afterwards. If there is no fitting record or the
// game cannot be restored, failure says why and an empty end is returned.
BattleEnd RunHeadlessTwin(CGameData& db, const WarRecord& record, const std::vector<BattleOrder>& orders,
                          std::string& failure) {
    failure.clear();
    if (!Recorded(record, orders, failure)) return {};
    if (!RestoreSaveBody(db, record.gameBefore)) {
        failure = "the game before the war could not be put back";
        return {};
    }
    battle::BattleReplayCounter() = record.replayCounter;
    // A copy, because the war changes its set-up while the record has to stay as it was for
    // further replays and comparisons.
    BattleSetup setup = record.setup;
    return PlayTwin(db, setup, record.slots, record.args, record, orders, failure);
}

HeadlessTwinPlayer::HeadlessTwinPlayer(const WarRecord& record, std::vector<BattleOrder> orders)
    : record_(record), orders_(std::move(orders)) {}
HeadlessTwinPlayer::~HeadlessTwinPlayer() { Uninstall(); }

// Only the war runner is replaced here. The twin's screen factory and scenes are put in place by
// PlayTwin for the length of the one war it plays.
void HeadlessTwinPlayer::Install() {
    if (installed_ || g_headless) return;
    g_headless = this;
    installed_ = true;
    innerRunner_ = ::SetWarBattleRunner(&HeadlessTwinPlayer::RunWar);
}

void HeadlessTwinPlayer::Uninstall() {
    if (!installed_) return;
    ::SetWarBattleRunner(innerRunner_);
    installed_ = false;
    if (g_headless == this) g_headless = nullptr;
}

// Plays the first war that comes as the twin and passes later ones on to the inner runner. Unlike
// RunHeadlessTwin it does not restore the game; the run must have reached the same state by
// itself, and the checks below test that.
int32_t HeadlessTwinPlayer::RunWar(CGameData& db, BattleSetup& setup, std::span<const int32_t, 20> slots,
                                   const WarBattleArgs& args) {
    HeadlessTwinPlayer* p = g_headless;
    const ::WarBattleRunner inner = p && p->innerRunner_ ? p->innerRunner_ : &battle::RunWarBattle;
    if (!p || p->played_) return inner(db, setup, slots, args);
    p->played_ = true;
    std::string& why = p->failure_;
    // Without a fitting record there is nothing to follow. The reason is left in failure_ and the
    // war is fought by the inner runner as usual.
    if (!Recorded(p->record_, p->orders_, why)) return inner(db, setup, slots, args);
    // The war must begin where the shown one began: the same game, armies and arguments.
    if (const std::vector<uint8_t> now = SaveBodyBytes(db); now != p->record_.gameBefore)
        why = "the game before the war differs from the shown run's at byte " +
              std::to_string(FirstDifferentByte(now, p->record_.gameBefore));
    else if (!std::equal(slots.begin(), slots.end(), p->record_.slots.begin()) ||
             args.firstRulerSlot != p->record_.args.firstRulerSlot || args.lastRulerSlot != p->record_.args.lastRulerSlot ||
             args.quick != p->record_.args.quick || args.playerSide != p->record_.args.playerSide ||
             args.foreignAttacker != p->record_.args.foreignAttacker)
        why = "the war's armies or arguments differ from the shown run's";
    else if (battle::BattleReplayCounter() != p->record_.replayCounter)
        why = "the battle replay counter differs from the shown run's";
    // The twin is played even if the start differed, so the caller gets a war's answer and an end
    // to compare. PlayTwin leaves the reason found above in place.
    p->end_ = PlayTwin(db, setup, slots, args, p->record_, p->orders_, why);
    return p->end_.won;
}

// Returns the first difference found, or an empty string when the ends agree. The checks go from
// the most telling to the least: a single differing command says where the battles parted, while a
// differing hash says only that they did.
std::string CompareBattleEnds(const BattleEnd& a, const BattleEnd& b) {
    std::ostringstream s;
    if (!a.seen || !b.seen) {
        s << "a battle did not end (shown " << a.seen << ", twin " << b.seen << ")";
        return s.str();
    }
    for (int l = 0; l < 2; ++l)
        for (int row = 0; row < 2; ++row) {
            const auto& x = a.logs.logs[static_cast<std::size_t>(l)][static_cast<std::size_t>(row)];
            const auto& y = b.logs.logs[static_cast<std::size_t>(l)][static_cast<std::size_t>(row)];
            // Runs to the longer log's end, so a command that only one battle has is also a
            // difference and is printed as "none" on the other side.
            for (std::size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
                const bool same = i < x.size() && i < y.size() && x[i].kind == y[i].kind && x[i].frame == y[i].frame &&
                                  std::equal(std::begin(x[i].args), std::end(x[i].args), std::begin(y[i].args));
                if (same) continue;
                s << "log " << l << " row " << row << " command " << i << ": shown ";
                if (i < x.size()) s << "kind " << x[i].kind << " frame " << x[i].frame << " args " << x[i].args[0] << ","
                                    << x[i].args[1] << "," << x[i].args[2];
                else s << "none";
                s << ", twin ";
                if (i < y.size()) s << "kind " << y[i].kind << " frame " << y[i].frame << " args " << y[i].args[0] << ","
                                    << y[i].args[1] << "," << y[i].args[2];
                else s << "none";
                return s.str();
            }
        }
    // The battles' course: each state the battle went through, once (a presentation step
    // holds a state for as many frames as it is shown).
    const auto course = [](const BattleEnd& e) {
        // Only neighbouring repeats are dropped: the states 10/A, 10/A, 11/B become 10/A, 11/B. A
        // step shown for 30 frames in one battle and 5 in the other therefore gives the same
        // course.
        std::vector<std::pair<int32_t, uint64_t>> c;
        for (const auto& f : e.frameStates)
            if (c.empty() || c.back() != f) c.push_back(f);
        return c;
    };
    const auto ca = course(a), cb = course(b);
    // Compares the stretch both battles have, so the first differing state is named with its
    // ticks. A difference in length alone is reported afterwards.
    for (std::size_t k = 0; k < std::min(ca.size(), cb.size()); ++k)
        if (ca[k] != cb[k])
            return s << "the battles part at their state " << k + 1 << " (ticks: shown " << ca[k].first << ", twin "
                     << cb[k].first << ")",
                   s.str();
    // The comma operator builds the message in the stream first and then returns it as the string;
    // the returns below work the same way.
    if (ca.size() != cb.size()) return s << "states: shown " << ca.size() << ", twin " << cb.size(), s.str();
    if (a.tickCount != b.tickCount) return s << "ticks: shown " << a.tickCount << ", twin " << b.tickCount, s.str();
    if (a.result != b.result || a.winner != b.winner)
        return s << "result: shown " << a.result << ", twin " << b.result, s.str();
    if (a.startingTroops != b.startingTroops || a.troops != b.troops)
        return s << "the units' troops differ", s.str();
    if (a.sceneHash != b.sceneHash) return s << "the battles' state hashes differ", s.str();
    if (a.won != b.won) return s << "the war's answer differs", s.str();
    if (a.gameHash != b.gameHash) return s << "the games' state hashes after the war differ", s.str();
    // The frame counts are deliberately left out of the comparison: presentation steps may last
    // longer in one battle than in the other, so equal battles can differ in them.
    return {};
}

}  // namespace scriptedbattle
