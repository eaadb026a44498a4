// A person's script played twice from the title over the sample data with game salt 7,
// each game in a child process of its own, side by side:
//  - on the screens: every action a click at the control's own rectangle (the end-turn
//    button and yes to its question; the city on the force map, the facility's plate and
//    its posting button, the officer's line in the posting strip, its close button and the
//    map button; the system window's save and load and their slot buttons), the waits on
//    the virtual clock;
//  - by the rules: the same decisions given to the functions the screens call when the
//    player accepts (the posting choice, the save into the slot, the load of its file and
//    the loaded game's restart, the end of turn written into the turn's request block),
//    with no screen clicked (the take-over, the talent choices and the battle question by
//    the take-over's rule, the talent rules' choice calls and the question's yes).
// The program's own waits (messages, questions, event scenes) are answered alike in both.
// A later game: the campaign runner's computer game of fifty months, saved in a child
// process while both games start, loaded at their first turn and a force taken over.
// After each action the month and the state hash are noted; the two games must agree at
// every note, the first disagreement named by its action's line and its month.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <type_traits>
#include <typeinfo>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/files/StateHash.h"
#include "data/records/House.h"
#include "frame/FrameStep.h"
#include "frame/Game.h"
#include "frame/GameFlow.h"
#include "frame/MainWindow.h"
#include "frame/MessagePump.h"
#include "frame/Startup.h"
#include "graphics/display/DisplayManager.h"
#include "platform/Clock.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerLists.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "startup/SaveSlots.h"
#include "startup/flow/NewGame.h"
#include "startup/screens/LoadDialog.h"
#include "startup/screens/SaveCommentDialog.h"
#include "startup/screens/SaveDialog.h"
#include "startup/screens/StartupTitle.h"
#include "strategy/CityView.h"
#include "strategy/screen/ForceMap.h"
#include "strategy/screen/MainScreenBase.h"
#include "strategy/screen/MainScreenHandlers.h"
#include "strategy/screen/SystemWindow.h"
#include "strategy/screen/city/CityFacilityWindows.h"
#include "strategy/screen/city/CityView.h"
#include "strategy/screen/city/FacilityCommands.h"
#include "strategy/screen/city/KensetsuWin.h"
#include "strategy/commands/personnel/StipendRaise.h"
#include "strategy/dialogs/ordinance/KazouCmdDialog.h"
#include "strategy/commands/DiplomacyOrders.h"
#include "strategy/commands/sortie/SortieLaunch.h"
#include "strategy/commands/sortie/SortieNumbers.h"
#include "strategy/dialogs/war/SortieDialog.h"
#include "rules/core/RuleRequest.h"
#include "rules/military/SortieChecks.h"
#include "strategy/dialogs/orders/EnvoyDialogs.h"
#include "strategy/dialogs/negotiation/ForceNegotiationDialog.h"
#include "strategy/diplomacy/NegotiationPlayerUi.h"
#include "strategy/diplomacy/AdvisorExplanations.h"
#include "data/records/Person.h"
#include "data/records/Force.h"
#include "strategy/turn/GameLoad.h"
#include "strategy/turn/PlayerTurn.h"
#include "tests/app/FrameGaps.h"
#include "tests/app/NewGameSteps.h"
#include "tests/app/PlayerScript.h"
#include "tests/app/ProgramFolders.h"
#include "tests/app/ScriptedPerson.h"
#include "tests/app/ScriptedBattle.h"
#include "tests/rules/SaveBodyBytes.h"
#include "data/Field.h"
#include <span>
#include "battle/screen/council/CouncilScene.h"
#include "battle/screen/afterbattle/AfterBattleDialog.h"
#include "battle/scene/BattleHarness.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "tests/app/ViewPoint.h"
#include "frame/system/SystemRecord.h"
#include "data/files/SaveDataFile.h"
#include "strategy/talent/TalentCommon.h"
#include "strategy/talent/TalentDiscovery.h"
#include "strategy/talent/TalentUi.h"
#include "strategy/talent/screens/BattekiPersonEditDialog.h"
#include "strategy/talent/screens/SelectHouseDialog.h"
#include "strategy/talent/screens/SelectPersonDialog.h"
#include "strategy/talent/screens/TrainingDialog.h"
#include "strategy/talent/screens/ExpeditionStartDialog.h"
#include "strategy/turn/StrategySession.h"
#include "strategy/turn/TakeOver.h"
#include "strategy/CommandDialogService.h"
#include "strategy/dialogs/war/RecruitmentDialog.h"
#include "strategy/commands/sortie/WarSorties.h"
#include "tools/campaign/CampaignRunner.h"
#include "ui/MessageService.h"
#include "ui/PictureService.h"
#include "ui/SpectatorMode.h"
#include "ui/ListSelection.h"
#include "ui/lists/pictures/ImageListBase.h"
#include "ui/lists/pictures/ImageListBtn.h"
#include "lists/pictures/PersonPictureList.h"
#include "lists/pictures/StrategicPictureLists.h"

namespace fs = std::filesystem;
namespace ps = playerscript;

