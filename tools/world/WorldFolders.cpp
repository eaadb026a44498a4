/*
 * Ties one engine run to an object's lifetime: the constructor points the environment and engine
 * at fresh folders, and the destructor stops the engine before deleting them.
 */
#include "tools/world/WorldFolders.h"

#include <cstdlib>
#include <filesystem>

#include "engine/System.h"
#include "frame/system/Paths.h"
#include "tools/world/World.h"

CWorldFolders::CWorldFolders() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vxworld-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so tmpl must be writable; on failure root_ stays empty
    // and ok_ false.
    if (!mkdtemp(tmpl.data())) return;
    root_ = tmpl;
    program_ = root_ + "/program";
    docs_ = root_ + "/docs";
    std::error_code ec;
    std::filesystem::create_directories(program_, ec);
    std::filesystem::create_directories(docs_, ec);
    setenv("VEXOR_DATA", program_.c_str(), 1);
    setenv("VEXOR_DOCUMENTS", docs_.c_str(), 1);
    zngl::StopEngine();
    zngl::EngineConfig cfg;
    cfg.programRoot = program_;
    cfg.userRoot = docs_;
    // The user folders are created only if the engine started.
    ok_ = zngl::StartEngine(cfg) && CreateUserDataFolders();
}

CWorldFolders::~CWorldFolders() {
    zngl::StopEngine();
    unsetenv("VEXOR_DATA");
    unsetenv("VEXOR_DOCUMENTS");
    // Empty when mkdtemp failed, so there is nothing to delete.
    if (!root_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
}

std::string CWorldFolders::SaveFolder() const { return docs_ + "/Marbledun/Vexor/SAVEDATAQZ"; }

bool CWorldFolders::WriteWorld(const WorldOptions& options) const { return WriteWorldFiles(program_, options); }
