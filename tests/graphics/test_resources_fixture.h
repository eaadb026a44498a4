// Test helper: a temporary data folder holding the 17 archives built from a resource map,
// mounted in a file system of its own, with the archive manager and image sets started.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <string>

#include "engine/FileSystem.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/resources/PreloadCache.h"
#include "graphics/resources/ResourceArchive.h"
#include "graphics/resources/ResourceFormats.h"
#include "tools/resources/ResourceWriters.h"
#include "tools/resources/SamplePictures.h"

// The sample data's resources (the generator's image sets and widget pictures), made once
// per process: a case reads them or copies them, never changes the kept map.
inline const std::map<int32_t, restools::Bytes>& SampleResourcesOnce() {
    static const std::map<int32_t, restools::Bytes> resources = restools::MakeSampleResources();
    return resources;
}

class ResourceFolder {
public:
    ResourceFolder() {
        static std::atomic<int> counter{0};
        dir_ = std::filesystem::temp_directory_path() /
               ("vexor-resf-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir_);
        fs_.Mount("program", dir_.string());
    }
    ~ResourceFolder() {
        ShutdownImageSetManager();
        ResetPreloadCache();
        CloseResourceArchiveManager();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // Writes the archives, opens the manager and reads the image-set directory.
    bool Start(const std::map<int32_t, restools::Bytes>& resources) {
        const auto archives = restools::BuildArchives(resources);
        for (int k = 0; k < vxfmt::kLinkArchiveCount; ++k) {
            std::string path = vxfmt::kLinkArchiveFiles[k].path;
            for (char& c : path)
                if (c == '\\') c = '/';
            if (!restools::WriteFileAtomic((dir_ / path).string(), archives[static_cast<std::size_t>(k)])) return false;
        }
        return OpenResourceArchiveManager(fs_) && InitImageSetManager();
    }
    zngl::CFileSystem& FileSystem() { return fs_; }
    const std::filesystem::path& Dir() const { return dir_; }

private:
    std::filesystem::path dir_;
    zngl::CFileSystem fs_;
};
