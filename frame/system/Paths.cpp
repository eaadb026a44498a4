/*
 * Turns a path kind and a file name into a full path, prepares the user's folders, and converts
 * built paths to native form. The builders go through MakePath, which gets its folder from
 * GetPathKindFolder and the kind table; an empty string passes up this chain as the sign of
 * failure. CreateUserDataFolders works from a separate list with '/' separators, so renaming a
 * folder means changing both tables.
 */
#include "frame/system/Paths.h"

#include "engine/FileSystem.h"
#include "engine/System.h"
#include "frame/text/SjisString.h"
#include "platform/FileOps.h"
#include "platform/Folders.h"

#include <algorithm>

namespace {

enum class Root : uint8_t { Program, Vexor, Documents };

struct KindInfo {
    Root root;
    const char* rest;  // game-style folder below the root ("" = the root itself)
};

// Indexed by FilePathKind.
constexpr KindInfo kKinds[kPathKindCount] = {
    {Root::Program, ""},                  // 0 program
    {Root::Program, ""},                  // 1 data
    {Root::Vexor, "SAVEDATAQZ"},          // 2
    {Root::Vexor, "EDITQZ"},              // 3
    {Root::Vexor, "EXCHANGEQZ\\PERSON"},  // 4
    {Root::Vexor, "PARTS"},               // 5
    {Root::Vexor, ""},                    // 6
    {Root::Vexor, "SCENARIOQZ"},          // 7
    {Root::Documents, "LUMA\\Tolva\\TPrsn"},  // 8
    {Root::Vexor, "SAVEDATA"},            // 9
    {Root::Vexor, "EXCHANGEQZ\\ITEM"},    // 10
    {Root::Vexor, "EDIT"},                // 11
    {Root::Vexor, "EXCHANGE"},            // 12
};

constexpr const char* kVexorRest = "Marbledun\\Vexor";

// The user folders made at start-up (native '/' form below Marbledun/Vexor).
constexpr const char* kUserFolders[] = {"SAVEDATAQZ", "EDITQZ", "EXCHANGEQZ/PERSON", "EXCHANGEQZ/ITEM", "PARTS",
                                        "SCENARIOQZ"};

// The pointer lasts until the caller's buffer is next assigned.
const char* Keep(std::string& buffer, std::string value) {
    buffer = std::move(value);
    return buffer.c_str();
}

}  // namespace

// With documents at /home/me/Documents, kind 4 adds \Marbledun\Vexor and then \EXCHANGEQZ\PERSON,
// while kind 8 hangs directly below documents. Kinds -1 and 13 give an empty string.
std::string GetPathKindFolder(int kind) {
    if (kind < 0 || kind >= kPathKindCount) return {};
    const KindInfo& k = kKinds[kind];
    std::string base;
    if (k.root == Root::Program) {
        base = platform::ProgramFolder();
    } else {
        std::string docs = platform::DocumentsFolder();
        if (docs.empty()) return {};
        base = k.root == Root::Vexor ? docs + "\\" + kVexorRest : docs;
    }
    if (base.empty()) return {};
    // An empty rest adds no separator, so kind 6 ends in "Vexor".
    if (k.rest[0] != '\0') base += std::string("\\") + k.rest;
    return base;
}

std::string MakePath(int kind, const char* name) {
    if (!name) return {};
    std::string folder = GetPathKindFolder(kind);
    if (folder.empty()) return {};
    // The name is joined as given; an empty one yields the folder with a trailing backslash.
    return folder + "\\" + name;
}

// The buffer is local to each generated function, so results of two different builders can be held
// together, while a second call to the same builder on one thread overwrites the first.
#define VX_PATH_BUILDER(fn, kind)                      \
    const char* fn(const char* name) {                 \
        thread_local std::string buffer;               \
        return Keep(buffer, MakePath(kind, name));     \
    }

