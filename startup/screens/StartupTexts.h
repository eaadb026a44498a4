// The fixed texts of the start-up screens (Shift-JIS) and the formats they are shown in.
#pragma once

namespace startup_text {

inline constexpr const char* kBeforeCommonEra = "\x8B\x49\x8C\xB3\x91\x4F";  // "紀元前"
// A card: year, month and title; a year before the common era on three lines.
inline constexpr const char* kCardFormat = "%3d\x94\x4E%2d\x8C\x8E \n%s ";                           // "%3d年%2d月 \n%s "
inline constexpr const char* kCardFormatBc = "\x8B\x49\x8C\xB3\x91\x4F\n%3d\x94\x4E%2d\x8C\x8E\n%s";  // "紀元前\n%3d年%2d月\n%s"
// The info line of a scenario and the date line of the confirmation.
inline constexpr const char* kDateLineFormat = "%3d\x94\x4E%2d\x8C\x8E  %s";                                 // "%3d年%2d月  %s"
inline constexpr const char* kDateLineFormatBc = "\x8B\x49\x8C\xB3\x91\x4F%3d\x94\x4E%2d\x8C\x8E\x81\x40%s";  // "紀元前%3d年%2d月　%s"

// The ruler panel.
inline constexpr const char* kPanelLabels[6] = {
    "\x90\xA8\x97\xCD",          // "勢力"
    "\x93\x73\x8E\x73",          // "都市"
    "\x8C\xBB\x96\xF0",          // "現役"
    "\x8B\xE0",                  // "金"
    "\x95\xBA\x97\xC6",          // "兵糧"
    "\x91\x8D\x95\xBA\x97\xCD",  // "総兵力"
};

// The start confirmation.
inline constexpr const char* kSettingsHeading = "\x83\x51\x81\x5B\x83\x80\x90\xDD\x92\xE8";  // "ゲーム設定"
inline constexpr const char* kForceLineFormat = "\x92\x53\x93\x96\x90\xA8\x97\xCD\x81\x46%s";  // "担当勢力：%s"

// Difficulty labels, by the clamped difficulty 0-2.
inline constexpr const char* kDifficulty[3] = {"\x8F\x89\x8B\x89", "\x92\x86\x8B\x89", "\x8F\xE3\x8B\x89"};  // 初級 中級 上級

// The save screens.
inline constexpr const char* kPageFormat = "%2d\x81\x60%2d";            // "%2d～%2d"
inline constexpr const char* kNewest = "\x8D\xC5\x90\x56";              // "最新"
inline constexpr const char* kTotalTime = "\x91\x8D\x8E\x9E\x8A\xD4";  // "総時間"
inline constexpr const char* kPlayTimeFormat = "%03d:%02d:%02d";
inline constexpr const char* kSlotTimeFormat = "%3u/%2u/%2u %02u:%02u";
inline constexpr const char* kUnreadableTime = "----/--/-- --:--";
inline constexpr const char* kScenarioLineFormat = "%2d   %3d\x94\x4E%2d\x8C\x8E   %-16s   %s";  // "%2d   %3d年%2d月   %-16s   %s"
inline constexpr const char* kScenarioLineFormatBc =
    "%2d \x8B\x49\x8C\xB3\x91\x4F%3d\x94\x4E%2d\x8C\x8E %-16s %s";  // "%2d 紀元前%3d年%2d月 %-16s %s"
inline constexpr const char* kComment = "\x83\x52\x83\x81\x83\x93\x83\x67";  // "コメント"
inline constexpr const char* kDecide = "\x8C\x88\x92\xE8";                   // "決定"
inline constexpr const char* kBack = "\x96\xDF\x82\xE9";                     // "戻る"
// A load slot's caption: slot, ruler, write time, then the newest mark in colour 33.
inline constexpr const char* kLoadSlotFormat = "%2d  %-20s%4d/%2d/%2d %02d:%02d  \x1B[33x%s\x1B[0x";

}  // namespace startup_text
