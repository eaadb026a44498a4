// The sample data set as the widget benchmarks use it: the program folder mounted, the
// resource archives open and, when asked, the image-set manager and the bitmap font.
// A benchmark that needs more derives from it and adds its own steps after these
// (and undoes them first: a derived destructor runs before this one).
#pragma once

#include "engine/FileSystem.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/resources/ResourceArchive.h"
#include "graphics/text/BitmapFont.h"

struct SampleMount {
    zngl::CFileSystem fs;
    bool ok = false;

    SampleMount(bool imageSets, bool font) : imageSets_(imageSets), font_(font) {
        ok = fs.Mount("program", VEXOR_SAMPLE_DATA_DIR) == 0 && OpenResourceArchiveManager(fs) &&
             (!imageSets_ || InitImageSetManager()) && (!font_ || LoadBitmapFont(fs));
    }
    ~SampleMount() {
        if (font_) UnloadBitmapFont();
        if (imageSets_) ShutdownImageSetManager();
        CloseResourceArchiveManager();
    }
    SampleMount(const SampleMount&) = delete;
    SampleMount& operator=(const SampleMount&) = delete;

private:
    bool imageSets_;
    bool font_;
};