namespace {

constexpr int32_t kSalt = 7;
constexpr int32_t kRulerLine = 2;  // the ruler: the third force of the list

// How the actions reach the game.
enum class Form : int32_t { Screens, Rules };
const char* NameOf(Form f) { return f == Form::Screens ? "on the screens" : "by the rules"; }

// What one game noted: after each action (action -1: the first wait of the first month).
constexpr std::size_t kMaxBlocks = 64;
struct Note {
    int32_t action = -1;
    int32_t month = -1;
    uint64_t hash = 0;
    uint32_t blockCount = 0;
    std::array<uint64_t, kMaxBlocks> blocks{};  // each save block's own hash, in order
};

struct Outcome {
    std::vector<Note> notes;
    std::string error;
    std::string blockNames;  // the save blocks' names, comma-separated
    double wallMs = 0;
    double virtualMs = 0;
    int32_t negotiationSteps = 0;  // steps of negotiations the person answered
    int32_t eventScenes = 0;       // event scenes shown to the person
    int32_t requests = 0;          // requests he chose on a negotiation's contents page
    double cpuMs = 0;  // the process's processor time over the same span (steadier on a busy machine)
    bool reported = false;  // false: the child died before it reported
    // The battle fought on the battle screen (by the rules: its twin).
    int32_t battleSeen = 0;
    uint64_t battleHash = 0;
    int32_t battleTicks = 0;
    // The troops of the person's army and of the army he fought (their units and their
    // reserves at the headquarters): as they set out and as the battle left them (-1: he gave
    // no order), and whether his side won.
    std::array<int32_t, 2> armyTroops{-1, -1}, enemyTroops{-1, -1};
    int32_t armyWon = -1;
    int32_t quickBattles = 0;     // battle questions answered yes by the standing `battle quick`
    int32_t talentQuestions = 0;  // talent questions answered yes by the standing `talent`
    int32_t talentsPromoted = 0;  // talents promoted by the script's choice
    int32_t recruitments = 0;     // recruitment dialogs the person declined or closed
    int32_t warSorties = 0;       // sortie dialogs the war asked of him, cancelled
};

// Prints what the person sees when VEXOR_SCRIPT_TRACE is set (for writing scripts).
bool Tracing() { return std::getenv("VEXOR_SCRIPT_TRACE") != nullptr; }

double CpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The rules form's negotiation: each step decided as presented (or the negotiation broken
// off), as the person answers the negotiation dialog; the presentation stays the program's.
class RulesNegotiation final : public INegotiationPlayerUi {
public:
    RulesNegotiation(INegotiationPlayerUi& shown, const int32_t& answer, const int32_t& request)
        : shown_(shown), answer_(answer), request_(request) {}
    int32_t RunNegotiationStep(CGameData& db, NegotiationProposal& proposal) override {
        // The once-only advice on negotiation that the step's dialog gives as it opens.
        if (proposal.replyFlag == 0) {
            const CPerson* envoy = FindPerson(db, proposal.envoy);
            ExplainNegotiation(db, envoy ? envoy->GetForceId() : -1, proposal.envoy);
        } else {
            ExplainNegotiation(db, proposal.targetForce, -1);
        }
        ++steps;
        if (answer_ <= 0) return 0;
        if (proposal.replyFlag == 0 && proposal.mode == kStepPropose) {
            // His request: the contents page opens on tribute; the request's button, when
            // enabled, writes its content, then the decide.
            proposal.contentKind = kNegotiationTributeKind;
            if (request_ >= 0) {
                const NegotiationParties parties = DeriveNegotiationParties(db, proposal.envoy, proposal.targetForce);
                const ReinforcementCities cities = ListReinforcementCities(db, parties);
                if (!CheckContentButton(db, parties, proposal, request_, cities.View()).Enabled()) {
                    failure = "the request's button is not enabled on the contents page";
                    return 0;
                }
                if (GetContentButton(request_).pick != ContentButtonInfo::Pick::Direct) {
                    failure = "the request's button opens a choice that is not driven";
                    return 0;
                }
                ApplyContentChoice(proposal, request_, 0, kStepPropose);
                ++requests;
            }
        }
        return 1;
    }
    int32_t steps = 0;
    int32_t requests = 0;  // requests chosen on the contents page
    std::string failure;  // a step he could not answer as the script says
    int32_t ChooseTribeDeal(CGameData&, int32_t, int32_t, ForeignTribeDeal&) override { return 0; }
    int32_t ChoosePlanToDrop(CGameData&, int32_t, int32_t, int32_t, int32_t* dropped) override {
        if (dropped) *dropped = -1;
        return 0;
    }
    void ShowBackdrop(int32_t picture) override { shown_.ShowBackdrop(picture); }
    void ReleaseBackdrop() override { shown_.ReleaseBackdrop(); }
    void PushNegotiationScreen() override { shown_.PushNegotiationScreen(); }
    void PopNegotiationScreen() override { shown_.PopNegotiationScreen(); }
    void FocusPlayerCity() override { shown_.FocusPlayerCity(); }

private:
    INegotiationPlayerUi& shown_;
    const int32_t& answer_;
    const int32_t& request_;
};

// ---- the shown battle's record, sent from the screens' game to the rules' game -------

// The shown run's war and its end as bytes: plain records as they lie in memory, each
// vector with its count first.
class WireOut {
public:
    template <class T>
    void Put(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        bytes.insert(bytes.end(), p, p + sizeof v);
    }
    template <class T>
    void PutAll(const std::vector<T>& v) {
        Put(static_cast<uint32_t>(v.size()));
        for (const T& x : v) Put(x);
    }
    std::vector<uint8_t> bytes;
};
class WireIn {
public:
    explicit WireIn(const std::vector<uint8_t>& b) : b_(b) {}
    template <class T>
    bool Get(T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (b_.size() - at_ < sizeof v) return false;
        std::memcpy(&v, b_.data() + at_, sizeof v);
        at_ += sizeof v;
        return true;
    }
    template <class T>
    bool GetAll(std::vector<T>& v) {
        uint32_t n = 0;
        if (!Get(n) || n > (b_.size() - at_) / sizeof(T)) return false;
        v.resize(n);
        for (T& x : v)
            if (!Get(x)) return false;
        return true;
    }
    bool AtEnd() const { return at_ == b_.size(); }

private:
    const std::vector<uint8_t>& b_;
    std::size_t at_ = 0;
};

std::vector<uint8_t> WarToBytes(const scriptedbattle::WarRecord& r, const scriptedbattle::BattleEnd& e) {
    WireOut w;
    w.Put(r.taken);
    w.PutAll(r.gameBefore);
    w.Put(r.replayCounter);
    w.Put(r.setup);
    w.Put(r.slots);
    w.Put(r.args);
    w.Put(r.councilRan);
    w.Put(r.council);
    w.Put(r.councilPlans);
    w.PutAll(r.gameAfterCouncil);
    w.Put(r.deploymentRan);
    w.Put(r.deploymentOk);
    w.Put(r.deployed);
    w.Put(r.tickBase);
    w.PutAll(r.frameTimes);
    w.PutAll(std::vector<uint8_t>(r.frameBusy.begin(), r.frameBusy.end()));
    w.PutAll(r.landedAfter);
    w.PutAll(r.givenAfter);
    w.Put(r.strayCommands);
    w.Put(e.seen);
    w.Put(e.sceneHash);
    w.Put(e.result);
    w.Put(e.winner);
    w.Put(e.tickCount);
    w.Put(e.frames);
    std::vector<int32_t> ticks;
    std::vector<uint64_t> hashes;
    for (const auto& [tick, hash] : e.frameStates) ticks.push_back(tick), hashes.push_back(hash);
    w.PutAll(ticks);
    w.PutAll(hashes);
    for (const auto& log : e.logs.logs)
        for (const auto& row : log) w.PutAll(row);
    w.Put(e.startingTroops);
    w.Put(e.troops);
    w.Put(e.reserve);
    w.Put(e.gameHash);
    w.Put(e.won);
    return std::move(w.bytes);
}

bool WarFromBytes(const std::vector<uint8_t>& bytes, scriptedbattle::WarRecord& r, scriptedbattle::BattleEnd& e) {
    WireIn in(bytes);
    std::vector<uint8_t> busy;
    bool ok = in.Get(r.taken) && in.GetAll(r.gameBefore) && in.Get(r.replayCounter) && in.Get(r.setup) &&
              in.Get(r.slots) && in.Get(r.args) && in.Get(r.councilRan) && in.Get(r.council) && in.Get(r.councilPlans) &&
              in.GetAll(r.gameAfterCouncil) && in.Get(r.deploymentRan) && in.Get(r.deploymentOk) && in.Get(r.deployed) &&
              in.Get(r.tickBase) && in.GetAll(r.frameTimes) && in.GetAll(busy) && in.GetAll(r.landedAfter) &&
              in.GetAll(r.givenAfter) && in.Get(r.strayCommands) && in.Get(e.seen) && in.Get(e.sceneHash) &&
              in.Get(e.result) && in.Get(e.winner) && in.Get(e.tickCount) && in.Get(e.frames);
    std::vector<int32_t> ticks;
    std::vector<uint64_t> hashes;
    ok = ok && in.GetAll(ticks) && in.GetAll(hashes) && ticks.size() == hashes.size();
    e.frameStates.clear();
    for (std::size_t i = 0; ok && i < ticks.size(); ++i) e.frameStates.emplace_back(ticks[i], hashes[i]);
    for (auto& log : e.logs.logs)
        for (auto& row : log) ok = ok && in.GetAll(row);
    ok = ok && in.Get(e.startingTroops) && in.Get(e.troops) && in.Get(e.reserve) && in.Get(e.gameHash) && in.Get(e.won) && in.AtEnd();
    r.frameBusy.assign(busy.begin(), busy.end());
    return ok;
}

// The whole message on a pipe: its length, then its bytes.
bool WriteAll(int fd, const void* p, std::size_t n) {
    const auto* at = static_cast<const char*>(p);
    while (n > 0) {
        const ssize_t w = ::write(fd, at, n);
        if (w <= 0) return false;
        at += w, n -= static_cast<std::size_t>(w);
    }
    return true;
}
bool ReadAll(int fd, void* p, std::size_t n) {
    auto* at = static_cast<char*>(p);
    while (n > 0) {
        const ssize_t r = ::read(fd, at, n);
        if (r <= 0) return false;
        at += r, n -= static_cast<std::size_t>(r);
    }
    return true;
}

// The play time counts wall-clock seconds for the save list and no rule reads it (the
// state hash leaves it out), so the two games' differ: the shown war's saved game bodies
// take the rules game's play time before its war is compared with them.
void TakePlayTime(CGameData& db, std::vector<uint8_t>& body) {
    if (body.empty()) return;
    SaveBlockList blocks;
    db.CollectSaveBlocks(blocks);
    const std::span<uint8_t> progress = db.ProgressBlock();
    std::size_t at = 0;
    for (int i = 0; i < blocks.Count(); ++i) {
        if (blocks[i].data == progress.data() && blocks[i].size == progress.size() && at + progress.size() <= body.size()) {
            WriteFieldRaw(body.data() + at, ProgressField::playTime,
                          static_cast<uint32_t>(ReadField(progress.data(), ProgressField::playTime)));
            return;
        }
        at += blocks[i].size;
    }
}

// The battle lines of the script as the battle's orders (none: the script fights no battle
// on the screen); false with the line named when one is not an order.
bool BattleOrdersOf(const std::vector<ps::Action>& actions, std::vector<scriptedbattle::BattleOrder>& out,
                    std::string& error) {
    for (const ps::Action& a : actions) {
        if (a.verb != ps::Verb::BattleOrder && a.verb != ps::Verb::BattleRetreat && a.verb != ps::Verb::BattleEnd)
            continue;
        std::string why;
        if (!scriptedbattle::ParseBattleOrderLine(a.text, out, why)) {
            error = ps::Describe(a) + ": " + why;
            out.clear();
            return false;
        }
    }
    return true;
}

// The side of the first unit the person selects (units 0-15 are the attacker's, 16-31 the
// defender's; -1: no unit selected).
int32_t ArmySide(const std::vector<scriptedbattle::BattleOrder>& orders) {
    const auto first = std::find_if(orders.begin(), orders.end(), [](const scriptedbattle::BattleOrder& o) {
        return o.kind == scriptedbattle::BattleOrder::Kind::Select;
    });
    return first == orders.end() ? -1 : first->unit / 16;
}

// The troops of a side's army: its units' troops and its reserve at the headquarters, as it
// set out and as the battle left it ({-1, -1}: no side).
std::array<int32_t, 2> ArmyTroops(int32_t side, const scriptedbattle::WarRecord& record, const scriptedbattle::BattleEnd& e) {
    if (side < 0 || side > 1) return {-1, -1};
    const std::size_t s = static_cast<std::size_t>(side);
    int64_t setOut = record.setup.reserveTroops[s], left = e.reserve[s];
    for (std::size_t slot = 16 * s; slot < 16 * s + 16; ++slot) {
        setOut += std::max(0, e.startingTroops[slot]);
        left += std::max(0, e.troops[slot]);
    }
    return {static_cast<int32_t>(setOut), static_cast<int32_t>(left)};
}

// His army's troops, the troops of the army he fought and whether his side won.
void NoteArmies(Outcome& out, const std::vector<scriptedbattle::BattleOrder>& orders,
                const scriptedbattle::WarRecord& record, const scriptedbattle::BattleEnd& e) {
    const int32_t side = ArmySide(orders);
    out.armyTroops = ArmyTroops(side, record, e);
    out.enemyTroops = ArmyTroops(side < 0 ? -1 : side ^ 1, record, e);
    out.armyWon = side < 0 ? -1 : e.winner[static_cast<std::size_t>(side)];
}

// ---- the standing answers of `battle quick` and `talent` -----------------------------

// What the script said of the battles he leaves to their outcome and of the next talent
// discovery, and how often each answer was given.
struct StandingAnswers {
    bool quick = false;           // yes to every battle question from now on
    int32_t talentFacility = -1;  // the next discovery's facility button (-1: he declines it)
    int32_t talentCard = -1;      // and the candidate card he chooses
    int32_t quickGiven = 0;
    int32_t talentGiven = 0;
    std::string failure;  // an answer the game did not allow
};

constexpr int32_t kBattleQuestion = 5312;  // whether he leaves a battle to its outcome
constexpr int32_t kTalentQuestion = 11083;  // the advisor's: whether he looks for talents

// The message id of the last rule request whose text was made: the question being asked
// when a question comes (-1 none). Noted by a formatter that makes the text as the game does.
int32_t g_lastRequestId = -1;
std::string NotingFormatter(const RuleRequest& request) {
    g_lastRequestId = request.messageId;
    const RuleRequestFormatter self = SetRuleRequestFormatter(nullptr);
    std::string text = RuleRequestText(GetGameData(), request);
    SetRuleRequestFormatter(self);
    return text;
}

// The questions whose answer stands in the script, told apart by their message id: the
// battle question of a war his ruler's district does not fight, and the advisor's talent
// question. On the screens the question is shown and the person clicks its yes (queued
// before his other answers); by the rules the yes is given without a window, as the
// decision it is. Every other call goes to the program's service.
class StandingQuestions final : public IMessageService {
public:
    StandingQuestions(IMessageService& inner, Form form, StandingAnswers& answers, std::deque<bool>& clicks)
        : inner_(inner), form_(form), answers_(answers), clicks_(clicks) {}
    int AskYesNo(const char* text) override {
        if (Standing()) {
            if (form_ == Form::Rules) return 1;
            clicks_.push_front(true);
        }
        return inner_.AskYesNo(text);
    }
    int AskYesNoBySpeaker(const char* text, const CPerson* officer) override {
        if (Standing()) {
            if (form_ == Form::Rules) return 1;
            clicks_.push_front(true);
        }
        return inner_.AskYesNoBySpeaker(text, officer);
    }
    void ShowMessage(const char* text, int wait, int durationMs) override { g_lastRequestId = -1, inner_.ShowMessage(text, wait, durationMs); }
    void ShowMessageBySpeaker(const char* text, const CPerson* officer) override {
        g_lastRequestId = -1, inner_.ShowMessageBySpeaker(text, officer);
    }
    void ShowMessageByPersonId(int officerId, const char* text) override { g_lastRequestId = -1, inner_.ShowMessageByPersonId(officerId, text); }
    void ShowMessageWithPicture(int picture, const char* text) override { g_lastRequestId = -1, inner_.ShowMessageWithPicture(picture, text); }
    void SayInMessageWindow(const CPerson* officer, int variant, const char* name, const char* text, int wait,
                            int durationMs) override {
        g_lastRequestId = -1, inner_.SayInMessageWindow(officer, variant, name, text, wait, durationMs);
    }
    void OpenRuleMessage() override { inner_.OpenRuleMessage(); }
    void SayRuleMessage(int number, const char* text, const CPerson* advisor) override {
        g_lastRequestId = -1, inner_.SayRuleMessage(number, text, advisor);
    }
    void CloseRuleMessage() override { inner_.CloseRuleMessage(); }
    int AskTwoChoices(const char* text, const char* first, const char* second) override {
        return g_lastRequestId = -1, inner_.AskTwoChoices(text, first, second);
    }
    void ShowNoticeWindow(const char* text) override { g_lastRequestId = -1, inner_.ShowNoticeWindow(text); }
    bool UsesTexts() const override { return true; }

private:
    bool Standing() {
        const int32_t id = g_lastRequestId;
        g_lastRequestId = -1;
        if (answers_.quick && id == kBattleQuestion) {
            ++answers_.quickGiven;
            return true;
        }
        if (answers_.talentFacility >= 0 && id == kTalentQuestion) {
            ++answers_.talentGiven;
            return true;
        }
        return false;
    }
    IMessageService& inner_;
    Form form_;
    StandingAnswers& answers_;
    std::deque<bool>& clicks_;
};

// The rules form's talent choices: the facility button and the card the script names, the
// training and the expedition declined (as the person cancels their dialogs); the naming
// and the presentation stay the program's.
class RulesTalent final : public ITalentUi {
public:
    RulesTalent(ITalentUi& shown, StandingAnswers& answers) : shown_(shown), answers_(answers) {}
    int32_t ChooseFacilityKind(CGameData&, const TalentFacilityChoice& choice) override {
        const int32_t b = answers_.talentFacility;
        if (Tracing())
            for (std::size_t i = 0; i < choice.enabled.size(); ++i)
                std::fprintf(stderr, "talent facility button %zu: kind %d, enabled %d\n", i, choice.kinds[i],
                             choice.enabled[i] ? 1 : 0);
        if (b < 0) return -1;
        if (!choice.enabled[static_cast<std::size_t>(b)]) {
            answers_.failure = "the talent's facility button is not enabled";
            return -1;
        }
        return choice.kinds[static_cast<std::size_t>(b)];
    }
    int32_t ChooseCandidate(CGameData&, std::span<const TalentCandidateCard> cards, bool) override {
        const int32_t card = answers_.talentCard;
        answers_.talentFacility = answers_.talentCard = -1;  // the discovery is answered
        if (card < 0 || card >= static_cast<int32_t>(cards.size())) {
            answers_.failure = "the talent's card is not shown";
            return -1;
        }
        return cards[static_cast<std::size_t>(card)].slot;
    }
    // The drawn name, as the screens' person decides it in the naming dialog.
    void NameOfficer(CGameData& db, int32_t officer) override { WriteTalentOfficerName(db, officer); }
    int32_t ChooseTraining(CGameData&, int32_t, std::span<const int32_t>) override { return -1; }
    int32_t ChooseRegion(CGameData&, int32_t) override { return -1; }
    void ShowResult(CGameData&, const TalentResultView&) override {}
    void ShowBackdrop(int32_t picture) override { shown_.ShowBackdrop(picture); }
    void HideBackdrop() override { shown_.HideBackdrop(); }
    void FadeScreen(int32_t level, int32_t milliseconds) override { shown_.FadeScreen(level, milliseconds); }

private:
    ITalentUi& shown_;
    StandingAnswers& answers_;
};

// The rules form's recruitment dialogs: each recruited officer declined (as the person
// cancels the dialog, yes to its question whether he refuses him) and each notice closed,
// with no window; the plan choice stays the program's.
class RulesRecruitment final : public ICommandDialogService {
public:
    explicit RulesRecruitment(ICommandDialogService& shown) : shown_(shown) {}
    int RunRecruitmentDialog(const RecruitmentDialogRecord&, RecruitmentDialogForm) override {
        ++dialogs;
        return 0;
    }
    int ChooseDevelopedPlan(int32_t force, int32_t newPlan) override { return shown_.ChooseDevelopedPlan(force, newPlan); }
    int32_t dialogs = 0;

private:
    ICommandDialogService& shown_;
};

// The rules form's sorties the war asks of him (a reinforcement or a support): each dialog
// cancelled, as the person cancels it; the lists and the questions stay the program's.
class RulesWarSorties final : public IWarSortieChoices {
public:
    explicit RulesWarSorties(IWarSortieChoices* shown) : shown_(shown) {}
    int32_t ChooseDepartureCity(CGameData& db, std::span<const int32_t> candidates) override {
        return shown_ ? shown_->ChooseDepartureCity(db, candidates) : -1;
    }
    bool Ask(CGameData& db, int32_t messageId, int32_t value) override {
        return shown_ ? shown_->Ask(db, messageId, value) : false;
    }
    int32_t DecideOrder(CGameData&, SortieOrder&, const SortieDialogForm&) override {
        ++dialogs;
        return kCancelled;
    }
    int32_t DecideOrder(CGameData&, PunitiveOrder&, const SortieDialogForm&) override {
        ++dialogs;
        return kCancelled;
    }
    bool Closing() const override { return shown_ && shown_->Closing(); }
    int32_t dialogs = 0;

private:
    IWarSortieChoices* shown_;
};

// Whether a talent was promoted and is under way: the active candidate with the officer
// made of him (0 or 1).
int32_t PromotedTalents(CGameData& db) {
    const int32_t slot = db.GetBattekiPersonElement().FindSelected();
    if (slot < 0) return 0;
    const CBattekiPerson* candidate = db.GetBattekiPersonElement().GetBattekiPerson(static_cast<uint32_t>(slot));
    return candidate && CandidateOfficer(db, *candidate) ? 1 : 0;
}

// A game saved between months by the campaign runner comes to the script that loads it
// on a pipe: the error (empty when saved), the file's place under the user's documents
// folder and its bytes, each with its length first.

// The lists the person answers: the ruler's line of the new game, then the sortie's
// target list, whose city line he clicks as the script's `pick city` names it.
class YearLists final : public IListSelectionService {
public:
    int Run(const ListSelectionRequest& request) override {
        if (request.code == kTakeOverListCode && takeOverForce >= 0) {
            // The take-over's list of forces: the force's line.
            const CForce* wanted = FindForce(GetGameData(), takeOverForce);
            takeOverForce = -1;
            for (ListItem& item : request.items)
                if (wanted && item.record == wanted) {
                    item.selected = 1;
                    return 1;
                }
            return -1;
        }
        if (!opening.script.empty()) return opening.Run(request);
        if (request.code != kSortieTargetListKind || targetCity < 0) return -1;
        const CCity* wanted = FindCity(GetGameData(), targetCity);
        targetCity = -1;
        for (ListItem& item : request.items)
            if (wanted && item.record == wanted && item.enabled) {
                item.selected = 1;
                ++targetsAnswered;
                return 1;
            }
        return -1;  // the city is not a line of the list: he closes it
    }
    CScriptedListSelectionService opening;
    int32_t targetCity = -1;  // the city line to click in the next target list (-1 none: closed)
    int32_t targetsAnswered = 0;
    static constexpr int32_t kTakeOverListCode = 43;
    int32_t takeOverForce = -1;  // the force line to click in the next take-over's list (-1 none)
};

class ScriptedPlayer {
public:
    // warFd: the pipe of the shown battle's record (its write end on the screens, its read
    // end by the rules).
    // saveFd: the pipe of a game the script loads, put into his save folder when his first
    // `load` begins (-1: none).
    ScriptedPlayer(const std::vector<ps::Action>& actions, Form form, int warFd, int saveFd = -1)
        : actions_(actions), form_(form), warFd_(warFd), saveFd_(saveFd) {}

