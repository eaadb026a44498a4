/*
 * Speaks a practice course's lines, the deployment's lines and the first-battle advice through the
 * rule-message window. The show methods take the adviser and the advised officer from the battle
 * state, look up their records and return before the window opens if one is missing. Those ids
 * must be set beforehand; only the first-battle advice prepares them itself. One static object is
 * swapped in and out of the council's commentary seam.
 */
#include "battle/screen/council/PracticeCommentary.h"

#include <array>
#include <string>

#include "battle/core/BattleState.h"
#include "battle/scene/BattleScene.h"
#include "battle/setup/PracticeHints.h"
#include "data/GameData.h"
#include "frame/Game.h"
#include "rules/core/RuleRequest.h"
#include "ui/MessageService.h"

namespace battle::council {

namespace {

// Builds the ids of the three courses back to back at compile time, 6910 to 6918, so that a
// course's lines can be handed out as a slice without copying.
constexpr std::array<int32_t, 3 * kCommentaryLinesPerCourse> MakeCourseLines() {
    std::array<int32_t, 3 * kCommentaryLinesPerCourse> lines{};
    for (int32_t i = 0; i < static_cast<int32_t>(lines.size()); ++i)
        lines[static_cast<std::size_t>(i)] = kCommentaryFirstMessage + i;
    return lines;
}
constexpr std::array<int32_t, 3 * kCommentaryLinesPerCourse> kCourseLines = MakeCourseLines();

// The sign is tested before the cast, which would turn an unset -1 into 4294967295 and look up a
// person by that number.
const CPerson* CommentaryPerson(CGameData& db, int32_t id) {
    return id >= 0 ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(id)) : nullptr;
}

// One line said by the speaker to the listener ({P0} the speaker, {P1} the listener).
void Say(CGameData& db, IMessageService& m, int32_t message, const CPerson& speaker, const CPerson& listener) {
    RuleRequest r(message);
    r.Tag(RecordKind::Person, speaker.GetId(), 0).Tag(RecordKind::Person, listener.GetId(), 1);
    const std::string text = RuleRequestText(db, r);
    // The text is a local string, so this pointer is good only until Say returns.
    m.SayRuleMessage(-1, text.c_str(), &speaker);
}

// Lines spoken in turn by the two officers (the first by `first`), in one
// opening of the rule-message window; nothing unless both exist.
void SayLines(CGameData& db, std::span<const int32_t> lines, int32_t first, int32_t second) {
    // Both officers are looked up before the window opens, so no early return can leave it open.
    const CPerson* a = CommentaryPerson(db, first);
    const CPerson* b = CommentaryPerson(db, second);
    if (!a || !b || lines.empty()) return;
    IMessageService& m = GetMessageService();
    m.OpenRuleMessage();
    // Even indexes belong to the first officer, odd ones to the second, and the listener swaps
    // along. Of four lines the first officer says 0 and 2, the second 1 and 3.
    for (std::size_t i = 0; i < lines.size(); ++i) Say(db, m, lines[i], i % 2 == 0 ? *a : *b, i % 2 == 0 ? *b : *a);
    m.CloseRuleMessage();
}

ICouncilCommentary* g_previousCommentary = nullptr;
PracticeCommentary g_practiceCommentary;
bool g_practiceInstalled = false;

}  // namespace

// Course 2 starts at index 2 * 3 = 6 and yields 6916, 6917 and 6918. The range test has to come
// first, since a negative course would become a huge offset in the cast.
std::span<const int32_t> CourseCommentaryLines(int32_t course) {
    if (course < 0 || course > 2) return {};
    return std::span<const int32_t>(kCourseLines).subspan(static_cast<std::size_t>(course * kCommentaryLinesPerCourse),
                                                          kCommentaryLinesPerCourse);
}

void PracticeCommentary::PrepareCommentaryPersons(CBtlSceneManager& scene) { PrepareHintSpeakers(scene); }

void PracticeCommentary::ShowBattleCommentary(CBtlSceneManager& scene, bool onlineStyle) {
    CGameData* db = scene.Services().db;
    const BattleState& s = scene.state;
    // Both ids are required even in the online style, where the adviser is then replaced by
    // kOnlineCommentator as the speaker.
    if (!db || s.hintAdviser < 0 || s.hintAdvised < 0) return;
    const CPerson* speaker = CommentaryPerson(*db, onlineStyle ? kOnlineCommentator : s.hintAdviser);
    const CPerson* listener = CommentaryPerson(*db, s.hintAdvised);
    const std::span<const int32_t> lines = CourseCommentaryLines(s.practiceType);
    if (!speaker || !listener || lines.empty()) return;
    // The adviser speaks all three lines of the course.
    IMessageService& m = GetMessageService();
    m.OpenRuleMessage();
    for (int32_t line : lines) Say(*db, m, line, *speaker, *listener);
    m.CloseRuleMessage();
}

void PracticeCommentary::ShowDeploymentCommentary(CBtlSceneManager& scene) {
    CGameData* db = scene.Services().db;
    const BattleState& s = scene.state;
    if (!db || !IsPracticeBattle(s) || s.practiceType != 2) return;
    std::array<int32_t, std::size(kDeploymentLines)> lines{};
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i] = s.dragScroll != 0 ? kDeploymentLines[i].dragMessage : kDeploymentLines[i].message;
    SayLines(*db, lines, s.hintAdviser, s.hintAdvised);
}

void PracticeCommentary::ShowFirstBattleAdvice(CBtlSceneManager& scene) {
    // The advice setting's 1 switches the adviser's explanations off.
    if (GetStrategyAdviceSetting() == 1) return;
    CGameData* db = scene.Services().db;
    if (!db) return;
    // The ids are read from the state again below, because this call may have just set them.
    if (scene.state.hintAdviser < 0) PrepareHintSpeakers(scene);
    const CPerson* adviser = CommentaryPerson(*db, scene.state.hintAdviser);
    const CPerson* advised = CommentaryPerson(*db, scene.state.hintAdvised);
    if (!adviser || !advised) return;
    IMessageService& m = GetMessageService();
    m.OpenRuleMessage();
    Say(*db, m, kFirstBattleAdviceMessage, *adviser, *advised);
    m.CloseRuleMessage();
}

void InstallPracticeCommentary() {
    // Without this guard a second install would record the commentary as its own predecessor, and
    // removal would put it back instead of taking it out.
    if (g_practiceInstalled) return;
    g_previousCommentary = SetCouncilCommentary(&g_practiceCommentary);
    g_practiceInstalled = true;
}

void RemovePracticeCommentary() {
    if (!g_practiceInstalled) return;
    ICouncilCommentary* current = SetCouncilCommentary(g_previousCommentary);
    if (current != &g_practiceCommentary) SetCouncilCommentary(current);  // someone else's stays
    g_previousCommentary = nullptr;
    g_practiceInstalled = false;
}

}  // namespace battle::council
