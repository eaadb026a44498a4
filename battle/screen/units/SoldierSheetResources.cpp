#include "battle/screen/units/SoldierSheetResources.h"

#include "battle/core/BattleResources.h"
#include "engine/InputStream.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/resources/TextureLoader.h"
#include "graphics/sprite/AnimeRecord.h"

namespace battle::screen {

ResourceSoldierSheets::~ResourceSoldierSheets() {
    for (Kind& k : kinds_)
        if (k.surfaces) DestroySurfaceArray(k.surfaces, k.count);
    if (shadows_) DestroySurfaceArray(shadows_, shadowCount_);
}

bool ResourceSoldierSheets::Sheet(int32_t imageKind, const CVexorSurface*& sheet, const CAnimeTable*& anime) {
    if (imageKind < 0 || imageKind >= kImageKinds) return false;
    Kind& k = kinds_[static_cast<std::size_t>(imageKind)];
    if (!k.tried) {
        k.tried = true;
        auto sheetStream = resources_.Open(kSoldierSheetResource + imageKind);
        auto animStream = resources_.Open(kSoldierAnimResource + imageKind);
        if (sheetStream && animStream && ReadTextureContainer(sheetStream.get(), &k.surfaces, &k.count, allocator_) > 0 &&
            LoadAnimeImageRecord(*animStream, k.anime))
            k.ok = true;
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