    // One whole game in this process; the notes and the first error.
    Outcome Play() {
        Outcome out;
        root_ = programwalk::StartProgramInFolders(form_ == Form::Screens ? "vexor-year-screens" : "vexor-year-rules");
        if (RunStartup() != 0) {
            out.error = "the program did not start";
            programwalk::StopProgramInFolders(root_);
            return out;
        }
        ShowFirstScreen();
        SetNewGameSeed(kSalt);
        if (std::string why; !BattleOrdersOf(actions_, battleOrders_, why)) Fail(why);
        RulesNegotiation negotiation(GetNegotiationPlayerUi(), negotiate_, request_);
        rulesNegotiation_ = &negotiation;
        INegotiationPlayerUi* shownNegotiation = nullptr;
        if (form_ == Form::Rules) shownNegotiation = SetNegotiationPlayerUi(&negotiation);
        // The standing answers: the questions they answer, and by the rules the talent choices.
        StandingQuestions questions(GetMessageService(), form_, standing_, person_.answers);
        IMessageService* shownMessages = SetMessageService(&questions);
        const RuleRequestFormatter shownFormatter = SetRuleRequestFormatter(&NotingFormatter);
        RulesTalent talents(GetTalentUi(), standing_);
        ITalentUi* shownTalents = form_ == Form::Rules ? SetTalentUi(&talents) : nullptr;
        RulesRecruitment recruitment(GetCommandDialogService());
        ICommandDialogService* shownDialogs = form_ == Form::Rules ? SetCommandDialogService(&recruitment) : nullptr;
        RulesWarSorties warSorties(&GetWarSortieChoices());
        IWarSortieChoices* shownSorties = form_ == Form::Rules ? SetWarSortieChoices(&warSorties) : nullptr;
        // On the screens the frame at which the take-over button's click reaches the screen.
        const MainScreenHooks shownHooks = GetMainScreenHooks();
        if (form_ == Form::Screens) {
            MainScreenHooks hooks = shownHooks;
            hooks.takeOverForce = &ScriptedPlayer::TakeOverHook;
            g_screens = this;
            SetMainScreenHooks(hooks);
        }
        SetFrameSlot(FrameSlot::PeerToPeer, &ScriptedPlayer::Frame, this);
        const auto wall0 = std::chrono::steady_clock::now();
        const double cpu0 = CpuMs();
        const uint32_t virtual0 = platform::NowMs();
        if (StartUpGame() == 0) {
            lists_.opening.script.push_back({false, {kRulerLine}});
            IListSelectionService* previous = SetListSelectionService(&lists_);
            SetQuitAfterFrames(40000 + 12000 * static_cast<int32_t>(actions_.size()));
            RunGameMain();
            gaps_.Ended();
            SetListSelectionService(previous);
        } else {
            Fail("the game did not start up");
        }
        out.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count();
        out.virtualMs = static_cast<double>(platform::NowMs() - virtual0);
        out.cpuMs = CpuMs() - cpu0;
        out.negotiationSteps = form_ == Form::Rules ? negotiation.steps : negotiationClicks_;
        out.requests = form_ == Form::Rules ? negotiation.requests : requestClicks_;
        if (screenBattle_) {
            const scriptedbattle::BattleEnd& e = screenBattle_->End();
            out.battleSeen = e.seen, out.battleHash = e.sceneHash, out.battleTicks = e.tickCount;
            NoteArmies(out, battleOrders_, screenBattle_->Record(), e);
            if (error_.empty() && !recordSent_) error_ = "on the screens: the battle of the script was not fought";
        }
        if (twin_) {
            const scriptedbattle::BattleEnd& e = twin_->End();
            out.battleSeen = e.seen, out.battleHash = e.sceneHash, out.battleTicks = e.tickCount;
            NoteArmies(out, battleOrders_, twinRecord_, e);
            if (error_.empty() && !twinChecked_) error_ = "by the rules: the battle of the script was not fought";
        }
        if (twin_) ::SetWarBattleRunner(twinRunner_), twin_->Uninstall();
        if (screenBattle_) screenBattle_->Uninstall();
        g_rules = nullptr;
        out.eventScenes = eventScenes_;
        out.quickBattles = standing_.quickGiven;
        out.talentQuestions = standing_.talentGiven;
        out.talentsPromoted = PromotedTalents(GetGameData());
        if (form_ == Form::Rules) SetTalentUi(shownTalents);
        if (form_ == Form::Rules) SetCommandDialogService(shownDialogs);
        if (form_ == Form::Rules) SetWarSortieChoices(shownSorties);
        out.warSorties = form_ == Form::Rules ? warSorties.dialogs : warSortieClicks_;
        if (form_ == Form::Screens) SetMainScreenHooks(shownHooks), g_screens = nullptr;
        out.recruitments = form_ == Form::Rules ? recruitment.dialogs : recruitmentClicks_;
        SetMessageService(shownMessages);
        SetRuleRequestFormatter(shownFormatter);
        if (error_.empty() && next_ < actions_.size())
            error_ = "the game ended before " + ps::Describe(actions_[next_]) + " was done (" + stage_ + ")";
        SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr);
        SetNewGameSeed(-1);
        if (form_ == Form::Rules) SetNegotiationPlayerUi(shownNegotiation);
        rulesNegotiation_ = nullptr;
        programwalk::StopProgramInFolders(root_);
        out.notes = notes_;
        out.error = error_;
        out.blockNames = blockNames_;
        out.reported = true;
        gaps_.Finish();
        return out;
    }

private:
    using Person = programwalk::ScriptedPerson;
    static void Frame(void* user, uint32_t) { static_cast<ScriptedPlayer*>(user)->Step(); }
    static void Click(const CView& v) { Person::Click(v); }
    static void ClickWhereItTakes(CView& v) { Person::ClickAt(programwalk::PointTakingClicks(&v)); }
    static void MoveTo(VxPoint p) {
        auto* video = dynamic_cast<platform::HeadlessWindow*>(GetMainWindow());
        if (!video) return;
        platform::Event e;
        e.type = platform::EventType::MouseMove, e.x = p.x, e.y = p.y;
        video->InjectEventAt(platform::NowMs(), e);
    }
    static void Quit() { SetQuitAfterFrames(1); }

    void Fail(const std::string& why) {
        if (error_.empty()) {
            error_ = NameOf(form_);
            error_ += ": ";
            if (next_ < actions_.size()) error_ += ps::Describe(actions_[next_]) + ": ";
            error_ += why;
            if (!notes_.empty()) error_ += " (month counter " + std::to_string(GetGameData().GetProgress(ProgressField::monthCounter)) + ")";
        }
        Quit();
    }
    const ps::Action& Current() const { return actions_[next_]; }
    void NoteNow(int32_t action) {
        CGameData& db = GetGameData();
        Note n{action, db.GetProgress(ProgressField::monthCounter), StateHash(db)};
        const std::vector<StateBlockHash> blocks = StateBlockHashes(db);
        n.blockCount = static_cast<uint32_t>(std::min(blocks.size(), kMaxBlocks));
        blockNames_.clear();
        for (uint32_t i = 0; i < n.blockCount; ++i) {
            n.blocks[i] = blocks[i].hash;
            blockNames_ += (i ? "," : "") + blocks[i].name;
        }
        notes_.push_back(n);
        if (const char* dump = std::getenv("VEXOR_SCRIPT_DUMP")) {
            // The progress record of each note, for a look at what differs.
            const std::string name = std::string(dump) + "/" + (form_ == Form::Screens ? "screens" : "rules") + "-" +
                                     std::to_string(notes_.size() - 1) + ".progress";
            if (FILE* f = std::fopen(name.c_str(), "wb")) {
                std::fwrite(db.ProgressBlock().data(), 1, db.ProgressBlock().size(), f);
                std::fclose(f);
            }
        }
    }
    // The current action is done: noted, and the next one begins at the next settled wait.
    void Complete() {
        AfterBattle();
        NoteNow(static_cast<int32_t>(next_));
        ++next_;
        busy_ = false;
        stage_.clear();
        step_ = 0;
        idle_ = 0;
        clickedEnd_ = false;
        person_.answers.clear();
        settle_ = 0;
    }

    // One frame of the person.
    void Step() {
        if (gaps_.Active()) {
            std::string phase = "month counter " + std::to_string(GetGameData().GetProgress(ProgressField::monthCounter));
            if (next_ < actions_.size()) phase += ", " + ps::Describe(Current()) + (stage_.empty() ? "" : ": " + stage_);
            gaps_.Frame(phase, lastAdvance_);
        }
        // A frame of his waiting in a battle is one battle tick.
        lastAdvance_ = screenBattle_ && screenBattle_->Battle() ? 84 : 16;
        platform::AdvanceVirtualClock(lastAdvance_);
        if (loadedFrames_ >= 0) ++loadedFrames_;
        if (Tracing() && takeOverClicked_ && Person::OpenQuestion() && !takeOverTraced_) {
            takeOverTraced_ = true;
            std::fprintf(stderr, "the take-over's question opened at loaded frame %d\n", loadedFrames_);
        }
        if (Tracing() && ++frames_ % 3000 == 0) {
            CVexorDisplayManager* d = GetDisplayManager();
            CView* modal = d ? d->ModalView() : nullptr;
            std::fprintf(stderr, "frame %d: modal %s, waiting %d, message waits %d, question %d, stage %s\n", frames_,
                         modal ? typeid(*modal).name() : "none", GetWaitingPlayerScreen() != nullptr,
                         Person::MessageWaits(), Person::OpenQuestion() != nullptr, stage_.c_str());
        }
        // The end-turn button's question, while his turn still waits on the screen.
        if (clickedEnd_ && GetWaitingPlayerScreen()) {
            if (CYNWindow* q = Person::OpenQuestion(); q && q->YesButton().IsShown()) {
                if (++questionSettle_ < 12) return;
                questionSettle_ = 0;
                Click(q->YesButton());
                return;
            }
        }
        if (Tracing()) {
            const bool q = Person::OpenQuestion() != nullptr;
            if (q != questionTraced_)
                std::fprintf(stderr, "frame %d: question %s, answers queued %zu, yes shown %d, break %d\n", frames_,
                             q ? "open" : "closed", person_.answers.size(),
                             q && Person::OpenQuestion()->YesButton().IsShown(), answeredBreak_);
            questionTraced_ = q;
        }
        {
            // The event scenes shown to him, one each time one comes in front.
            CVexorDisplayManager* d = GetDisplayManager();
            const bool scene = d && dynamic_cast<CEventSoleWindow*>(d->ModalView()) != nullptr;
            if (scene && !inScene_) ++eventScenes_;
            inScene_ = scene;
        }
        // The question whether he breaks the negotiation off: yes.
        if (answeredBreak_) {
            if (CYNWindow* q = Person::OpenQuestion(); q && q->YesButton().IsShown()) {
                if (++questionSettle_ < 12) return;
                questionSettle_ = 0;
                answeredBreak_ = false;
                Click(q->YesButton());
                return;
            }
        }
        if (rulesNegotiation_ && !rulesNegotiation_->failure.empty() && error_.empty())
            return Fail("the negotiation: " + rulesNegotiation_->failure);
        if (!standing_.failure.empty() && error_.empty()) return Fail(standing_.failure);
        if (person_.AnswerWaits()) return;
        if (OnTakeOverDone()) return;
        if (form_ == Form::Screens && OnBattle()) return;
        if (OnAfterBattle()) return;
        if (inRules_ || !error_.empty()) return;  // a rule call runs its own waits
        if (form_ == Form::Screens && OnSystemWindows()) return;
        if (form_ == Form::Screens && OnCommandDialog()) return;
        if (OnSpectator()) return;
        if (IForceMap* waiting = GetWaitingPlayerScreen()) return OnWait(waiting);
        waitingFor_ = nullptr;  // between two waits (the next may have the same address)
        CVexorDisplayManager* d = GetDisplayManager();
        CView* modal = d ? d->ModalView() : nullptr;
        if (modal != current_) {
            current_ = modal;
            settle_ = 0;
            acted_ = false;
        }
        if (!modal || acted_ || ++settle_ < 40) return;
        if (dynamic_cast<CStartupTitleDialog*>(modal) && !notes_.empty()) {
            acted_ = true;
            return Fail("the game went back to the title");
        }
        acted_ = programwalk::ActOnNewGameScreen(modal);
    }

    // The player's turn waits on his screen.
    void OnWait(IForceMap* waiting) {
        auto* main = dynamic_cast<CTacMainBase*>(waiting);
        if (!main) return;
        if (waiting != waitingFor_) {
            waitingFor_ = waiting;
            settle_ = 0;
            if (notes_.empty()) {
                if (Tracing()) {
                    CGameData& db = GetGameData();
                    std::fprintf(stderr, "player force %d, city %d\n", GetPlayerForceId(db), main->CurrentCity());
                    for (int32_t c = 0; c < kCityCount; ++c)
                        if (const CCity* city = FindCity(db, c))
                            std::fprintf(stderr, "city %d: force %d\n", c, city->GetForceId());
                    for (const CommandRow& row : CommandTable()) {
                        const int32_t key = CommandKeyValue(db, row.key, main->CurrentCity());
                        std::fprintf(stderr, "command %d (category %d): check %d\n", row.index, row.category,
                                     RunCommandCheck(db, row, key, nullptr));
                    }
                    std::array<int32_t, kCityCount> targets{};
                    const int32_t n = std::clamp(ListSortieTargets(db, main->CurrentCity(), targets), 0, kCityCount);
                    for (int32_t t = 0; t < n; ++t)
                        std::fprintf(stderr, "sortie target %d: city %d\n", t, targets[static_cast<std::size_t>(t)]);
                }
                return NoteNow(-1);  // the first month's turn
            }
            // The end of turn and the load are done at the next turn's wait.
            if (busy_ && (Current().verb == ps::Verb::EndTurn || Current().verb == ps::Verb::Load)) Complete();
            // The take-over is done at his first turn as the force's ruler.
            if (busy_ && Current().verb == ps::Verb::TakeOver && step_ > 0) {
                if (GetPlayerForceId(GetGameData()) != Current().args[0]) return Fail("the force was not taken over");
                if (Tracing()) {
                    CGameData& db = GetGameData();
                    const int32_t f = Current().args[0];
                    std::fprintf(stderr, "taken over: talent off %d, last promotion %d, blocked %d, roll fails %d\n",
                                 db.GetProgress(ProgressField::talentPromotionOff),
                                 db.GetProgress(ProgressField::lastPromotionMonth), IsTalentEventBlocked(db, f),
                                 TalentEventRollFails(db, f));
                    for (int32_t kind : kTalentFacilityKinds)
                        std::fprintf(stderr, "talent facility kind %d: available %d\n", kind,
                                     IsTalentFacilityKindAvailable(db, f, kind));
                }
                Complete();
            }
            return;
        }
        if (++settle_ < 40 || !main->InputEnabled()) return;
        if (!busy_) {
            if (next_ >= actions_.size()) return Quit();  // the script is played
            busy_ = true;
            step_ = 0;
            idle_ = 0;
            stage_ = "begun";
        }
        if (form_ == Form::Rules) return ByRules(*main);
        ByScreens(*main);
    }

    // ---- by the rules ----------------------------------------------------------------

    // Runs a rule call; the program's waits inside it are answered, nothing else acts.
    template <class F>
    auto InRules(F&& f) {
        inRules_ = true;
        auto r = f();
        inRules_ = false;
        return r;
    }

