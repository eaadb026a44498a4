// The renewal: reads the patch data file of the work folder, finds the
// installed game, checks its version, waits until the game has ended (holding
// its instance lock from then on), applies the file records, the registry
// records and the new version as one change that is undone completely when any
// step fails or the run is cancelled.
//
// Progress codes to the sink (value; "waits" where marked):
//   0 file record count (waits), 1 record number from 1 (waits), 2 percent
//   inside a record (waits at 100 only), 3 file phase finished (waits),
//   4 registry phase starts (waits), 5 success, 6 failure with the error code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/InstanceLock.h"
#include "platform/Settings.h"
#include "updater/Context.h"
#include "updater/PatchData.h"

namespace updater {

// What the dialog and the restart read after (or while) the run.
struct RenewalOutcome {
    int code = 0;
    PatchHeader header;          // texts, flags, versions, program name, fixed arguments
    int recordCount = 0;         // file records
    std::string currentRecord;   // the current (or failing) record's first name
    std::string installFolder;   // "" when it was not found
    // What a rollback could not put back (relative to the install folder;
    // settings as "<store file>: <name>"); the journal then stays for a later run.
    std::vector<std::string> leftAsTheyAre;
    platform::InstanceLock gameLock;  // held from the wait on; the caller releases it before the restart
};

// The install key of the patch data ("Software\<company>\<product>"): only
// the game's own key is accepted; 0 or 601.
int OpenInstallKey(const PatchHeader& header, platform::SettingsStore& key);
// 0, 601 or 603.
int GetInstallFolder(const UpdaterContext& context, const PatchHeader& header, std::string& folder);

// Runs the whole renewal on the caller's thread. Returns the outcome's code.
int RunRenewal(UpdaterContext& context, IUpdateSink& sink, IUpdateQuestions& questions, RenewalOutcome& outcome);

}  // namespace updater
