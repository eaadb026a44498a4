#include "updater/Context.h"

#include <cstdarg>
#include <cstdio>

#include "frame/system/Log.h"
#include "platform/InstanceLock.h"

namespace updater {

UpdaterContext::UpdaterContext() : instanceLockPath(platform::DefaultInstanceLockPath()) {}

bool HasFreeDiskSpace(const UpdaterContext& context, const std::string& folder, uint64_t size) {
    uint64_t free = 0;
    if (context.Files().FreeSpace(folder, free) != 0) return false;
    return free > size;
}

int MakePrivateWorkFolder(platform::FileOps& files, const std::string& base, std::string& made) {
    std::string parent = base.empty() ? platform::TempFolder() : base;
    return files.MakeTempFolder(parent, "renovix-", made);
}

int RemoveTree(platform::FileOps& files, const std::string& path) {
    platform::FileInfo info;
    if (int rc = files.Inspect(path, info)) return rc;
    if (!info.exists) return 0;
    if (!info.isDirectory) return files.Unlink(path);
    std::vector<std::string> names;
    if (int rc = files.List(path, names)) return rc;
    for (const std::string& n : names)
        if (int rc = RemoveTree(files, path + "/" + n)) return rc;
    return files.RemoveDir(path);
}

void UpdLog(const char* format, ...) {
    char buf[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    std::string line = buf;
    line += '\n';
    GetErrLog().Write(line.c_str());
}

}  // namespace updater
