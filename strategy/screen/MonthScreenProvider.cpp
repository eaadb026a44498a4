#include "strategy/screen/MonthScreenProvider.h"

#include "engine/SafeAllocators.h"
#include "frame/system/Log.h"
#include "strategy/screen/ForceMap.h"
#include "strategy/turn/StrategySession.h"

zngl::IMemoryAllocator* CWindowedMonthScreenProvider::Allocator() const {
    return allocator_ ? allocator_ : &zngl::StrategyAllocator();
}

bool CWindowedMonthScreenProvider::CreateForceMap(CGameData& db, int32_t city, std::unique_ptr<IForceMap>& out) {
    out.reset();
    auto map = std::make_unique<CForceMap>(db);
    zngl::IMemoryAllocator* a = allocator_ ? allocator_ : &zngl::StrategyAllocator();
    if (!map->Setup(city, 0, a)) {
        GetErrLog().Write("the force map could not be set up; the month goes on without it\n");
        return true;
    }
    map->ReloadOwners(-1);
    map->Open();
    map->ShowPartsOf(1, 0, 0, 0, 0);
    ++made_;
    out = std::move(map);
    return true;
}

bool CWindowedMonthScreenProvider::RecreateForceMap(CGameData& db, int32_t city, std::unique_ptr<IForceMap>& out) {
    EndStrategyPhase();
    BeginStrategyPhase();
    return CreateForceMap(db, city, out);
}
