// A temporary program folder and documents folder with the engine started over
// them, for tests and tools that read and write the game's files:
//   CWorldFolders folders;              // program/ and docs/ under a fresh temp folder
//   folders.WriteWorld(options);        // the world's files into program/
//   LoadScenarioFile(0);                // read through the real readers
// The destructor stops the engine and removes the folders.
#pragma once

#include <string>

struct WorldOptions;

class CWorldFolders {
public:
    CWorldFolders();
    ~CWorldFolders();
    CWorldFolders(const CWorldFolders&) = delete;
    CWorldFolders& operator=(const CWorldFolders&) = delete;

    bool Ok() const { return ok_; }
    const std::string& Root() const { return root_; }
    const std::string& ProgramFolder() const { return program_; }
    const std::string& DocumentsFolder() const { return docs_; }
    // The native save folder (documents/Marbledun/Vexor/SAVEDATAQZ).
    std::string SaveFolder() const;
    // Writes the world's scenario, balance and distance files into the program folder.
    bool WriteWorld(const WorldOptions& options) const;

private:
    std::string root_, program_, docs_;
    bool ok_ = false;
};
