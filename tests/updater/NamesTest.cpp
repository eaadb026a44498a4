// Package names: Shift-JIS inside the package, decoded before any check, and
// walked part by part under the install folder. Hostile signed packages run
// through the whole update (signature, extraction, renewal) and must leave
// every file inside and outside the install folder as it was.
#include "updater/Names.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "RenewalFixture.h"
#include "platform/TextCodec.h"
#include "updater/Signature.h"

using namespace updater;
using updtest::B;
using updtest::RenewalFixture;
using updtools::FileRecord;
namespace fs = std::filesystem;

namespace {

std::string Sjis(const std::string& utf8) {
    std::string out;
    EXPECT_TRUE(platform::TryUtf8ToSjis(utf8, out)) << utf8;
    return out;
}

TEST(UpdateNames, DecodedBeforeEveryCheck) {
    const struct {
        std::string name;  // as stored in the package
        std::vector<std::string> parts;  // decoded; empty: refused
    } cases[] = {
        // Trail byte 0x5C ('\' in ASCII) inside a character, then each separator.
        {"\x95\x5C\\x", {"表", "x"}},
        {"\x95\x5C/x", {"表", "x"}},
        {"\x83\x5C\\\x94\x5C.txt", {"ソ", "能.txt"}},
        {"\x95\x5C", {"表"}},
        {Sjis("セーブ") + "\\x.txt", {"セーブ", "x.txt"}},
        {"data\\sub/file.bin", {"data", "sub", "file.bin"}},
        // A lead byte right before '/' does not decode: refused, the separator
        // never swallowed. Before '\' it makes one character (0x5C is a trail
        // byte): no separator there, and nothing refused.
        {"d\x81/x", {}},
        {"d\x81/../x", {}},
        {"\x9F/x", {}},
        {"x\x81", {}},
        {"d\x81\\x", {"d―x"}},
        {"d\x81\\..\\x", {"d―..", "x"}},
        {"\xE0\\x", {"濬x"}},
        // UTF-8 bytes are not Shift-JIS: they do not decode, or decode to
        // other characters without a separator.
        {"\xE3\x81\x82/sub/evil.txt", {}},
        {"\xE3\x82\xBB\xE3\x83\xBC\xE3\x83\x96\\x.txt", {"繧ｻ繝ｼ繝暴x.txt"}},
        // Refused parts and forms, checked on the decoded text.
        {"a/../b", {}},
        {"..", {}},
        {Sjis("表") + "\\..\\x", {}},
        {"a/./b", {}},
        {".", {}},
        {"a//b", {}},
        {"a\\", {}},
        {"/a", {}},
        {"\\a", {}},
        {"C:a", {}},
        {"c:\\a", {}},
        {".renovix-journal/x", {}},
        {".RENOVIX-Journal\\x", {}},
        {"a\x01" "b", {}},
        {"", {}},
        {std::string(260, 'a'), {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> parts;
        const bool ok = DecodeRelativeName(c.name, parts);
        EXPECT_EQ(ok, !c.parts.empty()) << c.name;
        if (ok) {
            EXPECT_EQ(parts, c.parts) << c.name;
        }
        EXPECT_EQ(IsAcceptableRelativeName(c.name), !c.parts.empty()) << c.name;
    }
    EXPECT_TRUE(IsAcceptableRelativeName(std::string(259, 'a')));
    EXPECT_TRUE(IsBareName("\x95\x5C"));
    EXPECT_FALSE(IsBareName("\x95\x5C\\x"));
    EXPECT_FALSE(IsBareName("d\x81"));
    EXPECT_TRUE(IsBareUtf8Name("ゲーム"));
    EXPECT_FALSE(IsBareUtf8Name("bin/game"));
}

// Every entry below a folder, links not followed: name, kind, mode, and the
// SHA-256 of a file's bytes or a link's target.
std::string TreeChecksums(const std::string& root) {
    std::vector<std::string> lines;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string rel = e.path().lexically_relative(root).string();
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        std::string line = rel + " " + std::to_string(st.st_mode);
        std::string content;
        if (S_ISLNK(st.st_mode)) {
            content = "-> " + fs::read_symlink(e.path()).string();
        } else if (S_ISREG(st.st_mode)) {
            updtools::Bytes bytes;
            updtools::ReadFileBytes(e.path().string(), bytes);
            Sha256 sha;
            sha.Add(bytes);
            const Digest d = sha.Finish();
            content = ToHex({d.data(), d.size()});
        }
        lines.push_back(line + " " + content);
    }
    std::sort(lines.begin(), lines.end());
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

// The fixture tree: the install folder with links at every depth pointing
// outside, and the folder outside they point to.
struct HostileFixture : RenewalFixture {
    updtools::KeyPair key = updtools::GenerateKeyPair();
    std::string outside;
    HostileFixture() {
        env.Trust(key);
        outside = env.Path("outside");
        env.dir().Write("outside/secret.txt", "secret");
        env.dir().Write("outside/sub/kept.txt", "kept");
        Put("keep.txt", "keep");
        Put("a/b/inner.txt", "inner");
        Put("セーブ/slot.txt", "slot");
        fs::create_directory_symlink(outside, install + "/あ");          // a Japanese name, as on a Linux disk
        fs::create_directory_symlink(outside, install + "/L");           // depth 0
        fs::create_directory_symlink(outside, install + "/a/L");         // depth 1
        fs::create_directory_symlink(outside, install + "/a/b/L");       // depth 2
        fs::create_symlink(outside + "/secret.txt", install + "/a/b/F");  // the last part
        fs::create_directory_symlink(outside, install + "/Mixed");       // matched ignoring case
    }
    // Everything a package may not change, inside and outside the install folder.
    std::string Checksums() { return TreeChecksums(env.Path("game")) + "--\n" + TreeChecksums(outside) + "--\n" +
                                      TreeChecksums(env.Path("config")); }
    // The whole update: signed package, extraction, renewal.
    int RunPackage(const std::vector<FileRecord>& files) {
        updtools::WriteFileBytes(
            ctx.packageFile,
            updtools::MakePackage(updtools::Bytes(16, 'P'),
                                  updtools::MakeSplitArchive(updtools::MakePatchData(Header(), files)), &key));
        sink.notices.clear();
        ctx.cancel = false;
        if (int rc = updater::RunSelfExtraction(ctx, sink)) return rc;
        outcome = updater::RenewalOutcome{};
        return updater::RunRenewal(ctx, sink, questions, outcome);
    }
};

TEST(UpdateNames, HostilePackagesChangeNothingInsideOrOutside) {
    const std::string a = Sjis("あ");
    const struct {
        const char* what;
        FileRecord record;
    } cases[] = {
        // A link named "あ" pointing outside: the name as UTF-8 bytes does not
        // decode, in Shift-JIS it reaches the link and stops there.
        {"UTF-8 write through a link", {0x01, "\xE3\x81\x82/sub/evil.txt", "", B("evil"), 0}},
        {"UTF-8 delete through a link", {0x02, "\xE3\x81\x82/secret.txt", "", {}, 0}},
        {"write through a link", {0x01, a + "/sub/evil.txt", "", B("evil"), 0}},
        {"delete through a link", {0x02, a + "\\secret.txt", "", {}, 0}},
        {"replace through a link", {0x08, a + "\\secret.txt", "", B("evil"), 0}},
        // A lead byte that swallowed the separator after it.
        {"lead byte before ..", {0x01, "d\x81/../x", "", B("x"), 0}},
        {"lead byte before /", {0x01, "d\x81/x", "", B("x"), 0}},
        {"lead byte before / in a delete", {0x02, "a\x9F/../keep.txt", "", {}, 0}},
        {"lead byte in a second name", {0x10, "keep.txt", "d\x81/../../outside/x", {}, 0}},
        {"lead byte at the end", {0x01, "x\xE0", "", B("x"), 0}},
        // A link at every depth, and as the last part.
        {"link at depth 0", {0x01, "L\\x", "", B("x"), 0}},
        {"link at depth 1", {0x01, "a\\L\\x", "", B("x"), 0}},
        {"link at depth 2", {0x01, "a/b/L/x", "", B("x"), 0}},
        {"link as the file", {0x01, "a/b/F", "", B("x"), 0}},
        {"delete a link's target", {0x02, "a\\b\\L\\secret.txt", "", {}, 0}},
        {"delete the link itself", {0x02, "a/b/F", "", {}, 0}},
        {"move into a link", {0x20, "keep.txt", "a/L/moved.txt", {}, 0}},
        {"copy into a link", {0x40, "keep.txt", "L/copy.txt", {}, 0}},
        {"rename over a link", {0x10, "keep.txt", "a/b/F", {}, 0}},
        {"remove a linked folder", {0x80, "a/L/sub", "", {}, 0}},
        {"a link matched ignoring case", {0x01, "MIXED\\x", "", B("x"), 0}},
        {"delta through a link", {0x04, "L/secret.txt", "", updtools::MakeDelta("secret.txt", B("secret"), B("evil")), 0}},
    };
    for (const auto& c : cases) {
        HostileFixture f;
        const std::string before = f.Checksums();
        // A harmless record first: refused packages change nothing at all.
        const int rc = f.RunPackage({{0x01, "first.txt", "", B("first"), 0}, c.record});
        EXPECT_NE(rc, 0) << c.what;
        EXPECT_EQ(f.Checksums(), before) << c.what;
        EXPECT_FALSE(f.Has(".renovix-journal")) << c.what;
        EXPECT_EQ(f.NumberedVersion(), 2u) << c.what;
        // Nothing stays behind that stops the next update.
        EXPECT_EQ(f.RunPackage({{0x01, "next.txt", "", B("next"), 0}}), 0) << c.what;
        EXPECT_EQ(f.Get("next.txt"), "next") << c.what;
    }
}

TEST(UpdateNames, AShiftJisFolderNameRoundTrips) {
    RenewalFixture f;
    zngl::test::TempDir oldDir, newDir;
    std::string big(4000, 'x');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i * 7 % 26);
    std::string changed = big;
    changed.replace(2000, 4, "EDIT");
    oldDir.Write("表/ソ.dat", big);
    oldDir.Write("古い/old.txt", "old");
    newDir.Write("表/ソ.dat", changed);
    newDir.Write("セーブ/x.txt", "new save");
    std::vector<std::string> refused;
    std::vector<FileRecord> records = updtools::DiffFolders(oldDir.path(), newDir.path(), &refused);
    EXPECT_TRUE(refused.empty());
    // The names are written in Shift-JIS, parts joined with '\'.
    std::vector<std::string> names;
    for (const FileRecord& r : records) names.push_back(r.first);
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected{Sjis("セーブ\\x.txt"), Sjis("表\\ソ.dat"), Sjis("古い\\old.txt"), Sjis("古い")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    bool delta = false;
    for (const FileRecord& r : records) delta = delta || r.flags == 0x04;
    EXPECT_TRUE(delta);  // the changed file travels as a delta naming itself in Shift-JIS
    fs::copy(oldDir.path(), f.install, fs::copy_options::recursive);
    ASSERT_EQ(f.Run(f.Header(), records), 0) << f.outcome.currentRecord;
    EXPECT_EQ(f.Get("セーブ/x.txt"), "new save");
    EXPECT_EQ(f.Get("表/ソ.dat"), changed);
    EXPECT_FALSE(f.Has("古い"));
    EXPECT_FALSE(f.Has("セーブ\\x.txt"));
    std::vector<std::string> top;
    for (const auto& e : fs::directory_iterator(f.install)) top.push_back(e.path().filename().string());
    std::sort(top.begin(), top.end());
    EXPECT_EQ(top, (std::vector<std::string>{"セーブ", "表"}));
}

TEST(UpdateNames, NamesShiftJisCannotHoldAreRefused) {
    zngl::test::TempDir oldDir, newDir;
    newDir.Write("ok.txt", "ok");
    newDir.Write("smile\xF0\x9F\x99\x82.txt", "no Shift-JIS form");
    newDir.Write("bad\xFF/x.txt", "not UTF-8");
    std::vector<std::string> refused;
    std::vector<FileRecord> records = updtools::DiffFolders(oldDir.path(), newDir.path(), &refused);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].first, "ok.txt");
    std::sort(refused.begin(), refused.end());
    EXPECT_EQ(refused, (std::vector<std::string>{"bad\xFF/x.txt", "smile\xF0\x9F\x99\x82.txt"}));
}

}  // namespace
