// The link from a record wrapper to the database that holds it. Wrappers whose
// queries reach other collections (an officer's district, a city's holder, a
// force's districts) carry it; the database sets it once when it is built
// (AttachRecordsToDatabase), so several databases can live side by side
// (the world builder and the tests build their own).
#pragma once

class CGameData;
CGameData& GetGameData();

class CDatabaseLink {
public:
    // The database that holds this wrapper (the program's one database when
    // the wrapper was never attached). Inline: every query of a record that
    // reaches another collection asks it.
    CGameData& Db() const { return db_ ? *db_ : GetGameData(); }
    CGameData* LinkedDatabase() const { return db_; }
    void SetDatabase(CGameData* db) { db_ = db; }

private:
    CGameData* db_ = nullptr;
};

// Sets the database link of every wrapper that carries one.
void AttachRecordsToDatabase(CGameData& db);