VX_PATH_BUILDER(MakeProgramPath, kPathProgram)
VX_PATH_BUILDER(MakeSaveDataPath, kPathSave)
VX_PATH_BUILDER(MakeBaseSaveDataPath, kPathBaseSave)
VX_PATH_BUILDER(MakeEditDataPath, kPathEdit)
VX_PATH_BUILDER(MakeBaseEditDataPath, kPathBaseEdit)
VX_PATH_BUILDER(MakeExchangePersonPath, kPathExchangePerson)
VX_PATH_BUILDER(MakeExchangeItemPath, kPathExchangeItem)
VX_PATH_BUILDER(MakeBaseExchangePath, kPathBaseExchange)
VX_PATH_BUILDER(MakePartsPath, kPathParts)
VX_PATH_BUILDER(MakeScenarioDataPath, kPathScenario)
VX_PATH_BUILDER(MakeUserDataPath, kPathUserData)
VX_PATH_BUILDER(MakePrevTitlePersonPath, kPathPrevTitlePerson)

#undef VX_PATH_BUILDER

namespace {

platform::FileOps* g_userFolderOps = nullptr;

// Creates and removes a probe file in the folder; false when either fails.
bool FolderIsWritable(const std::string& folder) {
    platform::FileOps& ops = g_userFolderOps ? *g_userFolderOps : platform::SystemFileOps();
    const std::string probe = platform::JoinPath(folder, ".vexorqz-write-probe");
    int fd = -1;
    int rc = ops.CreateExclusive(probe, 0600, fd);
    // A leftover probe makes the first attempt fail; removing it earns exactly one more. If it
    // cannot be removed, the first error stands.
    if (rc != 0 && ops.Unlink(probe) == 0) rc = ops.CreateExclusive(probe, 0600, fd);  // one left by a crash
    if (rc != 0) return false;
    const int closed = ops.Close(fd);
    // Unlink is tested first so that the probe is removed even when Close reported an error.
    return ops.Unlink(probe) == 0 && closed == 0;
}

}  // namespace

// The pointer is kept, not the object, so the object must outlive its use by CreateUserDataFolders
// or be replaced with null.
void SetUserFolderFileOps(platform::FileOps* ops) { g_userFolderOps = ops; }

bool CreateUserDataFolders(std::string* failedFolder, bool* notWritable) {
    // Cleared up front, so true afterwards means the probe failed in this call.
    if (notWritable) *notWritable = false;
    std::string docs = platform::DocumentsFolder();
    if (docs.empty()) {
        if (failedFolder) *failedFolder = "(no documents folder)";
        return false;
    }
    std::string base = platform::JoinPath(platform::JoinPath(docs, "Marbledun"), "Vexor");
    // Stops at the first failure; folders made before it stay.
    for (const char* f : kUserFolders) {
        std::string path = platform::JoinPath(base, f);
        if (!platform::CreateDirectories(path)) {
            if (failedFolder) *failedFolder = path;
            return false;
        }
        if (!FolderIsWritable(path)) {
            if (failedFolder) *failedFolder = path;
            if (notWritable) *notWritable = true;
            return false;
        }
    }
    return true;
}

std::string ToNativePath(const std::string& path) {
    if (zngl::CDX9System* sys = zngl::GetDX9System()) {
        if (zngl::CFileSystem* fs = sys->GetFileSystem()) {
            std::string native;
            // A nonzero result, like an engine that is not running, leads to the text conversion
            // below.
            if (fs->Resolve(path, zngl::PathMode::Existing, native) == 0) return native;
        }
    }
    // Convert only below a known root: the root is UTF-8, the rest may be Shift-JIS.
    std::size_t start = 0;
    // The byte after the root must be a separator, so root /a/b does not claim /a/bc/x. If one
    // root lies inside the other, the longer match wins; with no match, conversion starts at byte
    // 0.
    for (const std::string& root : {platform::ProgramFolder(), platform::DocumentsFolder()}) {
        if (!root.empty() && path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
            (path[root.size()] == '\\' || path[root.size()] == '/')) {
            start = std::max(start, root.size());
        }
    }
    std::string out = path;
    for (std::size_t i = start; i < out.size();) {
        // A Shift-JIS character can have 0x5C, the backslash code, as its second byte, so pairs
        // are stepped over whole. In a UTF-8 root the pairing could slip: in E3 81 82 5C the last
        // two bytes can pass for one character and hide the separator.
        if (SjisCharLength(out.data() + i, out.size() - i) == 2) {
            i += 2;
            continue;
        }
        if (out[i] == '\\') out[i] = '/';
        ++i;
    }
    return out;
}
