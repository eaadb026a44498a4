/*
 * Works out which soldier image kinds a battle needs and reads their sheets, animation records and
 * shadow pictures out of the battle's resources on demand. The kind mask is computed apart from
 * any reading; a kind's resources are opened on its first request, and the outcome, good or bad,
 * is remembered. The surfaces and animation tables belong to the source object, so the pointers it
 * hands out end with it.
 */
#include "battle/screen/units/SoldierSheetResources.h"

#include "battle/core/BattleResources.h"
#include "battle/setup/BattleSetup.h"
#include "battle/units/UnitFormation.h"
#include "engine/InputStream.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/resources/TextureLoader.h"
#include "graphics/sprite/AnimeRecord.h"

namespace battle::screen {

uint32_t SoldierKindsOfBattle(const BattleSetup& setup, const CHeikaElement* troopKinds) {
    uint32_t mask = 0;
    auto add = [&mask](int32_t kind) {
        // A figure code outside the table, such as a negative one, sets no bit, so the shift stays
        // within the table's kinds.
        if (kind >= 0 && kind < kImageKinds) mask |= 1u << kind;
    };
    for (const BattleUnitEntry& e : setup.entries) {
        if (e.used != 1) continue;
        for (const int32_t troopClass : {e.troopClass, e.secondTroopClass}) {
            add(GetTroopKindFacts(troopKinds, troopClass).figureCode);
            if (troopClass == 3) add(0);
            if (troopClass == 4) add(2);
        }
        add(5);
    }
    return mask;
}

ResourceSoldierSheets::~ResourceSoldierSheets() {
    for (Kind& k : kinds_)
        if (k.surfaces) DestroySurfaceArray(k.surfaces, k.count);
    if (shadows_) DestroySurfaceArray(shadows_, shadowCount_);
}

bool ResourceSoldierSheets::Sheet(int32_t imageKind, const CVexorSurface*& sheet, const CAnimeTable*& anime) {
    if (imageKind < 0 || imageKind >= kImageKinds) return false;
    Kind& k = kinds_[static_cast<std::size_t>(imageKind)];
    if (!k.tried) {
        // Set before the read, so a kind that failed is answered with false from then on without
        // opening its resources again.
        k.tried = true;
        auto sheetStream = resources_.Open(kSoldierSheetResource + imageKind);
        auto animStream = resources_.Open(kSoldierAnimResource + imageKind);
        if (sheetStream && animStream && ReadTextureContainer(sheetStream.get(), &k.surfaces, &k.count, allocator_) > 0 &&
            LoadAnimeImageRecord(*animStream, k.anime))
            k.ok = true;
        // The sheet can load while its animation record fails; the surfaces are freed here and the
        // pointer cleared, or the destructor would free them a second time.
        if (k.surfaces && !k.ok) {
            DestroySurfaceArray(k.surfaces, k.count);
            k.surfaces = nullptr;
            k.count = 0;
        }
    }
    if (!k.ok) return false;
    sheet = &k.surfaces[0];
    anime = &k.anime;
    return true;
}

std::vector<const CVexorSurface*> ResourceSoldierSheets::Shadows() {
    if (!shadowsTried_) {
        shadowsTried_ = true;
        if (auto s = resources_.Open(kShadowResource)) ReadTextureContainer(s.get(), &shadows_, &shadowCount_, allocator_);
    }
    std::vector<const CVexorSurface*> out;
    for (int32_t i = 0; shadows_ && i < shadowCount_; ++i) out.push_back(&shadows_[i]);
    return out;
}

}  // namespace battle::screen
