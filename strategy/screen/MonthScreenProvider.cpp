/*
 * Both creation calls run through one routine and differ in the player-turn flag alone. A map is
 * handed to the caller after it has been set up, given its owners, opened and told which parts to
 * show, so the caller receives either a ready map or null. The flag also decides whether a failed
 * set-up counts as success.
 */
#include "strategy/screen/MonthScreenProvider.h"

#include "engine/SafeAllocators.h"
#include "frame/system/Log.h"
#include "strategy/screen/ForceMap.h"
#include "strategy/turn/StrategySession.h"

zngl::IMemoryAllocator* CWindowedMonthScreenProvider::Allocator() const {
    return allocator_ ? allocator_ : &zngl::StrategyAllocator();
}

bool CWindowedMonthScreenProvider::CreateForceMap(CGameData& db, int32_t city, std::unique_ptr<IForceMap>& out) {
    return MakeForceMap(db, city, 0, out);
}

bool CWindowedMonthScreenProvider::CreatePlayerForceMap(CGameData& db, int32_t city, std::unique_ptr<IForceMap>& out) {
    return MakeForceMap(db, city, 1, out);
}

bool CWindowedMonthScreenProvider::MakeForceMap(CGameData& db, int32_t city, int32_t playerTurn,
                                                std::unique_ptr<IForceMap>& out) {
    // The previous map goes before its successor is built, and a failed set-up therefore leaves
    // null here rather than a stale map.
    out.reset();
    auto map = std::make_unique<CForceMap>(db);
    if (!map->Setup(city, playerTurn, Allocator())) {
        // The computer's turns go on without a map; the player's turn keeps the screen it has.
        GetErrLog().Write(playerTurn ? "the player's force map could not be set up; the current screen stays\n"
                                     : "the force map could not be set up; the month goes on without it\n");
        // Flag 0 gives true with a null map, flag 1 gives false, so callers must test the pointer
        // as well as the result.
        return playerTurn == 0;
    }
    map->ReloadOwners(-1);
    map->Open();
    map->ShowPartsOf(1, 0, 0, 0, 0);
    ++made_;
    out = std::move(map);
    return true;
}

// The new map is set up inside the freshly begun phase, with flag 0: a failure still returns true
// with a null map.
bool CWindowedMonthScreenProvider::RecreateForceMap(CGameData& db, int32_t city, std::unique_ptr<IForceMap>& out) {
    EndStrategyPhase();
    BeginStrategyPhase();
    return CreateForceMap(db, city, out);
}
