/*
 * Loads the figure sheet and its frame table as a pair, handing them to the caller only when both
 * reads have succeeded.
 */
#include "graphics/resources/FigureResources.h"

#include <vector>

#include "engine/MemoryAllocator.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/resources/ResourceArchive.h"
#include "graphics/resources/TextureLoader.h"
#include "graphics/sprite/AnimeRecord.h"

bool CResourceFigureSource::LoadFigures(CVexorSurface*& sheet, CAnimeTable& table) {
    CResourceArchiveManager* archives = GetResourceArchiveManager();
    std::vector<uint8_t> bytes;
    if (!archives || !archives->ReadResource(recordResource_, bytes)) {
        GetErrLog().Writef("figures: no frame record in resource %d\n", recordResource_);
        return false;
    }
    CAnimeTable read;
    if (const FormatError e = ParseAnimeImageRecord(bytes, read); e != FormatError::None) {
        GetErrLog().Writef("figures: resource %d refused (%s)\n", recordResource_, FormatErrorText(e));
        return false;
    }
    CVexorSurface* loaded = nullptr;
    // The sheet is read after the record has parsed, so a refused record returns before any
    // surface exists and leaves nothing to free.
    if (LoadSurfaceFromResource(sheetResource_, &loaded, &zngl::GetDefaultAllocator()) == 0 || !loaded) {
        GetErrLog().Writef("figures: the sheet of resource %d could not be read\n", sheetResource_);
        return false;
    }
    // Both outputs are set together after the last check. The surface is not freed here; the
    // caller is left with the pointer.
    sheet = loaded;
    table = std::move(read);
    return true;
}