    // The request to the turn for the screen's current city: from the force map his city's
    // view, from the city view the force map.
    static void RequestCity(CTacMainBase& main) {
        main.RequestCity(main.CurrentCity());
        main.Request().requestFlag = 1;
    }

    void ByRules(CTacMainBase& main) {
        const ps::Action& a = Current();
        CGameData& db = GetGameData();
        switch (a.verb) {
            case ps::Verb::EndTurn: {
                if (step_ > 0) return;  // done at the next turn's wait
                const CMainScreenButton* end = main.Button(21);
                if (!end || !end->IsShown() || !end->IsEnabled()) return Fail("the turn cannot be ended now");
                main.Request().endTurn = 1;
                main.Request().requestFlag = 1;
                step_ = 1;
                return;
            }
            case ps::Verb::Post:
            case ps::Verb::Build: {
                // The city view and back are his requests to the turn, as the map's click on
                // his city and the city view's map button post them; the choice between is
                // the posting strip's.
                if (step_ == 0) {
                    step_ = 1;
                    if (!dynamic_cast<CTacDomainCity*>(&main)) return RequestCity(main);
                }
                if (step_ == 1) {
                    if (!dynamic_cast<CTacDomainCity*>(&main)) return;
                    // The facility's panel he opens on the way to its posting button: the
                    // panel's first showing in a game brings the advisor's tip on it.
                    InRules([&] {
                        main.OpenCommandPanel(5, nullptr);
                        return 0;
                    });
                    main.CloseCommandPanel();
                    if (a.verb == ps::Verb::Post) {
                        const bool ok = InRules([&] { return ApplyPostingChoice(db, a.args[0], a.args[1]); });
                        if (!ok) return Fail("the posting was refused");
                    } else {
                        // The construction strip's request, carried out with no screen to serve.
                        const ConstructionRequest request{a.args[0], a.args[1], false, false};
                        ICityCommandHost host;
                        InRules([&] { return ApplyConstructionRequest(db, request, main.CurrentCity(), host); });
                    }
                    step_ = 2;
                    return RequestCity(main);
                }
                if (dynamic_cast<CForceMap*>(&main)) return Complete();
                return;
            }
            case ps::Verb::Save: {
                SaveSystemData();
                SetSaveComment("");  // a new slot's comment, as the save dialog leaves it
                if (InRules([&] { return SaveGameToSlot(a.args[0]); }) != SaveSlotResult::Ok)
                    return Fail("the save was not written");
                return Complete();
            }
            case ps::Verb::Load: {
                if (step_ > 0 || !TakePreparedSave()) return;
                const std::string file = SaveSlotFileName(a.args[0]);
                if (InRules([&] { return LoadSavedGame(file); }) != GameLoadResult::Ok)
                    return Fail("the save " + file + " did not load");
                ClearFacilityWorkFlags();
                main.ActOnSystemResult(kKinouLoaded, 0, 0, 0);
                step_ = 1;
                return;
            }
            case ps::Verb::Negotiate:
                negotiate_ = a.args[0];
                request_ = a.args.size() > 1 ? a.args[1] : -1;
                return Complete();
            case ps::Verb::BattleQuick:
            case ps::Verb::Talent: return Stand(a);
            case ps::Verb::Command: {
                const int32_t index = CommandIndex(a);
                const CommandRow* row = FindCommandRow(index);
                if (!row) return Fail("the category has no such command");
                const int32_t key = CommandKeyValue(db, row->key, main.CurrentCity());
                if (RunCommandCheck(db, *row, key, nullptr) == 0) return Fail("the command cannot be given now");
                if (index != kStipendRaiseCommand && index != kDiplomacyCommand && index != kSortieCommand)
                    return Fail("this command is not played by the rules yet");
                const CCity* city = FindCity(db, key);
                if (!city) return Fail("the command has no city");
                // The stipend raise's list as the dialog's first opening makes it.
                if (index == kStipendRaiseCommand) {
                    stipend_ = BeginStipendRaise(db, city->Get(CityField::district));
                    OpenStipendRaiseList(db, stipend_);
                }
                // The military category's panel he opens on the way to its command: the
                // panel's first showing in a game brings the advisor's tip on it.
                if (a.args[0] == 4) {
                    InRules([&] {
                        main.OpenMilitaryPanel();
                        return 0;
                    });
                    main.CloseCommandPanel();
                }
                // The diplomacy command's advisor tip, as the main screen gives it before the dialog.
                if (index == kDiplomacyCommand)
                    InRules([&] {
                        ShowAdvisorTipFor(main, AdvisorTopic::Diplomacy, city->GetForceId());
                        return 0;
                    });
                commandRow_ = index;
                commandKey_ = key;
                picks_.clear();
                envoy_ = target_ = -1;
                sortieTarget_ = -1;
                return Complete();
            }
            case ps::Verb::Pick: {
                if (commandRow_ < 0) return Fail("no command dialog is open");
                if (commandRow_ == kSortieCommand) {
                    // The target list's line: a city the sortie may march on.
                    if (a.args[0] != static_cast<int32_t>(ps::PickKind::City)) return Fail("the target list lists cities");
                    if (sortieTarget_ >= 0) return Fail("the target was picked already");
                    std::array<int32_t, kCityCount> targets{};
                    const int32_t n = std::clamp(ListSortieTargets(db, commandKey_, targets), 0, kCityCount);
                    if (std::find(targets.begin(), targets.begin() + n, a.args[1]) == targets.begin() + n)
                        return Fail("the city is not a line of the target list");
                    sortieTarget_ = a.args[1];
                    if (OpenSortieByRules(db)) Complete();
                    return;
                }
                if (commandRow_ == kDiplomacyCommand) {
                    if (a.args[0] == static_cast<int32_t>(ps::PickKind::Officer)) envoy_ = a.args[1];
                    else if (a.args[0] == static_cast<int32_t>(ps::PickKind::Force)) {
                        std::array<int32_t, 40> forces{};
                        const int32_t n = std::clamp(ListDiplomacyTargets(db, commandKey_, forces), 0, 40);
                        if (std::find(forces.begin(), forces.begin() + n, a.args[1]) == forces.begin() + n)
                            return Fail("the force is not one the envoy can address");
                        target_ = a.args[1];
                    } else return Fail("the dialog lists envoys and forces");
                    return Complete();
                }
                if (a.args[0] != static_cast<int32_t>(ps::PickKind::Officer)) return Fail("the dialog lists officers");
                bool listed = false;
                for (const StipendRaiseItem& item : stipend_.items) listed |= item.officer == a.args[1] && item.enabled;
                if (!listed) return Fail("the officer is not an enabled line of the dialog's list");
                picks_.push_back(a.args[1]);
                return Complete();
            }
            case ps::Verb::Accept: {
                if (commandRow_ < 0) return Fail("no command dialog is open");
                if (commandRow_ == kSortieCommand) return AcceptSortieByRules(db);
                if (commandRow_ == kDiplomacyCommand) {
                    // The envoy and the force chosen, no obstacle to ask about: the order,
                    // given once the dialog closed.
                    if (envoy_ < 0 || target_ < 0) return Fail("the decide button is not enabled");
                    if (DiplomacyOfferObstacle(db, envoy_, target_) != 0)
                        return Fail("the offer meets an obstacle (its question is answered no)");
                    const DiplomacyDecision decision{envoy_, commandKey_, target_,
                                                     DiplomacyDuration(db, commandKey_, target_), -1, -1, -1};
                    if (!InRules([&] { return IssueDiplomacyOrder(db, decision); })) return Fail("the order was refused");
                    commandRow_ = -1;
                    return Complete();
                }
                // The ticked lines, the decide (its button enabled only when the raises can
                // be paid), the raise applied once the dialog closed, the dialog opened again.
                for (StipendRaiseItem& item : stipend_.items)
                    item.selected = item.enabled && std::find(picks_.begin(), picks_.end(), item.officer) != picks_.end();
                UpdateStipendRaiseCosts(db, stipend_);
                if (const int32_t why = StipendRaiseDecideReason(db, stipend_); why != 0)
                {
                    std::string figures;
                    for (int32_t d = 0; d < stipend_.districtCount; ++d) {
                        const CDistrict* district = FindDistrict(db, stipend_.districts[static_cast<std::size_t>(d)]);
                        figures += " district " + std::to_string(stipend_.districts[static_cast<std::size_t>(d)]) + " gold " +
                                   std::to_string(district ? district->Get(DistrictField::gold) : -1) + " balance " +
                                   std::to_string(DistrictGoldBalance(db, stipend_.districts[static_cast<std::size_t>(d)])) +
                                   " cost " + std::to_string(stipend_.costs[static_cast<std::size_t>(d)]);
                    }
                    return Fail("the decide button is not enabled (message " + std::to_string(why) + figures + ")");
                }
                StipendRaiseDecision decision;
                if (!InRules([&] { return DecideStipendRaise(db, stipend_, decision); }))
                    return Fail("the decision was refused");
                InRules([&] {
                    ApplyStipendRaise(db, decision);
                    return 0;
                });
                picks_.clear();
                OpenStipendRaiseList(db, stipend_);
                return Complete();
            }
            case ps::Verb::Cancel:
                if (commandRow_ < 0) return Fail("no command dialog is open");
                commandRow_ = -1;
                picks_.clear();
                return Complete();
            case ps::Verb::BattleOrder:
            case ps::Verb::BattleRetreat:
            case ps::Verb::BattleEnd: return BattleLine();
            default: return Fail("this action is not played by the rules yet");
        }
    }

    // The sortie dialog on the picked target as it opens: the advisor's guidance on the
    // sortie when due, an officer's suggestion of a secret plan.
    bool OpenSortieByRules(CGameData& db) {
        const CCity* source = FindCity(db, commandKey_);
        const CForce* force = source ? FindForce(db, source->GetForceId()) : nullptr;
        if (!force) return Fail("the sortie has no force"), false;
        SortieOrder& order = sortieOrder_;
        InitSortiePlan(order);
        order.sourceCity = commandKey_;
        order.kind = kSortieAttack;
        order.targetCity = sortieTarget_;
        order.strategist = -1;
        sortieOfficers_.assign(kPersonCount, -1);
        sortieOfficers_.resize(static_cast<std::size_t>(
            std::max(0, ListCityOfficersForCommand(db, commandKey_, kSortieAttack, sortieOfficers_))));
        InRules([&] {
            if (!IsExplained(db, Explanation::Sortie)) Explain(db, force->GetId(), Explanation::Sortie);
            const SortiePlanSuggestion s = SuggestSortiePlan(db, order, 0, sortieOfficers_);
            if (const CPerson* speaker = FindPerson(db, s.officer)) {
                RuleRequest speech(kMsgSortiePlanSuggestion);
                speech.Tag(RecordKind::Person, s.officer, 0);
                speech.Tag(RecordKind::Person, speaker->GetRulerId(), 1);
                speech.Tag(RecordKind::Hisaku, s.plan, 0);
                ShowRuleRequestBySpeaker(db, speech, s.officer);
                order.planSuggested = 1;
            }
            return 0;
        });
        if (force->GetState(ForceStateField::requestTargetCity) == sortieTarget_ &&
            FindForce(db, force->GetState(ForceStateField::requestForce)))
            return Fail("a support request names the target (its question is answered no)"), false;
        return true;
    }
    // The dialog's automatic composition, its decide with yes to its questions, and the
    // sortie launched.
    void AcceptSortieByRules(CGameData& db) {
        if (sortieTarget_ < 0) return Fail("the dialog did not open (no target picked)");
        SortieOrder& order = sortieOrder_;
        ApplySortieAutoOrganise(db, order, sortieOfficers_, kSortieOrderUnits, false, &order.strategist);
        if (std::none_of(order.units.begin(), order.units.end(),
                         [](const SortieOrderUnit& u) { return u.officer >= 0 && u.troops > 0; }))
            return Fail("the decide button is not enabled (the composition has no troops)");
        order.supportAccepted = 0;
        InRules([&] { return LaunchSortie(db, order, nullptr); });
        commandRow_ = -1;
        sortieTarget_ = -1;
        return Complete();
    }

    // The command button of the action's category and place in its panel (-1 none).
    static int32_t CommandIndex(const ps::Action& a) {
        const CommandFrameShape* shape = CommandFrameOf(a.args[0]);
        return shape ? shape->buttons[static_cast<std::size_t>(a.args[1])] : -1;
    }
    // The main screen's button that opens a category's panel (-1 none).
    static int32_t CategoryButton(int32_t category) {
        static constexpr int32_t kButtons[] = {20, 19, 18, 17, 16};
        return category >= 0 && category < 5 ? kButtons[category] : -1;
    }

    // ---- the standing answers and the take-over ---------------------------------------

    // The game the campaign runner saved, put into his save folder (waiting for it when it
    // is not saved yet); false when it did not come.
    bool TakePreparedSave() {
        if (saveFd_ < 0 || saveTaken_) return true;
        saveTaken_ = true;
        uint64_t sizes[3] = {};
        if (!ReadAll(saveFd_, sizes, sizeof sizes) || sizes[0] > 4096 || sizes[1] > 4096 || sizes[2] > (1u << 28))
            return Fail("the computer's game did not come"), false;
        std::string why(sizes[0], '\0'), relative(sizes[1], '\0');
        std::vector<uint8_t> bytes(sizes[2]);
        if (!ReadAll(saveFd_, why.data(), why.size()) || !ReadAll(saveFd_, relative.data(), relative.size()) ||
            !ReadAll(saveFd_, bytes.data(), bytes.size()))
            return Fail("the computer's game did not come whole"), false;
        if (!why.empty()) return Fail("the computer's game was not saved: " + why), false;
        const fs::path file = root_ / "docs" / relative;
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        FILE* f = std::fopen(file.c_str(), "wb");
        const bool written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        if (f) std::fclose(f);
        if (!written) return Fail("the computer's game could not be put into the save folder"), false;
        return true;
    }

    // `battle quick` and `talent`: the answers stand from now on (alike in both forms).
    void Stand(const ps::Action& a) {
        if (a.verb == ps::Verb::BattleQuick) standing_.quick = true;
        else standing_.talentFacility = a.args[0], standing_.talentCard = a.args[1];
        Complete();
    }

