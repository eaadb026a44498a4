// Path kinds and the path builders of the program's files.
//
// A built path is the folder's native path, then the game-style rest joined
// with backslashes ("/home/me/Documents\Marbledun\Vexor\SAVEDATAQZ\x.vxr"); the
// engine file system resolves it (both separators, any letter case) and
// refuses names that try to leave the folder. Builders return an empty text
// when the folder cannot be located (no documents folder). The const char*
// forms return a per-thread buffer per builder, valid until that builder's
// next call on the same thread.
#pragma once

#include <cstdint>
#include <string>

namespace platform {
class FileOps;
}

// Folder a file name is relative to. The numbers are passed by callers as plain
// numbers, so keep them stable.
enum FilePathKind : int {
    kPathProgram = 0,         // the program (data) folder
    kPathData = 1,            // the data folder (the program folder in this port)
    kPathSave = 2,            // documents\Marbledun\Vexor\SAVEDATAQZ
    kPathEdit = 3,            // ...\Vexor\EDITQZ
    kPathExchangePerson = 4,  // ...\Vexor\EXCHANGEQZ\PERSON
    kPathParts = 5,           // ...\Vexor\PARTS
    kPathUserData = 6,        // documents\Marbledun\Vexor
    kPathScenario = 7,        // ...\Vexor\SCENARIOQZ
    kPathPrevTitlePerson = 8, // documents\LUMA\Tolva\TPrsn (the previous title's officers; read only)
    kPathBaseSave = 9,        // ...\Vexor\SAVEDATA (the base edition's saves; read only)
    kPathExchangeItem = 10,   // ...\Vexor\EXCHANGEQZ\ITEM
    kPathBaseEdit = 11,       // ...\Vexor\EDIT (the base edition)
    kPathBaseExchange = 12,   // ...\Vexor\EXCHANGE (the base edition)
    kPathKindCount = 13
};

// The folder of a kind (native root + game-style rest, no trailing separator);
// "" for an unknown kind or a missing documents folder.
std::string GetPathKindFolder(int kind);
// The full path of a file of a kind; "" as above (or for a null name).
std::string MakePath(int kind, const char* name);

const char* MakeProgramPath(const char* name);
const char* MakeSaveDataPath(const char* name);
const char* MakeBaseSaveDataPath(const char* name);
const char* MakeEditDataPath(const char* name);
const char* MakeBaseEditDataPath(const char* name);
const char* MakeExchangePersonPath(const char* name);
const char* MakeExchangeItemPath(const char* name);
const char* MakeBaseExchangePath(const char* name);
const char* MakePartsPath(const char* name);
const char* MakeScenarioDataPath(const char* name);
const char* MakeUserDataPath(const char* name);
const char* MakePrevTitlePersonPath(const char* name);

// Creates the user's folders (SAVEDATAQZ, EDITQZ, EXCHANGEQZ\PERSON,
// EXCHANGEQZ\ITEM, PARTS, SCENARIOQZ under documents/Marbledun/Vexor) and
// checks that each is writable by creating and removing a probe file in it.
// False when the documents folder is unknown, a folder cannot be made or is not
// writable; *failedFolder (optional) then names it and *notWritable (optional)
// tells the last case from the others.
bool CreateUserDataFolders(std::string* failedFolder = nullptr, bool* notWritable = nullptr);
// The file operations the writability probe uses (null: the system's); tests
// inject failures with it where permissions would not stop them.
void SetUserFolderFileOps(platform::FileOps* ops);

// A built path as a native path for code outside the engine file system
// (the shell): resolved through the engine when it runs and the file exists,
// else with every separator (outside double-byte characters) turned into '/'.
std::string ToNativePath(const std::string& path);
