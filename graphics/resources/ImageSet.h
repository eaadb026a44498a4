// Image sets: reference-counted groups of pictures with global image ids, each one
// nested "LINK" archive of "GT1G" sheets (docs/formats/image-sets.md). The image-set
// directory (global resource 1) says which resource holds which set and which image ids it
// covers. Every LoadImageSet is paired with a ReleaseImageSet; the first load reads and
// checks the set's tables and sheet headers, a sheet's pixels are unpacked when a picture on
// it is first asked for (GetImageSurface), and all is freed when the last reference goes,
// unless the set is kept (KeepImageSetDecoded).
// Safe from any thread; the surfaces handed out stay valid while their set is held.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "graphics/surface/Geometry.h"

class CVexorSurface;

// Start-up step ("ERROR 4003" on failure): reads and checks the image-set directory. Needs
// the resource archive manager.
bool InitImageSetManager();
// Frees every loaded set (whatever its count) and forgets the directory.
void ShutdownImageSetManager();

// Loads the set, or adds a reference when it is loaded; either way the set answers for its
// ids until this reference is released (GetImageSurface). 1 on success, 0 when the set is
// not in the directory or its resource is missing or its tables or sheet headers are
// damaged (logged; no reference taken). Damaged pixels show when their sheet is unpacked.
int LoadImageSet(int32_t setId);
// Drops one reference; at zero the set's surfaces are freed. A set that is not held is
// ignored.
void ReleaseImageSet(int32_t setId);
int GetImageSetRefCount(int32_t setId);

// Keeps the set decoded: once loaded, its tables and unpacked sheets stay when its last
// reference is released, so its next load reads and unpacks nothing again and its pictures
// are the very same surfaces. A kept set no one holds answers for no ids (GetImageSurface,
// ImageSheetUnpacked and GetImageSetRefCount see it as not loaded). It is freed by
// ShutdownImageSetManager (which also forgets the marks), by TrimKeptImageSets, and when a
// load or an unpacking runs short of memory (that one is then tried again). For the sets
// that many short-lived windows share. A set that is not in the directory is ignored.
void KeepImageSetDecoded(int32_t setId);
// Frees every kept set that no reference holds; the number of sets freed. The marks stay.
int TrimKeptImageSets();
// How many times the set's tables were read since the directory was (0 for an unknown set):
// a load that finds the set held or kept reads nothing.
uint32_t GetImageSetDecodeCount(int32_t setId);

// The image sets an owner holds while it is open: Hold loads each set in order and keeps the
// references it took, Release drops them in reverse order, and the holder's end releases what
// it still holds.
class CImageSetHold {
public:
    CImageSetHold() = default;
    ~CImageSetHold() { Release(); }
    CImageSetHold(const CImageSetHold&) = delete;
    CImageSetHold& operator=(const CImageSetHold&) = delete;
    // Releases what is held first; true when every set loaded.
    bool Hold(std::span<const int32_t> sets);
    bool Hold(std::initializer_list<int32_t> sets) { return Hold(std::span<const int32_t>(sets.begin(), sets.size())); }
    void Release();
    bool IsHeld() const { return !held_.empty(); }

private:
    std::vector<int32_t> held_;
};

// Sets 6 to 9 and 80 together: a non-zero flag loads them (1 when all loaded), 0 releases
// them in reverse order.
int AcquireImageSets6To9(int flag);
// Sets 10 to 21 and 80 together, the same way.
int AcquireImageSets10To21(int flag);

// The surface of the loaded set that holds the image, and the image's rectangle on it;
// null (and the rectangle untouched) when no loaded set holds the id, or when the sheet's
// pixels are damaged (logged once when first unpacked). When several loaded sets cover an
// id, the set whose reference was taken last (and is still held) answers: a LoadImageSet of
// a set that is held already makes it answer again, its ReleaseImageSet gives the ids back
// to the sets that answered before. So a screen that takes its own set while it builds its
// pictures gets that set's pictures, whatever else was loaded since.
CVexorSurface* GetImageSurface(int32_t imageId, VxRect* rect = nullptr);
// Names where an image's pixels come from now: the loaded set that answers for the id, within
// the directory the manager read last (a later Init or Shutdown gives other numbers). Two equal
// non-zero stamps of one id mean the same pixels, whenever the set was loaded; 0 when no loaded
// set holds the id. For caches of pictures composed from images.
uint64_t ImageSourceStamp(int32_t imageId);
// True when the sheet that holds the image is unpacked already (a sheet is unpacked by the
// first GetImageSurface for a picture on it); false too when no loaded set holds the id.
bool ImageSheetUnpacked(int32_t imageId);