    // A game the computer plays alone, in a computer force's turn: the map's pause with the
    // take-over button shown. The loaded game's first pause ends the load; `take-over` is
    // done in one (by the rules the take-over's rule; on the screens its button, yes to its
    // questions and the force's line in its list). True while the pause holds him.
    bool OnSpectator() {
        if (!IsSpectatorMode()) return spectatorFrames_ = 0, false;
        auto* main = Person::FindShown<CTacMainBase>();
        CMainScreenButton* takeOver = main ? main->Button(5) : nullptr;
        if (!main || !main->Busy() || !takeOver || !takeOver->IsShown() || !takeOver->IsEnabled())
            return spectatorFrames_ = 0, false;
        ++spectatorFrames_;
        if (busy_ && next_ < actions_.size() && Current().verb == ps::Verb::Load && step_ > 0) {
            loadedFrames_ = 0;
            if (Tracing()) {
                CGameData& db = GetGameData();
                for (int32_t f = 0; f < kForceCount; ++f)
                    if (FindForce(db, f)) {
                        std::string cities;
                        for (int32_t c = 0; c < kCityCount; ++c)
                            if (const CCity* city = FindCity(db, c); city && city->GetForceId() == f)
                                cities += " " + std::to_string(c);
                        std::fprintf(stderr, "loaded force %d: advisor %d, cities%s\n", f, ForceAdvisor(db, f),
                                     cities.c_str());
                    }
            }
            Complete();
            return true;
        }
        if (next_ >= actions_.size() || Current().verb != ps::Verb::TakeOver) return false;
        if (!busy_) {
            busy_ = true;
            step_ = 0, idle_ = 0;
            stage_ = "begun in a computer force's turn";
        }
        if (step_ > 0) return true;
        // The button's click reaches the screen when its release is due (kClickFrames later):
        // by the rules the take-over comes at that frame.
        if (loadedFrames_ < kTakeOverFrame + (form_ == Form::Rules ? kClickFrames : 0)) return true;
        const int32_t force = Current().args[0];
        if (Tracing()) std::fprintf(stderr, "take-over at loaded frame %d\n", loadedFrames_);
        if (form_ == Form::Rules) {
            if (!InRules([&] { return TakeOverForceAsPlayer(GetGameData(), force); }))
                return Fail("the force cannot be taken over"), true;
            step_ = 1;
            return true;
        }
        lists_.takeOverForce = force;
        person_.answers.assign({true, true});  // whether he takes over, and the force
        stage_ = "the take-over button clicked";
        Click(*takeOver);
        takeOverClicked_ = true;
        step_ = 1, idle_ = 0;
        return true;
    }
    // On the screens: the take-over button's click reaches the screen; its frame must be the
    // one at which the rules form takes the force over.
    static void TakeOverHook(CTacMainBase& main) {
        if (ScriptedPlayer* p = g_screens) {
            if (Tracing()) std::fprintf(stderr, "the take-over button reached the screen at loaded frame %d\n", p->loadedFrames_);
            if (p->loadedFrames_ != kTakeOverFrame + kClickFrames)
                p->Fail("the take-over button's click reached the screen at loaded frame " +
                        std::to_string(p->loadedFrames_) + ", not at the frame the rules take the force over");
        }
        main.TakeOverForce();
    }
    static inline ScriptedPlayer* g_screens = nullptr;
    // On the screens: the take-over is done once the force is his.
    bool OnTakeOverDone() {
        if (form_ != Form::Screens || !busy_ || next_ >= actions_.size() || Current().verb != ps::Verb::TakeOver ||
            step_ != 1)
            return false;
        if (GetPlayerForceId(GetGameData()) == Current().args[0] && !IsSpectatorMode()) return false;
        if (++idle_ > 600) Fail("the take-over did not make the force his (" + stage_ + ")");
        return false;
    }

    // The talent discovery's dialogs on the screens: the facility button and the card of the
    // script's `talent` line, then each dialog's decide (the new officer keeps the drawn
    // name); the training and the expedition that may follow are cancelled (nothing
    // chosen). True while one is in front.
    bool OnTalentDialog(CStrategyBaseCmdDialog2* dialog) {
        auto* house = dynamic_cast<CBattekiSelectHouseDialog*>(dialog);
        auto* person = dynamic_cast<CBattekiSelectPersonDialog*>(dialog);
        const bool other = dynamic_cast<CSelectBattekiTrainingDialog*>(dialog) ||
                           dynamic_cast<CBattekiExpeditionStartStartCmdDialog*>(dialog);
        auto* naming = dynamic_cast<CBattekiPersonEditDialog*>(dialog);
        if (!house && !person && !other && !naming) return false;
        if (dialog != talentShown_) talentShown_ = dialog, talentSettle_ = 0;
        if (++talentSettle_ % 60 != 40) return true;
        const auto decide = [&](CVexorDialog::Button which) {
            CVexorNarButton* b = dialog->StandardButton(which);
            if (!b || !b->IsShown() || !b->IsEnabled()) return Fail("the talent dialog's button is not enabled"), true;
            Click(*b);
            return true;
        };
        if (other) return decide(CVexorDialog::kCancel);
        if (naming) return decide(CVexorDialog::kDecide);
        const int32_t button = standing_.talentFacility, card = standing_.talentCard;
        if (button < 0) return Fail("a talent dialog opened without a talent line"), true;
        if (house) {
            if (house->ChosenKind() == kTalentFacilityKinds[static_cast<std::size_t>(button)])
                return decide(CVexorDialog::kDecide);
            CVexorNarButton& b = house->Button(button);
            if (!b.IsShown() || !b.IsEnabled()) return Fail("the talent's facility button is not enabled"), true;
            ClickWhereItTakes(b);
            return true;
        }
        if (card >= person->CardCount()) return Fail("the talent's card is not shown"), true;
        if (person->ChosenSlot() < 0) {
            ClickWhereItTakes(person->Card(card));
            return true;
        }
        standing_.talentFacility = standing_.talentCard = -1;  // the discovery is answered
        return decide(CVexorDialog::kDecide);
    }

    // ---- the battle ------------------------------------------------------------------

    // A battle line: the orders of the next war's battle. At the first one the person is
    // made ready for it (on the screens the person at the battle screen; by the rules the
    // twin, given the shown battle's record when its war begins). The war comes at a later
    // end of turn.
    void BattleLine() {
        if (form_ == Form::Screens && !screenBattle_) {
            screenBattle_ = std::make_unique<scriptedbattle::ScreenBattlePlayer>(battleOrders_);
            screenBattle_->Install();
        }
        if (form_ == Form::Rules && !twin_) {
            twin_ = std::make_unique<scriptedbattle::HeadlessTwinPlayer>(twinRecord_, battleOrders_);
            twin_->Install();
            g_rules = this;
            twinRunner_ = ::SetWarBattleRunner(&ScriptedPlayer::RulesWar);
        }
        Complete();
    }
    // By the rules: the war's battle waits for the shown one's record, then its twin plays it.
    static int32_t RulesWar(CGameData& db, BattleSetup& setup, std::span<const int32_t, 20> slots,
                            const WarBattleArgs& args) {
        ScriptedPlayer* p = g_rules;
        if (p && !p->recordRead_) {
            p->recordRead_ = true;
            uint64_t n = 0;
            std::vector<uint8_t> bytes;
            bool ok = ReadAll(p->warFd_, &n, sizeof n) && n < (uint64_t{1} << 30);
            if (ok) bytes.resize(n), ok = ReadAll(p->warFd_, bytes.data(), bytes.size());
            if (!ok || !WarFromBytes(bytes, p->twinRecord_, p->shownEnd_)) {
                p->twinRecord_ = {};
                p->Fail("the shown battle's record did not come");
            }
        }
        if (p) {
            TakePlayTime(db, p->twinRecord_.gameBefore);
            TakePlayTime(db, p->twinRecord_.gameAfterCouncil);
        }
        return p && p->twinRunner_ ? p->twinRunner_(db, setup, slots, args) : 0;
    }
    // After the war: on the screens its record goes to the rules' game; by the rules the
    // twin's battle is held against the shown one.
    void AfterBattle() {
        if (screenBattle_ && !recordSent_ && screenBattle_->End().seen && !screenBattle_->Battle()) {
            recordSent_ = true;
            const std::vector<uint8_t> bytes = WarToBytes(screenBattle_->Record(), screenBattle_->End());
            const uint64_t n = bytes.size();
            if (!WriteAll(warFd_, &n, sizeof n) || !WriteAll(warFd_, bytes.data(), bytes.size()))
                Fail("the battle's record could not be sent to the rules' game");
        }
        if (twin_ && !twinChecked_ && twin_->Played()) {
            twinChecked_ = true;
            if (!twin_->Failure().empty()) return Fail("the battle's twin: " + twin_->Failure());
            if (const std::string d = scriptedbattle::CompareBattleEnds(shownEnd_, twin_->End()); !d.empty())
                return Fail("the battle went otherwise than on the screen: " + d);
        }
    }
    // The war's summing up after its battle (it changes nothing): looked at, then its
    // decide; true while it stands.
    bool OnAfterBattle() {
        auto* d = Person::FindShown<CAfterBattleDialog>();
        if (!d) return false;
        if (d != afterBattleSeen_) afterBattleSeen_ = d, afterBattleSettle_ = 0;
        CVexorNarButton* decide = d->StandardButton(CVexorDialog::kDecide);
        if (++afterBattleSettle_ % 60 == 40 && decide && decide->IsShown() && decide->IsEnabled()) Click(*decide);
        return true;
    }
    // On the screens, while the script's battle is under way: the council's decide, then
    // the orders; true while the battle holds him.
    bool OnBattle() {
        if (!screenBattle_) return false;
        // An order he could not give ends his orders: asked before whether he is done.
        if (!screenBattle_->Failure().empty()) {
            // A person who cannot give his orders hands the battle over.
            if (screenBattle_->Battle()) screenBattle_->Battle()->Scene().state.quick = 1;
            Fail("on the battle screen: " + screenBattle_->Failure());
            return true;
        }
        if (screenBattle_->Done()) return false;
        if (auto* council = Person::FindShown<battle::council::CCouncilSceneManager>()) {
            if (council != councilSeen_) councilSeen_ = council, councilSettle_ = 0;
            CVexorNarButton* decide = council->StandardButton(CVexorDialog::kDecide);
            if (++councilSettle_ % 60 == 40 && decide && decide->IsShown() && decide->IsEnabled()) Click(*decide);
            return true;
        }
        if (!screenBattle_->Battle()) {
            // After the battle an order still to give came too late (he notes that it did).
            if (screenBattle_->End().seen) screenBattle_->Act();
            return false;
        }
        if (Tracing() && frames_ % 100 == 0) {
            // The battle's tick and each unit's troops, to time a script's orders by.
            battle::BattleHarness& h = *screenBattle_->Battle();
            std::fprintf(stderr, "battle frame %d: tick %d, troops", frames_, h.Scene().state.tickCount);
            for (int32_t slot = 0; slot < 32; ++slot)
                if (const battle::CUnitFormation* u = h.Units().GetActiveUnit(slot); u && u->InUse())
                    std::fprintf(stderr, " %d:%d/%d", slot, u->troops, u->startingTroops);
            std::fprintf(stderr, "\n");
        }
        if (battlePause_ > 0) {
            --battlePause_;
            return true;
        }
        // Yes to the question whether his army withdraws, when that order comes.
        const scriptedbattle::WarRecord& r = screenBattle_->Record();
        for (std::size_t i = 0; i < r.givenAfter.size(); ++i)
            if (r.givenAfter[i] < 0) {
                if (screenBattle_->Orders()[i].kind == scriptedbattle::BattleOrder::Kind::Retreat && person_.answers.empty())
                    person_.answers.push_back(true);
                break;
            }
        if (screenBattle_->Act()) battlePause_ = 3;
        return true;
    }

    // ---- on the screens ------------------------------------------------------------

    void ByScreens(CTacMainBase& main) {
        const ps::Action& a = Current();
        switch (a.verb) {
            case ps::Verb::EndTurn: {
                if (clickedEnd_) return;
                const CMainScreenButton* end = main.Button(21);
                if (!end || !end->IsShown() || !end->IsEnabled()) return Fail("the end-turn button is not enabled");
                clickedEnd_ = true;
                questionSettle_ = 0;
                stage_ = "the end-turn button clicked";
                Click(*end);
                return;
            }
            case ps::Verb::Post: return StripOnScreens(main, true, a.args[0], a.args[1]);
            case ps::Verb::Build: return StripOnScreens(main, false, a.args[0], a.args[1]);
            case ps::Verb::Save:
            case ps::Verb::Load: {
                if (step_ == 0) {
                    if (a.verb == ps::Verb::Load && !TakePreparedSave()) return;
                    CMainScreenButton* system = main.Button(1);
                    if (!system || !system->IsShown() || !system->IsEnabled())
                        return Fail("the system button is not enabled");
                    person_.answers.assign(8, true);  // the dialogs' own questions
                    step_ = 1;
                    sawDialog_ = false;
                    stage_ = "the system button clicked";
                    Click(*system);
                    return;
                }
                // Back at the wait with every system window closed.
                if (a.verb == ps::Verb::Save && sawDialog_) return Complete();
                if (++idle_ > 200) return Fail("the system window did not open (" + stage_ + ")");
                return;
            }
            case ps::Verb::Negotiate:
                negotiate_ = a.args[0];
                request_ = a.args.size() > 1 ? a.args[1] : -1;
                return Complete();
            case ps::Verb::BattleQuick:
            case ps::Verb::Talent: return Stand(a);
            case ps::Verb::Command: {
                const int32_t index = CommandIndex(a);
                ++idle_;
                if (step_ == 0) {
                    // The sortie's target list comes before its dialog: he clicks the city
                    // line the script's next action picks (none: he closes the list).
                    lists_.targetCity = -1;
                    if (index == kSortieCommand && next_ + 1 < actions_.size() &&
                        actions_[next_ + 1].verb == ps::Verb::Pick &&
                        actions_[next_ + 1].args[0] == static_cast<int32_t>(ps::PickKind::City))
                        lists_.targetCity = actions_[next_ + 1].args[1];
                    CMainScreenButton* open = main.Button(CategoryButton(a.args[0]));
                    if (!open || !open->IsShown() || !open->IsEnabled())
                        return Fail("the category's button is not enabled");
                    stage_ = "the category's button clicked";
                    Click(*open);
                    step_ = 1, idle_ = 0;
                    return;
                }
                if (step_ == 1) {
                    if (!main.IsCommandPanelOpen() || main.OpenCategory() != a.args[0]) {
                        if (idle_ > 200) return Fail("the category's panel did not open");
                        return;
                    }
                    CMainScreenButton* command = index >= 0 ? main.Button(index) : nullptr;
                    if (!command || !command->IsShown()) return Fail("the category has no such command");
                    if (!command->IsEnabled()) return Fail("the command cannot be given now");
                    if (idle_ < 20) return;
                    stage_ = "the command's button clicked";
                    Click(*command);
                    step_ = 2, idle_ = 0;
                    return;
                }
                if (idle_ > 400) return Fail("the command's dialog did not open");
                return;
            }
            case ps::Verb::Cancel:
            case ps::Verb::Accept:
                // Back at the wait once the dialog closed.
                if (step_ == 1) return Complete();
                return Fail("no command dialog is open");
            case ps::Verb::Pick: return Fail("no command dialog is open");
            case ps::Verb::BattleOrder:
            case ps::Verb::BattleRetreat:
            case ps::Verb::BattleEnd: return BattleLine();
            default: return Fail("this action is not played on the screens yet");
        }
    }

