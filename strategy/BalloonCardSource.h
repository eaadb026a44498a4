// The balloon's cards and the marker views' subjects over the game's records: officers
// (kinds 0 and 3-6: name, the four abilities in style 3 while injured, for kinds 0 and 5
// the strategic skills as marked tags; kind 2: three abilities, the tactic's description
// and the battle skills), cities (kind 7: the type as a marked tag, district, governor,
// troops; kinds 8 and 11: name and district, for 11 the governor and troops; kinds 9 and
// 10: the march or transport turns from a reference city; kind 16: the city type's
// description with balance parameter 373 at its first %d), skills (15), city
// technologies (22), technologies (14), treasures (13: name, effect, granted skill,
// value) and troop types (26: name and description). The
// windowed program
// installs both; the other kinds keep the frame only for now.
#pragma once

#include <array>
#include <cstdint>

#include "ui/widgets/BalloonCards.h"

class CGameData;
class IColumnTextSource;

class CGameBalloonCards : public IBalloonCardSource {
public:
    // Over a database (null: the program's game data). Captioned values come from the
    // column texts (null: the installed source; none installed: empty values).
    explicit CGameBalloonCards(CGameData* db = nullptr, IColumnTextSource* columns = nullptr)
        : db_(db), columns_(columns) {}
    bool FillCard(int32_t kind, const std::array<const void*, 3>& subjects, BalloonCard& card) override;

private:
    CGameData& Db() const;
    CGameData* db_;
    IColumnTextSource* columns_;
};

// The record a marker's tooltip names: skill (kind 1), technology (2), city (3), city
// technology (4), a city's technology slot that holds a technology (5); null for any other
// kind or an id outside its table. The first form reads the program's game data.
const void* GameMarkerSubject(int32_t tipKind, int32_t id);
const void* GameMarkerSubject(CGameData& db, int32_t tipKind, int32_t id);
