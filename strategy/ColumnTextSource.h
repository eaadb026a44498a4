// The program's column texts over the game's records, until the information lists
// install their own column sets: the officer list's court rank, loyalty, troops he
// commands, treasures, stipend and four abilities; the city list's governor, serving
// officers, troops, facilities with an officer, built facilities and the execution
// period from a reference city; the force list's compatibility and relation towards a
// viewing force, fame, treasures, prisoners, gold, food and troops; the troop type
// list's seven combat values.
#pragma once

#include "rules/sorting/ColumnTexts.h"

class CGameData;

class CGameColumnTexts : public IColumnTextSource {
public:
    // Over a database (null: the program's game data).
    explicit CGameColumnTexts(CGameData* db = nullptr) : db_(db) {}
    std::string ColumnText(ColumnList list, std::string_view caption, const void* record,
                           const void* context) override;

private:
    CGameData* db_;
};