    // Clicks the shown line of the strip whose row holds the id; false when none shows.
    template <class Strip>
    static bool ClickStripLine(Strip& strip, int32_t id) {
        auto* list = strip.List();
        if (!list) return false;
        if (Tracing())
            for (std::size_t i = 0; i < strip.Ids().size(); ++i)
                std::fprintf(stderr, "dialog line %zu: id %d\n", i, strip.Ids()[i]);
        for (int32_t i = 0; i < CImageListBase::kMaxButtons; ++i) {
            const int32_t item = list->ItemOfButton(i);
            if (CImageListBtn* b = list->Button(i); b && b->IsShown() && item >= 0 &&
                                                     item < static_cast<int32_t>(strip.Ids().size()) &&
                                                     strip.Ids()[static_cast<std::size_t>(item)] == id) {
                ClickWhereItTakes(*b);
                return true;
            }
        }
        return false;
    }

    // A command dialog in front: the command's action done once it settled, then the
    // script's lines in it (a line of its list picked, the decide or the cancel button).
    // True while one is in front.
    bool OnCommandDialog() {
        auto* dialog = Person::FindShown<CStrategyBaseCmdDialog2>();
        // A negotiation's step gone: the next one is another step, wherever it lies.
        if (!dynamic_cast<CGaikouKousyouCmdDialog*>(dialog)) negotiationShown_ = lastStepAnswered_ = nullptr;
        if (!dialog) return false;
        if (OnTalentDialog(dialog)) return true;
        // (its header and the envoy dialogs' cannot be read together: known by its type's name)
        if (CStrategyBaseCmdDialog2* tribe =
                std::string_view(typeid(*dialog).name()).find("CForeignerGaikouKousyouCmdDialog") != std::string_view::npos
                    ? dialog
                    : nullptr) {
            // A deal with a tribe his envoy went to: broken off (yes to the question whether
            // he means it), as the rules' negotiation answers it.
            if (tribe != recruitmentShown_) recruitmentShown_ = tribe, recruitmentSettle_ = 0;
            if (++recruitmentSettle_ % 60 != 40) return true;
            CVexorNarButton* cancel = tribe->StandardButton(CVexorDialog::kCancel);
            if (!cancel || !cancel->IsShown() || !cancel->IsEnabled())
                return Fail("the tribe dialog's cancel button is not enabled"), true;
            person_.answers.push_front(true);
            Click(*cancel);
            return true;
        }
        if (auto* touyou = dynamic_cast<CTouyouCmdDialog*>(dialog)) {
            // A recruited officer: declined (yes to the question whether he refuses him), a
            // notice closed.
            if (touyou != recruitmentShown_) recruitmentShown_ = touyou, recruitmentSettle_ = 0;
            if (++recruitmentSettle_ % 60 != 40) return true;
            CVexorNarButton* cancel = touyou->StandardButton(CVexorDialog::kCancel);
            CVexorNarButton* b = cancel && cancel->IsShown() ? cancel : touyou->StandardButton(CVexorDialog::kDecide);
            if (!b || !b->IsShown() || !b->IsEnabled()) return Fail("the recruitment dialog cannot be closed"), true;
            if (b == cancel && !(touyou->Modes() & (kTouyouKeepOnCancel | kTouyouNoRefusal)))
                person_.answers.push_front(true);
            if (recruitmentSettle_ == 40) ++recruitmentClicks_;
            Click(*b);
            return true;
        }
        if (auto* step = dynamic_cast<CGaikouKousyouCmdDialog*>(dialog)) {
            // A step of a negotiation: decided as presented, or the negotiation broken off.
            if (step != negotiationShown_) negotiationShown_ = step, negotiationSettle_ = 0;
            if (++negotiationSettle_ != 60) return true;
            const bool request = step->Proposal().replyFlag == 0 && step->SavedMode() == kStepPropose;
            if (negotiate_ > 0 && request && request_ >= 0 && step->Mode() == kNegotiationContentsPage) {
                // His request: its button on the contents page (the page closes once it is chosen).
                CNegotiationContentButton& content = step->ContentButtons().Button(request_);
                if (!content.IsShown() || !content.IsEnabled())
                    return Fail("the request's button is not enabled on the contents page"), true;
                if (Tracing())
                    std::fprintf(stderr, "negotiation step: request %d clicked on the contents page\n", request_);
                ClickWhereItTakes(content);
                ++requestClicks_;
                negotiationSettle_ = 0;
                return true;
            }
            if (negotiate_ > 0 && request) {
                // The decide asks again when the request is unlikely, and when it is tribute
                // alone: yes to each.
                const std::size_t asked = (step->WarningState() != 0 ? 1u : 0u) +
                                          (step->Proposal().contentKind == kNegotiationTributeKind ? 1u : 0u);
                person_.answers.assign(asked, true);
            }
            CVexorNarButton* b = step->StandardButton(negotiate_ > 0 ? CVexorDialog::kDecide : CVexorDialog::kCancel);
            if (!b || !b->IsShown() || !b->IsEnabled())
                return Fail(negotiate_ > 0 ? "the negotiation's decide button is not enabled"
                                           : "the negotiation's cancel button is not enabled"),
                       true;
            // Breaking off asks whether he means it: yes (in Step).
            answeredBreak_ = negotiate_ <= 0;
            if (Tracing())
                std::fprintf(stderr, "negotiation step: %s clicked (mode %d)\n", negotiate_ > 0 ? "decide" : "cancel",
                             step->Proposal().mode);
            ClickWhereItTakes(*b);
            if (step != lastStepAnswered_) ++negotiationClicks_, lastStepAnswered_ = step;
            negotiationSettle_ = -200;  // the next step's dialog may be the same one
            return true;
        }

        if (busy_ && next_ < actions_.size() && Current().verb == ps::Verb::EndTurn &&
            (dynamic_cast<CShutsujinCmdDialog*>(dialog) || dynamic_cast<CShutsujinCmdDialog*>(dialog->Parent()))) {
            // A sortie the war asks of him at the end of his turn: cancelled.
            if (dialog != recruitmentShown_) recruitmentShown_ = dialog, recruitmentSettle_ = 0;
            if (++recruitmentSettle_ % 60 != 40) return true;
            CVexorNarButton* cancel = dialog->StandardButton(CVexorDialog::kCancel);
            if (!cancel || !cancel->IsShown() || !cancel->IsEnabled())
                return Fail("the war's sortie dialog cannot be cancelled"), true;
            if (recruitmentSettle_ == 40) ++warSortieClicks_;
            Click(*cancel);
            return true;
        }
        if (!busy_) {
            if (next_ >= actions_.size()) return true;
            busy_ = true;
            step_ = 0, idle_ = 0;
            stage_ = "begun in the dialog";
        }
        if (++idle_ < 40) return true;
        const ps::Action& a = Current();
        switch (a.verb) {
            case ps::Verb::Command:
                if (step_ == 2) Complete();
                return true;
            case ps::Verb::Pick: {
                if (step_ == 1) {
                    Complete();
                    return true;
                }
                const int32_t kind = a.args[0], id = a.args[1];
                bool clicked = false;
                if (auto* sortie = dynamic_cast<CShutsujinCmdDialog*>(dialog)) {
                    // The target city was clicked in the list before the dialog opened.
                    if (kind != static_cast<int32_t>(ps::PickKind::City) || sortie->GetDecision().targetCity != id)
                        return Fail("the sortie dialog opened on another target"), true;
                    Complete();
                    return true;
                }
                if (auto* stipend = dynamic_cast<CKazouCmdDialog*>(dialog)) {
                    if (kind != static_cast<int32_t>(ps::PickKind::Officer)) return Fail("the dialog lists officers"), true;
                    clicked = ClickStripLine(stipend->Strip(), id);
                } else if (auto* envoy = dynamic_cast<CGaikouCmdDialog*>(dialog)) {
                    if (kind == static_cast<int32_t>(ps::PickKind::Officer)) clicked = ClickStripLine(envoy->Envoys(), id);
                    else if (kind == static_cast<int32_t>(ps::PickKind::Force)) {
                        // The forces are shown by their rulers.
                        const CForce* force = FindForce(GetGameData(), id);
                        clicked = force && ClickStripLine(envoy->Targets(), force->Get(ForceField::ruler));
                    } else return Fail("the dialog lists envoys and forces"), true;
                } else {
                    return Fail("this dialog's list is not picked on the screens yet"), true;
                }
                if (clicked) {
                    stage_ = "the line clicked in the dialog";
                    step_ = 1, idle_ = 0;
                    return true;
                }
                return Fail("the line is not in sight in the dialog's list"), true;
            }
            case ps::Verb::Accept:
            case ps::Verb::Cancel: {
                if (step_ == 1) {
                    // The dialog opened again after the decision was applied.
                    if (a.verb == ps::Verb::Accept) Complete();
                    return true;
                }
                auto* sortie = dynamic_cast<CShutsujinCmdDialog*>(dialog);
                if (sortie && a.verb == ps::Verb::Accept && step_ == 0) {
                    // The sortie composed by its automatic composition button first.
                    CVexorMarkerNarButton& autoButton = sortie->CommandButton(kSortieAuto);
                    if (!autoButton.IsShown() || !autoButton.IsEnabled())
                        return Fail("the sortie's composition button is not enabled"), true;
                    stage_ = "the sortie's composition button clicked";
                    ClickWhereItTakes(autoButton);
                    step_ = 2, idle_ = 0;
                    return true;
                }
                // Yes to the sortie's questions at its decide (food, support, reserve).
                if (sortie && a.verb == ps::Verb::Accept) person_.answers.assign(6, true);
                CVexorNarButton* b =
                    dialog->StandardButton(a.verb == ps::Verb::Accept ? CVexorDialog::kDecide : CVexorDialog::kCancel);
                if (!b || !b->IsShown() || !b->IsEnabled())
                    return Fail(a.verb == ps::Verb::Accept ? "the decide button is not enabled"
                                                           : "the cancel button is not enabled"),
                           true;
                stage_ = a.verb == ps::Verb::Accept ? "the decide button clicked" : "the cancel button clicked";
                Click(*b);
                step_ = 1, idle_ = -200;  // the dialog closes and opens again meanwhile
                return true;
            }
            default: return Fail(std::string("a dialog is open (") + typeid(*dialog).name() + ")"), true;
        }
    }

    // The system window and its save and load dialogs while a save or a load is played;
    // true while one of them is in front (acted on once it settled).
    bool OnSystemWindows() {
        auto* kinou = Person::FindShown<CTacKinouWin>();
        auto* save = Person::FindShown<CSaveDlg>();
        auto* comment = Person::FindShown<CSaveImeDlg>();
        auto* load = Person::FindShown<CSavedataLoadDlg>();
        if (!kinou && !save && !comment && !load) return false;
        idle_ = 0;
        const bool saving = busy_ && next_ < actions_.size() && Current().verb == ps::Verb::Save;
        const bool loading = busy_ && next_ < actions_.size() && Current().verb == ps::Verb::Load;
        if (save || load) sawDialog_ = true;
        if (++windowSettle_ < 40) return true;
        windowSettle_ = 0;
        const int32_t slot = saving || loading ? Current().args[0] : -1;
        if (comment) {
            stage_ = "the save comment decided";
            Click(comment->DecideButton());
        } else if (save) {
            if (!saving) Fail("a save dialog opened outside a save");
            else ClickSlot(save->Pages(), slot, "the save slot clicked");
        } else if (load) {
            if (!loading) Fail("a load dialog opened outside a load");
            else ClickSlot(load->View().Pages(), slot, "the load slot clicked");
        } else if (kinou) {
            const KinouButton b = sawDialog_ || (!saving && !loading) ? KinouButton::Back
                                  : saving                            ? KinouButton::Save
                                                                      : KinouButton::Load;
            if (CVexorStrNarButton* button = kinou->Button(static_cast<int32_t>(b)); button && button->IsShown()) {
                stage_ = "a system window button clicked";
                Click(*button);
            }
        }
        return true;
    }

    // The slot's button on its page (the page's button first when another page shows).
    void ClickSlot(CSlotPages& pages, int32_t slot, const char* what) {
        if (pages.IsSliding()) return;
        const int32_t page = slot / kSlotsPerPage;
        if (pages.CurrentPage() != page) {
            stage_ = "the slot's page clicked";
            Click(pages.PageButton(page));
            return;
        }
        stage_ = what;
        Click(pages.SlotButton(slot));
    }

    static CHouse* Facility(int32_t id) {
        return id >= 0 && id < 480 ? GetGameData().GetHouseElement().GetHouse(static_cast<uint32_t>(id)) : nullptr;
    }

    // The strip of the action: the posting strip (button 36) or the construction strip
    // (button 37) of the city view.
    struct StripSeen {
        CView* view = nullptr;
        bool open = false;
        CImageListBase* list = nullptr;
        int32_t current = -1;  // the officer posted, or the facility's type
        CView* close = nullptr;
    };
    static StripSeen SeeStrip(bool posting, int32_t facility) {
        StripSeen out;
        auto* windows = dynamic_cast<CCityFacilityWindows*>(&GetCityFacilityWindows());
        if (!windows) return out;
        if (posting) {
            if (CTacHaizokuWin* w = windows->Posting(); w && w->IsBuilt()) {
                out = {w, w->IsOpen() != 0, w->List(), w->CurrentOfficer(), &w->Control(PostingControl::Close)};
            }
        } else if (CTacKensetsuWin* w = windows->Construction(); w && w->IsBuilt()) {
            // The strip does not read its facility again: the type is the facility's record's.
            const CHouse* h = Facility(facility);
            out = {w, w->IsOpen() != 0, w->List(), h && !h->IsEmpty() ? h->Get(HouseField::designId) : -1,
                   &w->Control(ConstructionControl::Close)};
        }
        return out;
    }
    // What the strip's item stands for: an officer, or a facility type.
    static int32_t StripItem(bool posting, int32_t item) {
        auto* windows = dynamic_cast<CCityFacilityWindows*>(&GetCityFacilityWindows());
        if (!windows) return -1;
        return posting ? windows->Posting()->OfficerAt(item) : windows->Construction()->TypeAt(item);
    }

