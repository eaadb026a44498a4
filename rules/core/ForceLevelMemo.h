// A stretch of reading in which no force's fame can change: while a
// CForceLevelMemo lives, ForceLevel answers each force of that database from
// its first reading instead of walking the force's cities and facilities
// again. For a caller that scores many officers of one force (the recruitment
// chances of a whole person table). Memos nest; the innermost one answers.
#pragma once

#include <array>
#include <cstdint>

class CGameData;

class CForceLevelMemo {
public:
    explicit CForceLevelMemo(CGameData& db);
    ~CForceLevelMemo();
    CForceLevelMemo(const CForceLevelMemo&) = delete;
    CForceLevelMemo& operator=(const CForceLevelMemo&) = delete;

    // The memo answering for the database, or null.
    static CForceLevelMemo* For(const CGameData& db);
    // The kept fame of force 0-39, -1 when not read yet.
    int32_t Kept(int32_t force) const;
    void Keep(int32_t force, int32_t level);

private:
    CGameData& db_;
    CForceLevelMemo* outer_;
    std::array<int32_t, 40> levels_;
};
