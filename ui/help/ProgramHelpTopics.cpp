#include "ui/help/ProgramHelpTopics.h"

namespace {
constexpr int32_t kProgramTopics[] = {
    14,   // 異民族: the foreign tribes' negotiation
    47,   // オンライン対戦: the online screens
    56,   // 環境設定: the configuration dialog
    84,   // 技法所: the research dialog
    90,   // 求人所: the talent posting
    118,  // 訓練選択: the talent training choice
    129,  // 献策: the advisor's proposals
    131,  // 建設（全般）: the construction command
    186,  // 視察先選択: the talent region choice
    190,  // シナリオ選択: the scenario choice
    235,  // 新設: building a new facility
    258,  // スタートメニュー: the start menu
    262,  // 製造所: the production posting
    268,  // 勢力選択: the force choice
    271,  // セーブ: the save dialog
    274,  // 設定確認: the confirmation of the start settings
    295,  // 戦闘画面: the battle screen
    307,  // 戦略: the strategy screens
    330,  // 旅先選択: the talent expedition
    389,  // 都市技術: the city technology panel
    409,  // 配属: the posting dialogs
    442,  // 武将抜擢: the talent promotion
    443,  // 武将編集: the officer editor
    480,  // 編制（コマンド）: the organisation command
    577,  // ロード: the load dialog
    // ---- around the battle ----
    110,  // 軍議: the battle council
    297,  // 戦闘結果: the post-battle dialog
    // ---- end of around the battle ----
};
}  // namespace

std::span<const int32_t> ProgramHelpTopics() { return kProgramTopics; }