    // The posting and the construction: his city on the force map, the facility's plate
    // in the city view (the pointer rests on it until its panel shows), its posting or
    // construction button, the officer's or the type's line in the strip, the strip's
    // close button, the map button; done back on the force map.
    void StripOnScreens(CTacMainBase& main, bool posting, int32_t facility, int32_t choice) {
        auto* city = dynamic_cast<CTacDomainCity*>(&main);
        const StripSeen strip = SeeStrip(posting, facility);
        const char* what = posting ? "officer" : "type";
        ++idle_;
        switch (step_) {
            case 0:  // the city view
                if (city) {
                    step_ = 1, idle_ = 0;
                    return;
                }
                if (auto* map = dynamic_cast<CForceMap*>(&main); map && idle_ == 1) {
                    stage_ = "his city clicked on the force map";
                    ClickWhereItTakes(map->Territory(map->CurrentCity()));
                }
                if (idle_ > 400) return Fail("the city view did not open");
                return;
            case 1: {  // the facility's plate and its strip's button
                if (!city) return;
                int32_t slot = -1;
                for (int32_t s = 0; s < city->Plates().Count(); ++s)
                    if (city->FacilityOfSlot(s) == facility) slot = s;
                if (Tracing() && idle_ == 1)
                    for (int32_t s = 0; s < city->Plates().Count(); ++s)
                        if (CHouse* h = Facility(city->FacilityOfSlot(s)))
                            std::fprintf(stderr, "plate %d: facility %d kind %d worker %d\n", s, city->FacilityOfSlot(s),
                                         h->GetHouseKind(), h->WorkerId());
                if (slot < 0) return Fail("the city view has no plate of this facility");
                if (city->PanelFacility() == facility) {
                    CMainScreenButton* button = city->Button(posting ? 36 : 37);
                    if (button && button->IsShown() && button->IsEnabled()) {
                        stage_ = posting ? "the posting button clicked" : "the construction button clicked";
                        ClickWhereItTakes(*button);
                        step_ = 2, idle_ = 0;
                        return;
                    }
                    if (idle_ > 120) return Fail(posting ? "the facility's posting button is not enabled"
                                                         : "the facility's construction button is not enabled");
                    return;
                }
                if (idle_ == 2) {
                    stage_ = "the pointer on the facility's plate";
                    const VxRect r = city->Plates().Button(slot).GetAbsoluteRect();
                    MoveTo({r.x + r.w / 2, r.y + r.h / 2});
                }
                if (idle_ > 120) return Fail("the facility's panel did not show");
                return;
            }
            case 2: {  // the choice's line in the strip
                if (!strip.view || !strip.open || !strip.list) {
                    if (idle_ > 400) return Fail("the strip did not open");
                    return;
                }
                CImageListBase& list = *strip.list;
                if (Tracing() && !tracedStrip_ && (tracedStrip_ = true))
                    for (int32_t i = 0; i < list.ItemCount(); ++i)
                        std::fprintf(stderr, "strip line %d: %s %d\n", i, what, StripItem(posting, i));
                for (int32_t i = 0; i < CImageListBase::kMaxButtons; ++i)
                    if (CImageListBtn* b = list.Button(i);
                        b && b->IsShown() && StripItem(posting, list.ItemOfButton(i)) == choice) {
                        stage_ = std::string("the ") + what + "'s line clicked in the strip";
                        ClickWhereItTakes(*b);
                        step_ = 3, idle_ = 0;
                        return;
                    }
                if (idle_ > 60) return Fail(std::string("the ") + what + " is not in sight in the strip");
                return;
            }
            case 3:  // the choice applied (or a while gone by, as a person waits): the strip closed
                if (!strip.view) return;
                if (strip.current != choice && idle_ < 90) return;
                stage_ = "the strip's close button clicked";
                ClickWhereItTakes(*strip.close);
                step_ = 4, idle_ = 0;
                return;
            case 4: {  // back to the force map
                if (dynamic_cast<CForceMap*>(&main)) return Complete();
                if (!city || city->CitySubMode() != 0 || city->CameraMoving()) {
                    if (idle_ > 600) return Fail("the city view did not leave the strip");
                    return;
                }
                CMainScreenButton* map = city->Button(3);
                if (!map || !map->IsShown() || !map->IsEnabled()) return;
                if (idle_ % 200 == 1) {
                    stage_ = "the map button clicked";
                    Click(*map);
                }
                if (idle_ > 600) return Fail("the map button did not bring back the force map");
                return;
            }
            default: return;
        }
    }

    const std::vector<ps::Action>& actions_;
    Form form_;
    int warFd_ = -1;
    int saveFd_ = -1;
    bool saveTaken_ = false;
    StandingAnswers standing_;
    int spectatorFrames_ = 0;  // frames of the computer force's pause so far
    int loadedFrames_ = -1;    // frames since the loaded game's first computer turn (-1 before)
    static constexpr int kTakeOverFrame = 2;  // the take-over button clicked at this loaded frame
    static constexpr int kClickFrames = 3;    // frames from a click to the screen's answer to it
    bool takeOverClicked_ = false, takeOverTraced_ = false;
    CView* talentShown_ = nullptr;
    CView* recruitmentShown_ = nullptr;
    int recruitmentSettle_ = 0;
    int32_t recruitmentClicks_ = 0;
    int32_t warSortieClicks_ = 0;
    int talentSettle_ = 0;
    // The script's battle: its orders, the person at the battle screen or the twin by the rules.
    std::vector<scriptedbattle::BattleOrder> battleOrders_;
    std::unique_ptr<scriptedbattle::ScreenBattlePlayer> screenBattle_;
    std::unique_ptr<scriptedbattle::HeadlessTwinPlayer> twin_;
    ::WarBattleRunner twinRunner_ = nullptr;
    scriptedbattle::WarRecord twinRecord_;
    scriptedbattle::BattleEnd shownEnd_;
    bool recordSent_ = false, recordRead_ = false, twinChecked_ = false;
    int battlePause_ = 0;
    CView* councilSeen_ = nullptr;
    CView* afterBattleSeen_ = nullptr;
    int afterBattleSettle_ = 0;
    int councilSettle_ = 0;
    static inline ScriptedPlayer* g_rules = nullptr;
    fs::path root_;
    std::size_t next_ = 0;  // the action under way or next
    bool busy_ = false;     // the action at next_ has begun
    int32_t step_ = 0;      // where the action stands
    int32_t idle_ = 0;      // frames in the current step
    std::string stage_;     // the last thing done, for a report
    bool clickedEnd_ = false;
    bool sawDialog_ = false;
    bool inRules_ = false;
    // The command dialog the rules form has open (its list and the officers picked in it).
    static constexpr int32_t kStipendRaiseCommand = 32;
    static constexpr int32_t kDiplomacyCommand = 27;
    static constexpr int32_t kSortieCommand = 24;
    int32_t commandRow_ = -1;
    int32_t commandKey_ = -1;
    // The standing answer to the negotiations (1 each step decided as presented, 0 broken off).
    int32_t negotiate_ = 0;
    int32_t request_ = -1;  // the contents page's button his requests choose (-1: as presented)
    RulesNegotiation* rulesNegotiation_ = nullptr;
    CView* negotiationShown_ = nullptr;
    int negotiationSettle_ = 0;
    bool answeredBreak_ = false;
    bool inScene_ = false;
    int32_t eventScenes_ = 0;
    int32_t negotiationClicks_ = 0;  // negotiation steps answered on the screens
    CView* lastStepAnswered_ = nullptr;
    int32_t requestClicks_ = 0;  // requests chosen on the contents page on the screens
    int frames_ = 0;
    bool questionTraced_ = false;
    int32_t envoy_ = -1, target_ = -1;
    StipendRaiseState stipend_;
    std::vector<int32_t> picks_;
    bool tracedStrip_ = false;
    int questionSettle_ = 0;
    int windowSettle_ = 0;
    int settle_ = 0;
    bool acted_ = false;
    CView* current_ = nullptr;
    IForceMap* waitingFor_ = nullptr;
    Person person_;
    YearLists lists_;
    programwalk::FrameGaps gaps_{form_ == Form::Screens ? "-screens" : "-rules"};
    uint32_t lastAdvance_ = 16;  // the virtual time the last frame of his moved the clock on
    // The sortie the rules form composes: its source and the target picked (-1 none).
    int32_t sortieTarget_ = -1;
    SortieOrder sortieOrder_{};
    std::vector<int32_t> sortieOfficers_;
    std::vector<Note> notes_;
    std::string error_;
    std::string blockNames_;
};

// ---- the two games side by side, each in a child process ---------------------------

struct Child {
    pid_t pid = -1;
    int fd = -1;
};

// war: the pipe of the shown battle's record, from the screens' game to the rules' game.
Child StartGame(const std::vector<ps::Action>& actions, Form form, const int (&war)[2], int saveFd = -1) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::signal(SIGPIPE, SIG_IGN);  // a rules' game that stopped early leaves the record unread
        ::close(war[form == Form::Screens ? 0 : 1]);
        ScriptedPlayer player(actions, form, war[form == Form::Screens ? 1 : 0], saveFd);
        const Outcome out = player.Play();
        const auto put = [&](const void* p, std::size_t n) {
            if (::write(fds[1], p, n) != static_cast<ssize_t>(n)) ::_exit(2);
        };
        const uint32_t count = static_cast<uint32_t>(out.notes.size()), length = static_cast<uint32_t>(out.error.size());
        put(&count, sizeof count);
        if (count) put(out.notes.data(), count * sizeof(Note));
        put(&length, sizeof length);
        if (length) put(out.error.data(), length);
        const uint32_t names = static_cast<uint32_t>(out.blockNames.size());
        put(&names, sizeof names);
        if (names) put(out.blockNames.data(), names);
        put(&out.wallMs, sizeof out.wallMs);
        put(&out.virtualMs, sizeof out.virtualMs);
        put(&out.cpuMs, sizeof out.cpuMs);
        put(&out.negotiationSteps, sizeof out.negotiationSteps);
        put(&out.eventScenes, sizeof out.eventScenes);
        put(&out.requests, sizeof out.requests);
        put(&out.battleSeen, sizeof out.battleSeen);
        put(&out.battleHash, sizeof out.battleHash);
        put(&out.battleTicks, sizeof out.battleTicks);
        put(&out.armyTroops, sizeof out.armyTroops);
        put(&out.enemyTroops, sizeof out.enemyTroops);
        put(&out.armyWon, sizeof out.armyWon);
        put(&out.quickBattles, sizeof out.quickBattles);
        put(&out.talentQuestions, sizeof out.talentQuestions);
        put(&out.talentsPromoted, sizeof out.talentsPromoted);
        put(&out.recruitments, sizeof out.recruitments);
        put(&out.warSorties, sizeof out.warSorties);
        ::close(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

Outcome FinishGame(Child c) {
    Outcome out;
    if (c.pid < 0) {
        out.error = "the game could not be started in a child process";
        return out;
    }
    const auto get = [&](void* p, std::size_t n) {
        auto* at = static_cast<char*>(p);
        while (n > 0) {
            const ssize_t r = ::read(c.fd, at, n);
            if (r <= 0) return false;
            at += r, n -= static_cast<std::size_t>(r);
        }
        return true;
    };
    uint32_t count = 0, length = 0;
    bool ok = get(&count, sizeof count) && count < 100000;
    if (ok) {
        out.notes.resize(count);
        ok = (count == 0 || get(out.notes.data(), count * sizeof(Note))) && get(&length, sizeof length) && length < 100000;
    }
    if (ok) {
        out.error.resize(length);
        uint32_t names = 0;
        ok = (length == 0 || get(out.error.data(), length)) && get(&names, sizeof names) && names < 100000;
        if (ok) out.blockNames.resize(names);
        ok = ok && (names == 0 || get(out.blockNames.data(), names)) && get(&out.wallMs, sizeof out.wallMs) &&
             get(&out.virtualMs, sizeof out.virtualMs) && get(&out.cpuMs, sizeof out.cpuMs) &&
             get(&out.negotiationSteps, sizeof out.negotiationSteps) && get(&out.eventScenes, sizeof out.eventScenes) &&
             get(&out.requests, sizeof out.requests) &&
             get(&out.battleSeen, sizeof out.battleSeen) && get(&out.battleHash, sizeof out.battleHash) &&
             get(&out.battleTicks, sizeof out.battleTicks) && get(&out.armyTroops, sizeof out.armyTroops) &&
             get(&out.enemyTroops, sizeof out.enemyTroops) && get(&out.armyWon, sizeof out.armyWon) &&
             get(&out.quickBattles, sizeof out.quickBattles) && get(&out.talentQuestions, sizeof out.talentQuestions) &&
             get(&out.talentsPromoted, sizeof out.talentsPromoted) && get(&out.recruitments, sizeof out.recruitments) &&
             get(&out.warSorties, sizeof out.warSorties);
    }
    ::close(c.fd);
    int status = 0;
    ::waitpid(c.pid, &status, 0);
    out.reported = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!out.reported) out.error = "the game's process died before it reported (status " + std::to_string(status) + ")";
    return out;
}

// The month each note should show: the first month's, one more after each end of turn,
// the saved one after a load.
std::vector<int32_t> ExpectedMonths(const std::vector<ps::Action>& actions, int32_t first) {
    std::vector<int32_t> out{first};
    std::vector<int32_t> savedMonth(ps::kMaxSlot + 1, -1);
    int32_t month = first;
    for (const ps::Action& a : actions) {
        if (a.verb == ps::Verb::EndTurn) ++month;
        if (a.verb == ps::Verb::Save) savedMonth[static_cast<std::size_t>(a.args[0])] = month;
        if (a.verb == ps::Verb::Load) month = savedMonth[static_cast<std::size_t>(a.args[0])];
        out.push_back(month);
    }
    return out;
}

// The names of the save blocks whose hashes differ between two notes.
std::string DifferingBlocks(const Note& a, const Note& b, const std::string& names) {
    std::vector<std::string> name;
    for (std::size_t at = 0; at <= names.size();) {
        const std::size_t comma = std::min(names.find(',', at), names.size());
        name.push_back(names.substr(at, comma - at));
        at = comma + 1;
    }
    std::string out;
    for (uint32_t i = 0; i < std::min(a.blockCount, b.blockCount); ++i)
        if (a.blocks[i] != b.blocks[i]) out += (out.empty() ? "" : ", ") + (i < name.size() ? name[i] : std::to_string(i));
    return out.empty() ? "none (the blocks differ in number)" : out;
}

// The category and command of the last `command` line before the action (-1, -1 none).
std::pair<int32_t, int32_t> LastCommand(const std::vector<ps::Action>& actions, std::size_t before) {
    for (std::size_t i = before; i-- > 0;)
        if (actions[i].verb == ps::Verb::Command) return {actions[i].args[0], actions[i].args[1]};
    return {-1, -1};
}

std::string ScriptPath(const char* name = "year.txt") {
    return std::string(VEXOR_SOURCE_DIR) + "/tests/app/scripts/" + name;
}

// The script played on the screens and by the rules side by side.
struct Played {
    Outcome screens, rules;
};
// saves: the read ends of the pipes of a game the script loads, one for each game (-1 none).
Played PlayBothWays(const std::vector<ps::Action>& actions, std::array<int, 2> saves = {-1, -1}) {
    int war[2];
    if (::pipe(war) != 0) return {};
    const Child screensChild = StartGame(actions, Form::Screens, war, saves[0]);
    const Child rulesChild = StartGame(actions, Form::Rules, war, saves[1]);
    ::close(war[0]);
    ::close(war[1]);
    for (int fd : saves)
        if (fd >= 0) ::close(fd);
    Played p;
    p.screens = FinishGame(screensChild);
    p.rules = FinishGame(rulesChild);
    std::printf("the games took %.0f and %.0f ms on the virtual clock\n", p.screens.virtualMs, p.rules.virtualMs);
    return p;
}

