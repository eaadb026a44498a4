// A registered install folder, a work folder and a patch data file for the
// renewal tests.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "UpdaterTestKit.h"
#include "platform/Clock.h"
#include "updater/Renewal.h"
#include "updater/SelfExtraction.h"

namespace updtest {

inline const std::string kGameKey = "Software\\Marbledun\\VexorQZ";

class RenewalFixture {
public:
    Environment env;
    updater::UpdaterContext ctx;
    RecordingSink sink;
    ScriptedQuestions questions;
    updater::RenewalOutcome outcome;
    std::string install;

    RenewalFixture() {
        install = env.Path("game");
        env.dir().MakeDir("game");
        env.dir().MakeDir("updater");
        ctx.packageFolder = env.Path("updater");
        ctx.packageFile = env.Path("updater/renovix");
        EXPECT_EQ(updater::MakePrivateWorkFolder(ctx.Files(), "", ctx.workFolder), 0);
        platform::SettingsStore::ForKey(kGameKey + "\\Install").WriteString("InstallInfo", install);
        SetNumberedVersion(2);
    }

    void SetNumberedVersion(uint32_t v) { platform::SettingsStore::ForKey(kGameKey + "\\PL").WriteDword("2", v); }
    uint32_t NumberedVersion() {
        uint32_t v = 0;
        platform::SettingsStore::ForKey(kGameKey + "\\PL").ReadDword("2", v);
        return v;
    }

    // The shipped form: flags 0x0106, numbered value 2, version 2 to 3.
    static updtools::PatchHeader Header() {
        updtools::PatchHeader h;
        h.flags = 0x0106;
        h.versionValueNumber = 2;
        h.companyName = "Marbledun";
        h.productName = "VexorQZ";
        h.requiredVersion = 2;
        h.newVersion = 3;
        h.programName = "vexorqz";
        return h;
    }

    void WritePatch(const updtools::Bytes& bytes) {
        updtools::WriteFileBytes(ctx.workFolder + "/" + updater::kPatchDataName, bytes);
    }
    int Run(const updtools::Bytes& bytes) {
        WritePatch(bytes);
        return Run();
    }
    int Run() {
        sink.notices.clear();
        outcome = updater::RenewalOutcome{};
        ctx.cancel = false;
        return updater::RunRenewal(ctx, sink, questions, outcome);
    }
    int Run(const updtools::PatchHeader& h, const std::vector<updtools::FileRecord>& files,
            const std::vector<updtools::RegistryRecord>& registry = {}) {
        return Run(updtools::MakePatchData(h, files, registry));
    }

    void Put(const std::string& rel, const std::string& bytes) { env.dir().Write("game/" + rel, bytes); }
    std::string Get(const std::string& rel) { return env.dir().Read("game/" + rel); }
    bool Has(const std::string& rel) { return env.dir().Exists("game/" + rel); }
    bool HasJournal() { return Has(".renovix-journal/journal"); }

    // Every file and folder of the install folder with its content and mode,
    // plus the game's settings: equal texts mean equal states.
    std::string State() {
        namespace fs = std::filesystem;
        std::ostringstream s;
        std::vector<std::string> lines;
        for (const auto& e : fs::recursive_directory_iterator(install)) {
            std::string rel = fs::relative(e.path(), install).generic_string();
            if (rel.rfind(".renovix-journal", 0) == 0) continue;  // checked on its own
            struct stat st {};
            ::lstat(e.path().c_str(), &st);
            std::string line = rel + " " + std::to_string(st.st_mode);
            if (e.is_regular_file()) line += " " + env.dir().Read("game/" + rel);
            lines.push_back(line);
        }
        for (const auto& e : fs::recursive_directory_iterator(env.Path("config"))) {
            if (!e.is_regular_file()) continue;
            std::string rel = fs::relative(e.path(), env.Path("config")).generic_string();
            lines.push_back("config " + rel + " " + env.dir().Read("config/" + rel));
        }
        std::sort(lines.begin(), lines.end());
        for (const std::string& l : lines) s << l << "\n";
        // Fixtures live in different temporary folders: compare without them.
        std::string text = s.str();
        for (std::size_t at; (at = text.find(env.dir().path())) != std::string::npos;)
            text.replace(at, env.dir().path().size(), "<root>");
        return text;
    }
};

inline updtools::Bytes B(const std::string& s) { return updtools::Bytes(s.begin(), s.end()); }

}  // namespace updtest
