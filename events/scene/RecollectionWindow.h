// The recollection at the ending of a game: the picked entries played one after another
// on the event map, each with its place marked, its force's cities tinted, the officer's
// portrait, the kind's picture and a text naming the year.
#pragma once

#include <array>
#include <memory>
#include <cstdint>
#include <string>

#include "events/scene/RecollectionSelection.h"

class CGameData;

inline constexpr int32_t kRecollectionMusic = 33;
inline constexpr int32_t kRecollectionMusicFadeMs = 2000;
inline constexpr int32_t kRecollectionFadeMs = 800;       // portraits and pictures of an entry
inline constexpr int32_t kRecollectionLastFadeMs = 2000;  // those of the last entry
inline constexpr int32_t kRecollectionEndFadeMs = 3000;
inline constexpr int32_t kRecollectionLayout = 3;

class CWindowEventScene;

// The recollection's run over a scene whose walk is open (BeginScene, CreateLayers): the
// picked entries, the clock and the message window's words, restored when it ends.
class RecollectionShow {
public:
    RecollectionShow(CGameData& db, CWindowEventScene& scene);
    ~RecollectionShow();
    RecollectionShow(const RecollectionShow&) = delete;
    RecollectionShow& operator=(const RecollectionShow&) = delete;
    int Entries() const;
    // Moves the recollection on by ms; false once it has closed.
    bool Advance(uint32_t ms);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// An entry's text: message 5082 + its kind code with the officer and the city as tag
// objects, the numbers year, flag and the entry's number, and its three names and the
// year text. Empty for a missing entry or kind.
std::string RecollectionText(CGameData& db, int32_t entry);
// Picks the entries and plays them on the display, modally, until the recollection
// closes (about 64 s) or the program quits. Without a display, or when onScreen is false
// (headless runs), the pick still runs and one line is logged; nothing waits. Returns
// the number of entries picked.
int RunRecollection(CGameData& db, bool onScreen = true);

// The ending of a game: with the event work memory reserved, the events of trigger kind 2
// play (the game-state word, which marks the ending, is cleared first: a trigger walk
// refuses to start while it is set), then the recollection runs, and the memory is
// released. onScreen: the recollection is shown (windowed runs). Returns whether a
// kind-2 event played.
int PlayGameEnding(CGameData& db, bool onScreen = true);
