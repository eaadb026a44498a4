// The balloon's cards and the marker views' subjects over the game's records. Captioned
// values are list column texts read through the installed column-text source
// (rules/sorting/ColumnTexts.h): officer cards (kinds 0 and 3-6; kind 1 with his district and
// the march turns to a target city; kind 2 the battle card with the tactic and its command
// cost), cities (7, 8, 11; 9 and 10 the march or transport turns from a reference city; 16
// the city type's description with balance parameter 373 at its first %d; 19 the plan its
// force has in force), forces (12, against a viewing force, with the technologies it could
// teach), technologies (14, with the abilities the force's next level needs), treasures (13),
// skills (15), city technologies (22, 23), troop types (26), secret plans (25), facility
// designs in a city (18) and the online cards the user owns (20 their skills, 21 their
// tactic). City cards 8 and 19 carry the player officer's mark where he stays. Battle units
// (17) and officers (24, the secret-plan card with his links) show the running battle's
// combo links (battle/core/ComboLinks.h; none outside a battle). The windowed program
// installs both.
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
