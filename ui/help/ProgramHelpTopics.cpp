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
    // ---- the title's menus and the editors ----
    46,   // オプションメニュー: the option menu
    189,  // 実績メニュー: the achievement menu
    242,  // 新武将作成: the new officer's editor
    245,  // 新武将登録: the new officers' menu
    249,  // 新名品作成: the new item's editor
    252,  // 新名品登録: the new items' menu
    264,  // 生年一括編集: the birth and death years' editor
    305,  // 戦法編集: the tactics editor
    443,  // 武将編集: the officer's face editor
    479,  // 編集: the edit menu
    527,  // the mobile guide page
    // ---- end of the title's menus and the editors ----
};
}  // namespace

std::span<const int32_t> ProgramHelpTopics() { return kProgramTopics; }