// Both games played every action and agree at every note; the first disagreement names
// its action and month.
void ExpectAlikeAtEveryNote(const std::vector<ps::Action>& actions, const Outcome& screens, const Outcome& rules) {
    EXPECT_EQ(screens.error, "");
    EXPECT_EQ(rules.error, "");
    ASSERT_FALSE(screens.notes.empty()) << "the screens' game reached its first turn";
    ASSERT_FALSE(rules.notes.empty()) << "the rules' game reached its first turn";
    const std::size_t common = std::min(screens.notes.size(), rules.notes.size());
    for (std::size_t i = 0; i < common; ++i) {
        const Note& s = screens.notes[i];
        const Note& r = rules.notes[i];
        const std::string where = s.action < 0 ? std::string("the first wait of the first month")
                                               : "after " + ps::Describe(actions[static_cast<std::size_t>(s.action)]);
        ASSERT_EQ(s.action, r.action) << where;
        ASSERT_EQ(s.month, r.month) << "the games' months differ " << where;
        ASSERT_EQ(s.hash, r.hash) << "the screens changed the game otherwise than the rules " << where
                                  << " (month counter " << s.month << "); the blocks that differ: "
                                  << DifferingBlocks(s, r, screens.blockNames);
    }
    ASSERT_EQ(screens.notes.size(), actions.size() + 1) << "every action was played on the screens";
    ASSERT_EQ(rules.notes.size(), actions.size() + 1) << "every action was played by the rules";
}

TEST(ScriptedYear, TheScreensChangeTheGameAsTheRulesDo) {
    const ps::Script script = ps::ReadScriptFile(ScriptPath());
    ASSERT_TRUE(script.ok()) << script.error;
    ASSERT_FALSE(script.actions.empty());
    const std::vector<ps::Action>& actions = script.actions;

    const Played played = PlayBothWays(actions);
    const Outcome& screens = played.screens;
    const Outcome& rules = played.rules;
    ASSERT_NO_FATAL_FAILURE(ExpectAlikeAtEveryNote(actions, screens, rules));

    // The months went on as the script says, and each end of turn changed the game.
    const std::vector<int32_t> months = ExpectedMonths(actions, screens.notes[0].month);
    for (std::size_t i = 0; i < screens.notes.size(); ++i) {
        SCOPED_TRACE(i == 0 ? std::string("the first wait") : ps::Describe(actions[i - 1]));
        EXPECT_EQ(screens.notes[i].month, months[i]);
        if (i == 0) continue;
        const ps::Verb verb = actions[i - 1].verb;
        if (verb == ps::Verb::EndTurn || verb == ps::Verb::Post || verb == ps::Verb::Build) {
            EXPECT_NE(screens.notes[i].hash, screens.notes[i - 1].hash) << "the action changed the game";
        }
        if (verb == ps::Verb::Save) {
            EXPECT_EQ(screens.notes[i].hash, screens.notes[i - 1].hash) << "the save changed nothing of the game";
        }
        // A sortie's decide launches its army.
        if (verb == ps::Verb::Accept && LastCommand(actions, i - 1) == std::pair<int32_t, int32_t>{4, 0}) {
            EXPECT_NE(screens.notes[i].hash, screens.notes[i - 1].hash) << "the sortie's decide launched its army";
        }
    }

    // The negotiations the script answers took place, step for step alike.
    EXPECT_EQ(screens.negotiationSteps, rules.negotiationSteps);
    if (std::any_of(actions.begin(), actions.end(), [](const ps::Action& a) { return a.verb == ps::Verb::Negotiate; })) {
        EXPECT_GT(rules.negotiationSteps, 0) << "a negotiation was answered";
    }
    // The requests the script names were chosen on the contents page, alike.
    EXPECT_EQ(screens.requests, rules.requests);
    if (std::any_of(actions.begin(), actions.end(), [](const ps::Action& a) {
            return a.verb == ps::Verb::Negotiate && a.args[0] == 1 && a.args.size() > 1 && a.args[1] >= 0;
        })) {
        EXPECT_GT(screens.requests, 0) << "a request was chosen on the contents page";
    }

    // The battle of the script was fought on the battle screen, and alike by the rules.
    if (std::any_of(actions.begin(), actions.end(), [](const ps::Action& a) { return a.verb == ps::Verb::BattleOrder; })) {
        EXPECT_EQ(screens.battleSeen, 1) << "the battle was fought on the screen";
        EXPECT_EQ(rules.battleSeen, 1) << "the battle was fought by the rules";
        EXPECT_EQ(screens.battleHash, rules.battleHash) << "the battles ended alike";
        EXPECT_EQ(screens.battleTicks, rules.battleTicks);
        EXPECT_GT(screens.battleTicks, 0);
        std::printf("the battle lasted %d ticks\n", screens.battleTicks);
        // The battle was decided: his side won it, and it struck the army he fought (the
        // troops in its units and at its headquarters fell); alike in both.
        EXPECT_EQ(screens.armyTroops, rules.armyTroops);
        EXPECT_EQ(screens.enemyTroops, rules.enemyTroops);
        EXPECT_EQ(screens.armyWon, rules.armyWon);
        if (screens.armyTroops[0] >= 0) {
            std::printf("his army set out with %d troops and ended with %d; the army he fought set out with %d "
                        "and ended with %d\n",
                        screens.armyTroops[0], screens.armyTroops[1], screens.enemyTroops[0], screens.enemyTroops[1]);
            EXPECT_EQ(screens.armyWon, 1) << "his side won the battle";
            EXPECT_LT(screens.enemyTroops[1], screens.enemyTroops[0]) << "the battle struck the army he fought";
        }
    }

    // The monthly events came alike; the year shows at least one.
    EXPECT_EQ(screens.eventScenes, rules.eventScenes);
    EXPECT_GT(screens.eventScenes, 0) << "an event scene was shown";
    std::printf("event scenes shown: %d; negotiation steps answered: %d; the last state hash %016llx\n",
                screens.eventScenes, screens.negotiationSteps,
                static_cast<unsigned long long>(screens.notes.back().hash));

    const double ratio = screens.wallMs > 0 ? screens.virtualMs / screens.wallMs : 0;
    std::printf("scripted game on the screens: %.0f ms on the virtual clock in %.0f ms wall time (%.1fx real time), "
                "%.0f ms processor time (%.1fx)\n",
                screens.virtualMs, screens.wallMs, ratio, screens.cpuMs,
                screens.cpuMs > 0 ? screens.virtualMs / screens.cpuMs : 0.0);
    std::printf("the same by the rules: %.0f ms virtual in %.0f ms wall time\n", rules.virtualMs, rules.wallMs);
    RecordProperty("virtual_ms", static_cast<int>(screens.virtualMs));
    RecordProperty("wall_ms", static_cast<int>(screens.wallMs));
}


// ---- a later year: a game the computer played alone, taken over -----------------------

// The campaign runner's game of the sample data with the year's game salt, played
// `months` months with every force the computer's and saved between months into the
// slot, in a child process of its own (the program started headless as the runner
// starts it, other battles fought unseen), while the games start. The child writes the
// month counter it saved at and the error (empty when saved) to `report` first, then the
// save to each game's pipe; returns its process id (-1 when it could not start). The
// child closes the pipes' other ends (`others`), so a game that stopped early does not
// hold it up.
pid_t StartComputerGameSave(int32_t months, int32_t slot, const std::array<int, 2>& games, int report,
                            const std::array<int, 3>& others) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    for (int fd : others) ::close(fd);
    ::signal(SIGPIPE, SIG_IGN);  // a game that stopped early leaves its copy unread
    const fs::path root = fs::temp_directory_path() / ("vexor-later-save-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(root, ec);
    for (const char* d : {"data", "docs", "config", "state", "run"}) fs::create_directories(root / d);
    for (const fs::directory_entry& e : fs::directory_iterator(VEXOR_SAMPLE_DATA))
        if (e.path().filename() != "Vexor.log") fs::create_symlink(e.path(), root / "data" / e.path().filename());
    ::setenv("VEXOR_DOCUMENTS", (root / "docs").c_str(), 1);
    ::setenv("VEXOR_CONFIG", (root / "config").c_str(), 1);
    ::setenv("VEXOR_STATE", (root / "state").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    platform::StartOptions options;
    options.headless = true;
    options.dataFolder = (root / "data").string();
    options.keepHeadlessFrames = false;
    platform::Start(options);
    InstallProgramServices(true);
    std::string why;
    int32_t reached = -1;
    std::vector<uint8_t> bytes;
    std::string relative;
    if (RunStartup() != 0) {
        why = "the program did not start";
    } else {
        SetSystemOption(SysOption::OtherBattles, 2);
        IMessageService* messages = SetMessageService(nullptr);
        IPictureService* pictures = SetPictureService(nullptr);
        CampaignOptions o;
        o.months = months;
        o.seed = kSalt;
        if (!StartSpectatorGame(0, kSalt, SpectatorGameOptions{})) {
            why = "the computer's game could not be set up";
        } else if (const CampaignResult r = RunCampaign(GetGameData(), o, nullptr); r.exitCode != 0) {
            why = "the campaign failed: " + r.error;
        } else {
            reached = GetGameData().GetProgress(ProgressField::monthCounter);
            SetSavingBetweenMonths(true);
            const SaveSlotResult saved = SaveGameToSlot(slot);
            SetSavingBetweenMonths(false);
            if (saved != SaveSlotResult::Ok) why = "the game was not saved into the slot";
        }
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / "docs", ec))
            if (why.empty() && e.path().filename() == SaveSlotFileName(slot)) {
                relative = fs::relative(e.path(), root / "docs").string();
                FILE* f = std::fopen(e.path().c_str(), "rb");
                for (int c; f && (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
                if (f) std::fclose(f);
            }
        if (why.empty() && bytes.empty()) why = "the slot's file was not found";
        SetPictureService(pictures);
        SetMessageService(messages);
    }
    const uint64_t length = why.size();
    WriteAll(report, &reached, sizeof reached) && WriteAll(report, &length, sizeof length) &&
        WriteAll(report, why.data(), why.size());
    ::close(report);
    for (int fd : games) {
        const uint64_t sizes[3] = {why.size(), relative.size(), bytes.size()};
        WriteAll(fd, sizes, sizeof sizes) && WriteAll(fd, why.data(), why.size()) &&
            WriteAll(fd, relative.data(), relative.size()) && WriteAll(fd, bytes.data(), bytes.size());
        ::close(fd);
    }
    fs::remove_all(root, ec);
    ::_exit(0);  // the program is left as the process ends
}

// The computer's game of fifty months, loaded at the first turn of a new game (the system
// window's load, the load dialog's slot), a force taken over in the first computer
// force's turn (the main screen's take-over button, its questions and its list), then
// months played as its ruler: a talent found (the advisor's question, the facility
// button, the candidate's card) and the battles of others left to their outcome (yes to
// the battle question). The screens and the rules agree at every action.
TEST(ScriptedYear, ALaterGameTakenOverPlaysAlikeOnTheScreensAndByTheRules) {
    // VEXOR_LATER_SCRIPT=<file> plays another script of the same kind (for writing one).
    const char* other = std::getenv("VEXOR_LATER_SCRIPT");
    const ps::Script script = ps::ReadScriptFile(other ? std::string(other) : ScriptPath("later-year.txt"));
    ASSERT_TRUE(script.ok()) << script.error;
    const std::vector<ps::Action>& actions = script.actions;
    int report[2], screensSave[2], rulesSave[2];
    ASSERT_EQ(::pipe(report), 0);
    ASSERT_EQ(::pipe(screensSave), 0);
    ASSERT_EQ(::pipe(rulesSave), 0);
    const auto save0 = std::chrono::steady_clock::now();
    const pid_t saver = StartComputerGameSave(51, 5, {screensSave[1], rulesSave[1]}, report[1],
                                              {screensSave[0], rulesSave[0], report[0]});
    ::close(report[1]);
    ::close(screensSave[1]);
    ::close(rulesSave[1]);
    ASSERT_GT(saver, 0);
    // The months played while both games start; the saver's report comes first.
    const Played played = PlayBothWays(actions, {screensSave[0], rulesSave[0]});
    int32_t counter = -1;
    uint64_t length = 0;
    std::string error;
    if (ReadAll(report[0], &counter, sizeof counter) && ReadAll(report[0], &length, sizeof length) && length < 4096) {
        error.resize(length);
        if (!ReadAll(report[0], error.data(), error.size())) error = "the saver's report was cut short";
    } else {
        error = "the saver died before it reported";
    }
    ::close(report[0]);
    int status = 0;
    ::waitpid(saver, &status, 0);
    ASSERT_EQ(error, "");
    std::printf("the computer's game saved at month counter %d; the whole took %.0f ms\n", counter,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - save0).count());
    EXPECT_EQ(counter, 50);
    const Outcome& screens = played.screens;
    const Outcome& rules = played.rules;
    ASSERT_NO_FATAL_FAILURE(ExpectAlikeAtEveryNote(actions, screens, rules));

    // The loaded game is the saved one's month; each end of turn after the take-over changed the game.
    for (std::size_t i = 1; i < screens.notes.size(); ++i) {
        const ps::Action& a = actions[i - 1];
        SCOPED_TRACE(ps::Describe(a));
        if (a.verb == ps::Verb::Load) { EXPECT_EQ(screens.notes[i].month, counter + 1); }
        if (a.verb == ps::Verb::TakeOver || a.verb == ps::Verb::EndTurn) {
            EXPECT_NE(screens.notes[i].hash, screens.notes[i - 1].hash) << "the action changed the game";
        }
    }
    // The battle questions he answered yes, alike; the script's months bring at least one.
    EXPECT_EQ(screens.quickBattles, rules.quickBattles);
    EXPECT_GT(screens.quickBattles, 0) << "a battle was left to its outcome";
    // The talent found and promoted, alike.
    EXPECT_EQ(screens.talentQuestions, rules.talentQuestions);
    EXPECT_EQ(screens.talentQuestions, 1) << "the advisor asked once whether he looks for talents";
    EXPECT_EQ(screens.talentsPromoted, rules.talentsPromoted);
    EXPECT_EQ(screens.talentsPromoted, 1) << "a talent was promoted";
    // The recruitment dialogs the months brought, answered alike.
    EXPECT_EQ(screens.recruitments, rules.recruitments);
    EXPECT_EQ(screens.warSorties, rules.warSorties);
    std::printf("battles left to their outcome: %d; talents promoted: %d; event scenes %d; the last state hash %016llx\n",
                screens.quickBattles, screens.talentsPromoted, screens.eventScenes,
                static_cast<unsigned long long>(screens.notes.back().hash));
    std::printf("the later game on the screens: %.0f ms virtual in %.0f ms wall time; by the rules %.0f ms wall time\n",
                screens.virtualMs, screens.wallMs, rules.wallMs);
}

}  // namespace
