// The council's commentary in a practice battle and the first-battle advice,
// spoken in the rule-message window by the hint adviser to the advised
// officer (the leader of the player's side): three lines a course when the
// council opens with the commentary box checked, four in the defending
// course's deployment, and the advice of a player's first war battle in
// person (with the advice setting on).
#pragma once

#include <cstdint>
#include <span>

#include "battle/screen/council/CouncilScene.h"

namespace battle::council {

// The commentary lines of course 0-2 (message ids of the sample messages; the
// first course's first line is kCommentaryFirstMessage).
inline constexpr int32_t kCommentaryFirstMessage = 6910;
inline constexpr int32_t kCommentaryLinesPerCourse = 3;
// The first-battle advice.
inline constexpr int32_t kFirstBattleAdviceMessage = 11377;
// The speaker of the commentary outside the ordinary kind.
inline constexpr int32_t kOnlineCommentator = 194;

// The deployment's four lines: the first message, or the second for a player
// who drags the map where a line has one.
struct CommentaryLine {
    int32_t message, dragMessage;
};
inline constexpr CommentaryLine kDeploymentLines[] = {{6869, 6870}, {6871, 6871}, {6872, 6873}, {6874, 6875}};

class PracticeCommentary final : public ICouncilCommentary {
public:
    void PrepareCommentaryPersons(CBtlSceneManager& scene) override;
    void ShowBattleCommentary(CBtlSceneManager& scene, bool onlineStyle) override;
    void ShowFirstBattleAdvice(CBtlSceneManager& scene) override;
    void ShowDeploymentCommentary(CBtlSceneManager& scene) override;
};

// The commentary lines of a course (empty outside 0..2).
std::span<const int32_t> CourseCommentaryLines(int32_t course);

// The program's commentary, installed in the council's seam; removing puts back
// what was there unless someone else replaced it meanwhile.
void InstallPracticeCommentary();
void RemovePracticeCommentary();

}  // namespace battle::council
