// vexor-mkupdate: makes update programs.
//   register FOLDER --version N       record an install folder as an installer would
//   keygen FILE [--trust]             write a signing key (FILE, 0600) and FILE.pub
//   build --old DIR --new DIR --from N --to M --out FILE [--sign KEY] [--program NAME]
//         [--confirm TEXT] [--completion TEXT] [--updater PATH]
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/FileOps.h"
#include "platform/Folders.h"
#include "platform/Settings.h"
#include "platform/TextCodec.h"
#include "tools/updater/UpdateWriters.h"
#include "updater/Signature.h"

namespace fs = std::filesystem;
using updtools::Bytes;

namespace {

// Root of the settings keys that Register writes below.
const std::string kKey(platform::kProgramSettingsKey);

// Returns 2, so that a wrong command line can be told from a failed command, which returns 1.
int Usage() {
    std::fputs(
        "usage: vexor-mkupdate register FOLDER --version N\n"
        "       vexor-mkupdate keygen FILE [--trust]\n"
        "       vexor-mkupdate build --old DIR --new DIR --from N --to M --out FILE [--sign KEY]\n"
        "                            [--program NAME] [--confirm TEXT] [--completion TEXT] [--updater PATH]\n",
        stderr);
    return 2;
}

// "--name value" pairs and flags after the command's plain words.
bool ParseOptions(int argc, char** argv, int from, std::vector<std::string>& plain,
                  std::map<std::string, std::string>& options) {
    for (int i = from; i < argc; ++i) {
        std::string w = argv[i];
        // Has to be tested before the general case, which would take the next word as its value.
        if (w == "--trust") {
            options[w] = "1";
        } else if (w.rfind("--", 0) == 0) {
            if (i + 1 >= argc) return false;
            // The next word is the value whatever it looks like: "--sign --out" gives --sign the
            // value "--out". A repeated option keeps its last value.
            options[w] = argv[++i];
        } else {
            plain.push_back(w);
        }
    }
    return true;
}

// Accepts plain decimal digits only, without sign or blanks. Ten digits always fit in 64 bits, so
// the sum cannot overflow before the range test: 4294967295 passes and 4294967296 does not. On
// failure out keeps its value.
bool ParseNumber(const std::string& s, uint32_t& out) {
    if (s.empty() || s.size() > 10) return false;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > 0xFFFFFFFFu) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

// Writes a file that has `mode` from its creation on: a temporary file is
// created with that mode (and set to it again, whatever the umask), written,
// synced and renamed into place. A failure leaves no temporary file.
bool WriteWithMode(const std::string& path, const Bytes& data, uint32_t mode) {
    platform::FileOps& files = platform::SystemFileOps();
    const std::string temp = path + ".part";
    // A file left by an interrupted run would make the exclusive creation fail.
    files.Unlink(temp);
    int fd = -1;
    if (files.CreateExclusive(temp, mode, fd) != 0) return false;
    // The order matters: the mode is right before the first byte is written, and the data are
    // synced before the rename makes them visible under the final name.
    bool ok = files.SetMode(fd, mode) == 0 && files.Write(fd, data.data(), data.size()) == 0 && files.Sync(fd) == 0;
    // Close stands first so that it runs after a failure too; its own error also counts.
    ok = files.Close(fd) == 0 && ok;
    if (ok && files.Rename(temp, path) == 0) return true;
    files.Unlink(temp);
    return false;
}

int Register(const std::vector<std::string>& plain, std::map<std::string, std::string>& o) {
    uint32_t version = 0;
    // Looking up a missing option adds an empty string, which ParseNumber refuses. That is why the
    // map is passed as non-const.
    if (plain.size() != 1 || !ParseNumber(o["--version"], version)) return Usage();
    std::error_code ec;
    // The stored path must not depend on the current folder. Normalising works on the text alone,
    // so "/a/./b/../c" becomes "/a/c" and links are not resolved.
    const std::string folder = fs::absolute(plain[0], ec).lexically_normal().string();
    if (ec || !fs::is_directory(folder)) {
        std::fprintf(stderr, "vexor-mkupdate: %s is not a folder\n", plain[0].c_str());
        return 1;
    }
    // The folder is recorded under two keys and the version under a third. The first failed write
    // skips the rest, and values already written stay.
    bool ok = platform::SettingsStore::ForKey(kKey + "\\Install").WriteString("InstallInfo", folder) &&
              platform::SettingsStore::ForKey(kKey + "\\InstallInfo").WriteString("InstallInfo", folder) &&
              platform::SettingsStore::ForKey(kKey + "\\PL").WriteDword("2", version);
    if (!ok) {
        std::fprintf(stderr, "vexor-mkupdate: the settings cannot be written\n");
        return 1;
    }
    std::printf("registered %s at version %u\n", folder.c_str(), version);
    return 0;
}

int Keygen(const std::vector<std::string>& plain, std::map<std::string, std::string>& o) {
    if (plain.size() != 1) return Usage();
    updtools::KeyPair key = updtools::GenerateKeyPair();
    const std::string priv = updater::ToHex(key.privateKey) + "\n";
    const std::string pub = updater::ToHex(key.publicKey) + "\n";
    // The private key is written first, so no .pub file appears without it. Both files hold one
    // line of hex, which Build can read back for --sign.
    if (!WriteWithMode(plain[0], Bytes(priv.begin(), priv.end()), 0600) ||
        !WriteWithMode(plain[0] + ".pub", Bytes(pub.begin(), pub.end()), 0644)) {
        std::fprintf(stderr, "vexor-mkupdate: the key files cannot be written\n");
        return 1;
    }
    if (o.count("--trust")) {
        std::string keys;
        platform::SettingsStore settings = platform::ProgramSettings();
        settings.ReadString(updater::kTrustedKeysValue, keys);
        // The trusted keys form one string separated by blanks. The new key goes at the end, and
        // earlier ones stay valid.
        keys += (keys.empty() ? "" : " ") + updater::ToHex(key.publicKey);
        if (!settings.WriteString(updater::kTrustedKeysValue, keys)) {
            std::fprintf(stderr, "vexor-mkupdate: the trusted keys cannot be written\n");
            return 1;
        }
    }
    // pub already ends with a newline.
    std::printf("%s", pub.c_str());
    return 0;
}

// For texts shown to the user: one that cannot be converted is kept in UTF-8 instead of stopping
// the build. Names go through SjisName, which reports the failure.
std::string Sjis(const std::string& utf8) {
    std::string out;
    return platform::TryUtf8ToSjis(utf8, out) ? out : utf8;
}

// Package names are Shift-JIS: a name that cannot be converted is refused.
bool SjisName(const std::string& utf8, std::string& out) { return platform::TryUtf8ToSjis(utf8, out); }

// Checks the options, reads the updater and the key, compares the folders and only then writes, so
// a failure before the last step leaves the output file untouched.
int Build(const std::vector<std::string>& plain, std::map<std::string, std::string>& o, const char* self) {
    uint32_t from = 0, to = 0;
    if (!plain.empty() || o["--old"].empty() || o["--new"].empty() || o["--out"].empty() ||
        !ParseNumber(o["--from"], from) || !ParseNumber(o["--to"], to))
        return Usage();
    std::string updaterPath = o["--updater"];
    if (updaterPath.empty()) {
        std::error_code ec;
        // The default updater lies beside this program. The link in /proc names the running file
        // even when argv[0] is a bare name found through PATH; argv[0] is used only if the link
        // cannot be read.
        fs::path me = fs::canonical("/proc/self/exe", ec);
        updaterPath = (ec ? fs::path(self).parent_path() : me.parent_path()).string() + "/renovix";
    }
    Bytes program;
    // An empty updater is refused like an unreadable one, since the package needs a program to
    // run.
    if (!updtools::ReadFileBytes(updaterPath, program) || program.empty()) {
        std::fprintf(stderr, "vexor-mkupdate: the updater %s cannot be read\n", updaterPath.c_str());
        return 1;
    }
    updtools::KeyPair key;
    const bool sign = !o["--sign"].empty();
    if (sign) {
        Bytes text;
        std::array<uint8_t, 32> priv{};
        updater::PublicKey parsed;
        // Only the first 64 characters are parsed, the hex form of 32 bytes, so the newline that
        // Keygen adds does not matter. The parser for public keys serves here because a private
        // key has the same size and form.
        if (!updtools::ReadFileBytes(o["--sign"], text) ||
            !updater::ParsePublicKeyHex(std::string(text.begin(), text.begin() + std::min<std::size_t>(64, text.size())),
                                        parsed)) {
            std::fprintf(stderr, "vexor-mkupdate: %s is not a key file\n", o["--sign"].c_str());
            return 1;
        }
        std::copy(parsed.begin(), parsed.end(), priv.begin());
        // The public half is derived again, so the .pub file is not needed for signing.
        key = updtools::KeyPairFromPrivate(priv);
    }
    updtools::PatchHeader h;
    h.flags = 0x0104;  // numbered version value, the update program removes itself
    h.versionValueNumber = 2;
    h.companyName = "Marbledun";
    h.productName = "VexorQZ";
    h.mutexName = "ZN_QUORVANTIX12_FRAMEWINDOW";
    // Uses count, so only a missing option gets the default name. For --sign, in contrast, an
    // empty value means the same as no option.
    if (!SjisName(o.count("--program") ? o["--program"] : "vexorqz", h.programName)) {
        std::fprintf(stderr, "vexor-mkupdate: the program name cannot be written in Shift-JIS\n");
        return 1;
    }
    h.requiredVersion = from;
    h.newVersion = to;
    h.confirmation = Sjis(o["--confirm"]);
    h.completion = Sjis(o["--completion"]);
    // Collects every name that cannot be converted, so that one run reports them all.
    std::vector<std::string> refused;
    std::vector<updtools::FileRecord> records = updtools::DiffFolders(o["--old"], o["--new"], &refused);
    if (!refused.empty()) {
        for (const std::string& name : refused)
            std::fprintf(stderr, "vexor-mkupdate: %s: the name cannot be written in Shift-JIS\n", name.c_str());
        return 1;
    }
    // 65535 records pass and 65536 are refused.
    if (records.size() > 0xFFFF) {
        std::fprintf(stderr, "vexor-mkupdate: too many changed files\n");
        return 1;
    }
    // Each step wraps the one before: the records become patch data, these a split archive, and
    // the archive joins the updater program in the package. A null key makes an unsigned package.
    Bytes patch = updtools::MakePatchData(h, records);
    Bytes archive = updtools::MakeSplitArchive(patch);
    Bytes package = updtools::MakePackage(program, archive, sign ? &key : nullptr);
    // The result is a program, so it gets execute rights from the start.
    if (!WriteWithMode(o["--out"], package, 0755)) {
        std::fprintf(stderr, "vexor-mkupdate: %s cannot be written\n", o["--out"].c_str());
        return 1;
    }
    std::printf("%s: %zu records, version %u to %u, %s\n", o["--out"].c_str(), records.size(), from, to,
                sign ? "signed" : "unsigned");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::vector<std::string> plain;
    std::map<std::string, std::string> options;
    // Options are parsed before the command is chosen, so a bad option list gives the usage text
    // for any command. plain does not contain the command word itself.
    if (!ParseOptions(argc, argv, 2, plain, options)) return Usage();
    const std::string command = argv[1];
    if (command == "register") return Register(plain, options);
    if (command == "keygen") return Keygen(plain, options);
    if (command == "build") return Build(plain, options, argv[0]);
    return Usage();
}
