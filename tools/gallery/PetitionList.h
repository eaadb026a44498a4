// The petition screen's first list as the gallery shows it: the offers of a sample player
// game (one petition of each ability and two that teach a skill) written into a world, the
// fourth too dear for the ruler's district and so disabled, in the program's list window
// with the first row chosen.
#pragma once

#include <memory>
#include <vector>

#include "lists/windows/ListData.h"
#include "rules/sorting/ColumnDescriptor.h"
#include "tools/gallery/GalleryPages.h"

class CGameData;
class CListBase;
namespace zngl {
class IMemoryAllocator;
}

class SamplePetitionList {
public:
    explicit SamplePetitionList(zngl::IMemoryAllocator* allocator);
    ~SamplePetitionList();
    SamplePetitionList(const SamplePetitionList&) = delete;
    SamplePetitionList& operator=(const SamplePetitionList&) = delete;

    // The offers written into the world's petitions, the window opened over them.
    bool Open(CGameData& world);
    void Close();
    // The list's header and rows.
    std::vector<GalleryRegion> Regions() const;

private:
    zngl::IMemoryAllocator* allocator_;
    std::vector<ListItem> rows_;
    std::unique_ptr<ListData> data_;
    std::unique_ptr<CListBase> window_;
};
