// The information lists' column captions (Shift-JIS) that the column-text
// source answers and the balloon cards ask for: one spelling for both.
#pragma once

namespace column_captions {

inline constexpr const char* kAffiliation = "\x8F\x8A\x91\xAE";               // 所属
inline constexpr const char* kTactic = "\x90\xED\x96\x40";                    // 戦法
inline constexpr const char* kRank = "\x8A\xAF\x8E\xDD";                      // 官爵
inline constexpr const char* kLoyalty = "\x92\x89\x90\xBD";                   // 忠誠
inline constexpr const char* kCommandTroops = "\x8E\x77\x8A\xF6\x95\xBA\x97\xCD";  // 指揮兵力
inline constexpr const char* kTreasures = "\x96\xBC\x95\x69";                 // 名品
inline constexpr const char* kStipend = "\x95\xEE\x98\x5C";                   // 俸禄
// 統率, 武力, 知力, 政治 by ability kind.
inline constexpr const char* kAbilities[4] = {"\x93\x9D\x97\xA6", "\x95\x90\x97\xCD", "\x92\x6D\x97\xCD",
                                              "\x90\xAD\x8E\xA1"};
inline constexpr const char* kGovernor = "\x91\xBE\x8E\xE7";                  // 太守
inline constexpr const char* kServing = "\x8C\xBB\x96\xF0";                   // 現役
inline constexpr const char* kTroops = "\x95\xBA\x97\xCD";                    // 兵力
inline constexpr const char* kStaffedFacilities = "\x94\x7A\x91\xAE\x8D\xCF\x8E\x7B\x90\xDD";  // 配属済施設
inline constexpr const char* kBuiltFacilities = "\x8C\x9A\x90\xDD\x8D\xCF\x8E\x7B\x90\xDD";    // 建設済施設
inline constexpr const char* kTurns = "\x8E\xC0\x8D\x73\x8A\xFA\x8A\xD4";     // 実行期間
inline constexpr const char* kSpecialAttack = "\x93\xC1\x8E\xEA\x8D\x55\x8C\x82";  // 特殊攻撃
inline constexpr const char* kCommandCost = "\x8F\xC1\x94\xEF\x8D\xD1\x94\x7A";    // 消費采配

}  // namespace column_captions
