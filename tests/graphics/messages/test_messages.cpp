// Message requests, template expansion and the message store.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "graphics/messages/MessageStore.h"
#include "engine/FileSystem.h"
#include "graphics/messages/MessageTemplate.h"
#include "tests/graphics/test_resources_sjis.h"
#include "tools/resources/ResourceWriters.h"

namespace {

// A stand-in for a database record: a kind letter, a name and numbered fields.
class FakeRecord final : public IMessageTagObject {
public:
    FakeRecord(char kind, std::string name) : kind_(MessageTagKindOf(kind)), name_(std::move(name)) {}
    int GetMessageTagKind() const override { return kind_; }
    // Code 0 gives the name and code 1 the name behind "reading:". Any other code, or an empty
    // name under code 0, returns false and leaves the buffer as it was.
    bool GetMessageTagText(int code, char* out, std::size_t size) const override {
        std::string t = code == 0 ? name_ : code == 1 ? "reading:" + name_ : std::string();
        if (t.empty()) return false;
        std::snprintf(out, size, "%s", t.c_str());
        return true;
    }

private:
    int kind_;
    std::string name_;
};

class FakeColumns final : public IMessageColumnProvider {
public:
    // Text and key both carry the column number, so a test can tell which column was asked for:
    // column 2 of "X" gives "X#col2" and key 102.
    bool GetColumnText(const IMessageTagObject& object, int column, char* out, std::size_t size,
                       int32_t& key) const override {
        char name[64];
        object.GetMessageTagText(0, name, sizeof name);
        std::snprintf(out, size, "%s#col%d", name, column);
        key = 100 + column;
        return true;
    }
};

// Expands into a buffer one byte longer than the capacity passed on, so that the last byte shows
// an overrun. The returned length must be the index of the terminator, which needs a capacity of
// at least 1.
std::string Expand(const std::string& tmpl, const MessageRequest& r, std::size_t cap = 512) {
    std::vector<char> out(cap + 1, '\x7f');
    const std::size_t n = ExpandMessageTemplate(tmpl, r, out.data(), cap);
    EXPECT_EQ(out[n], 0);
    EXPECT_EQ(out[cap], '\x7f');  // nothing written past the capacity
    return std::string(out.data(), n);
}

}  // namespace

TEST(ResourcesMessageRequest, SlotsArePerKindAndOutOfRangeSlotsAreIgnored) {
    FakeRecord soRei('P', "SoRei"), xuchang('C', "Xuchang"), weird('a', "lower");
    MessageRequest r;
    InitMessageRequest(&r, 5010);
    EXPECT_EQ(r.messageId, 5010);
    r.SetTagObject(&soRei, 0);
    r.SetTagObject(&xuchang, 0);  // same slot, another kind: both kept
    r.SetTagObject(&weird, 1);    // no kind: ignored
    r.SetTagObject(nullptr, 2);
    r.SetTagObject(&soRei, 9);
    r.SetTagObject(&soRei, -1);
    EXPECT_EQ(r.GetTagObject(0, MessageTagKindOf('P')), &soRei);
    EXPECT_EQ(r.GetTagObject(0, MessageTagKindOf('C')), &xuchang);
    // The lower-case record must not have landed under any kind, so the whole row of slot 1 is
    // checked.
    for (int k = 0; k < kMessageTagKinds; ++k) EXPECT_EQ(r.GetTagObject(1, k), nullptr);
    EXPECT_EQ(r.GetTagObject(9, 0), nullptr);

    r.SetNumber(8, -42);
    // Slot 8 is the last one; 9 is dropped without touching its neighbour.
    r.SetNumber(9, 7);
    EXPECT_EQ(r.numbers[8], -42);
    // Texts: cleared before the copy, at most 63 bytes, never half a double-byte character.
    r.SetTagText(3, "abcdefgh");
    r.SetTagText(3, "xy");
    EXPECT_STREQ(r.texts[3], "xy");
    // Index 3 lies behind the new terminator, where the "d" of the earlier text stood; a plain
    // string copy would have left it there.
    EXPECT_EQ(r.texts[3][3], 0);
    // The single leading byte shifts the two-byte characters to odd offsets, so 1 + 31 * 2 = 63
    // fills the limit exactly.
    std::string longText = "a" + std::string();
    for (int i = 0; i < 40; ++i) longText += Sj("蒼");  // 1 + 80 bytes
    r.SetTagText(4, longText.c_str());
    EXPECT_EQ(std::strlen(r.texts[4]), 63u);  // "a" + 31 whole characters
    EXPECT_EQ(std::string(r.texts[4]).substr(1, 2), Sj("蒼"));
    r.SetTagText(9, "ignored");
    r.SetTagText(5, nullptr);
    EXPECT_STREQ(r.texts[5], "");

    InitMessageRequest(6000, &r);  // the other argument order empties everything again
    EXPECT_EQ(r.messageId, 6000);
    EXPECT_EQ(r.GetTagObject(0, MessageTagKindOf('P')), nullptr);
    EXPECT_EQ(r.numbers[8], 0);
    EXPECT_STREQ(r.texts[4], "");
}

// An object or number in another slot than the template names would expand to nothing or 0, so
// each string pins the places. The third object goes to slot 0 in MakeMessageObj3 but to slot 2 in
// MakeMessageObj3Num; slot 0 does not clash with the first object there because the kinds differ.
TEST(ResourcesMessageRequest, BuildersFillTheDocumentedSlots) {
    FakeRecord a('P', "A"), b('P', "B"), c('C', "C");
    MessageRequest r;
    BeginMessageWithTwoNames(1, &r, &a, &b);
    EXPECT_EQ(Expand("{P0}/{P1}", r), "A/B");
    MakeMessageObj3(&r, 2, &a, &b, &c);
    EXPECT_EQ(r.messageId, 2);
    EXPECT_EQ(Expand("{P0}/{P1}/{C0}", r), "A/B/C");
    MakeMessageObjNum(&r, 3, &a, 77);
    EXPECT_EQ(Expand("{P0}:{#0}", r), "A:77");
    MakeMessageObj3Num(&r, 4, &a, &b, &c, -5);
    EXPECT_EQ(Expand("{P0}{P1}{C2}{#0}", r), "ABC-5");
}

TEST(ResourcesMessageTemplate, ExpansionTable) {
    FakeRecord soRei('P', "SoRei"), hakuSui('P', "HakuSui"), city('C', Sj("許昌"));
    FakeColumns columns;
    // The registration is by kind and outlives this request, while the provider is a local object,
    // so it has to be taken back before the test returns.
    RegisterMessageColumnProvider(MessageTagKindOf('C'), &columns);
    MessageRequest r;
    r.Init(1);
    r.SetTagObject(&soRei, 0);
    r.SetTagObject(&hakuSui, 1);
    r.SetTagObject(&city, 0);
    // Number 0 is the index for most of the choices below: 1 picks the second alternative. Numbers
    // 3 and 4 hold -1 and 99 to fall off either end.
    r.SetNumber(0, 1);
    r.SetNumber(2, 1234);
    r.SetNumber(3, -1);
    r.SetNumber(4, 99);
    r.SetTagText(5, "Spear");
    struct Case {
        std::string tmpl, expected;
    };
    // A kind letter and slot name an object, with an optional field code after the colon; # is a
    // number, $ a text and ? a choice by number. The chosen alternative is expanded in turn, and
    // bars inside a nested tag belong to that tag: {?0:a|{?0:x|y}} takes the second part, which
    // again takes its second, y. Code 52 asks for column 2, whose key 102 then replaces number 0
    // for the rest of that expansion. After a broken tag even a valid {P0} stays literal.
    const Case cases[] = {
        {"plain", "plain"},
        {"{P0} and {P1}", "SoRei and HakuSui"},
        {"{C0}" + Sj("へ"), Sj("許昌") + Sj("へ")},
        {"{P0:1}", "reading:SoRei"},
        {"[{P0:2}]", "[]"},               // a field the object does not have
        {"[{P7}]", "[]"},                 // an empty slot
        {"{#2}/{#3}/{#8}", "1234/-1/0"},
        {"{$5}!", "Spear!"},
        {"{?0:a|b|c}", "b"},
        {"{?3:first|second}", "first"},   // below 0: the first
        {"{?4:x|y}", "y"},                // past the end: the last
        {"{?2:only}", "only"},
        {"{?0:{P0}|<{P1}>}", "<HakuSui>"},
        {"{?0:a|{?0:x|y}}", "y"},
        {"{{P0}", "{P0}"},
        {"a}b", "a}b"},
        {"{C0:52}={#0}", Sj("許昌") + "#col2=102"},  // column tag: text, and its key as the number
        {"\x1b[41x{P0}\x1b[0x", "\x1b[41xSoRei\x1b[0x"},
        {"ok {P9} rest", "ok {P9} rest"},     // broken tags: the rest as plain text
        {"ok {P0:abc} {P0}", "ok {P0:abc} {P0}"},
        {"ok {Q0", "ok {Q0"},
        {"ok {?0:a|b", "ok {?0:a|b"},
        {"ok {x1}", "ok {x1}"},
        {"{P0:200}", "{P0:200}"},
        {Sj("蒼") + "{", Sj("蒼") + "{"},
    };
    for (const Case& c : cases) EXPECT_EQ(Expand(c.tmpl, r), c.expected) << c.tmpl;
    // The request itself is not changed by a column tag.
    EXPECT_EQ(r.numbers[0], 1);
    // From here on the same kind of tag has no provider to ask.
    RegisterMessageColumnProvider(MessageTagKindOf('C'), nullptr);
    EXPECT_EQ(Expand("[{C0:51}]", r), "[]");  // no provider: nothing
}

// The capacity counts the terminator: 5 leaves room for "ab" and one two-byte character, 4 would
// split that character and so keeps only "ab", and 1 holds just the terminator.
TEST(ResourcesMessageTemplate, OutputIsCutAtACharacterBoundary) {
    MessageRequest r;
    r.Init(1);
    const std::string text = "ab" + Sj("蒼嶺");  // 6 bytes
    EXPECT_EQ(Expand(text, r, 7), text);
    EXPECT_EQ(Expand(text, r, 6), "ab" + Sj("蒼"));  // room for 5 bytes: the second character would split
    EXPECT_EQ(Expand(text, r, 5), "ab" + Sj("蒼"));
    EXPECT_EQ(Expand(text, r, 4), "ab");
    EXPECT_EQ(Expand(text, r, 1), "");
    char none[1] = {'z'};
    // Called directly, because with capacity 0 not even a terminator is written and Expand would
    // look for one.
    EXPECT_EQ(ExpandMessageTemplate(text, r, none, 0), 0u);
    EXPECT_EQ(none[0], 'z');
}

// An id is file number * 5000 + entry, so 5002 is entry 2 of file 1. A lookup that finds nothing
// gives an empty string, not null.
TEST(ResourcesMessageStore, LooksUpByFileAndEntryAndIsEmptyWhenMissing) {
    CVexorMessageManager store;
    MessageRequest r;
    r.Init(5000);
    EXPECT_STREQ(store.GetText(r), "");  // nothing loaded
    ASSERT_TRUE(store.AddFile(1, restools::BuildMessageFile(1, {"first", "", "third {#0}"})));
    ASSERT_TRUE(store.AddFile(0, restools::BuildMessageFile(0, {"zero"})));
    // The number stored in the file must match the one it is added under; refused files do not
    // count below.
    EXPECT_FALSE(store.AddFile(2, restools::BuildMessageFile(3, {"wrong number"})));
    EXPECT_FALSE(store.AddFile(2, {1, 2, 3}));
    EXPECT_EQ(store.GetFileCount(), 2);
    EXPECT_STREQ(store.GetText(r), "first");
    r.Init(5002);
    r.SetNumber(0, 12);
    EXPECT_STREQ(store.GetText(r), "third 12");
    // In turn: negative, an empty entry, past the end of file 1, past the end of file 0 twice, the
    // refused file 2, and a file number far beyond those loaded.
    for (int32_t id : {-1, 5001, 5003, 4999, 1, 10000, 2147483647}) {
        r.Init(id);
        EXPECT_STREQ(store.GetText(r), "") << id;
    }
    r.Init(0);
    EXPECT_STREQ(store.GetText(r), "zero");
    // The template comes back with its tags unexpanded.
    EXPECT_EQ(store.GetTemplate(5002), "third {#0}");

    // Shared tag slots feed BuildText.
    FakeRecord p('P', "Someone");
    ASSERT_TRUE(store.AddFile(3, restools::BuildMessageFile(3, {"{P0} {$1} {#2}"})));
    store.SetSharedTagObject(0, &p);
    store.SetSharedTagObject(9, &p);  // ignored
    store.SetSharedTagText(1, "text");
    store.SetSharedTagNumber(2, 5);
    EXPECT_STREQ(store.BuildText(15000), "Someone text 5");
    store.ClearSharedTags();
    // The two spaces of the template remain: cleared objects and texts expand to nothing, a
    // cleared number to 0.
    EXPECT_STREQ(store.BuildText(15000), "  0");
    store.Clear();
    EXPECT_EQ(store.GetFileCount(), 0);
    EXPECT_STREQ(store.BuildText(15000), "");
}

// Message files on disk: the folder and the names in any letter case, other files beside
// them, a file that is no message file (refused) and a folder named like one (not read).
TEST(ResourcesMessageStore, LoadsTheFilesOfTheMessageFolderInAnyLetterCase) {
    static int counter = 0;
    // Process id and counter keep parallel or repeated runs out of each other's folders.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("vexor-msgs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    const std::filesystem::path msg = dir / "qZ" / "mSG";
    // Creates the parents too, and makes the last part a folder although its name fits a message
    // file.
    std::filesystem::create_directories(msg / "VXRMSG11.VXR");
    // A failed ASSERT inside the lambda leaves only the lambda, not the test.
    const auto write = [&msg](const char* name, const restools::Bytes& bytes) {
        ASSERT_TRUE(restools::WriteFileAtomic((msg / name).string(), bytes)) << name;
    };
    write("vxrmsg03.vxr", restools::BuildMessageFile(3, {"three"}));
    write("VxrMsg07.VXR", restools::BuildMessageFile(7, {"", "seven"}));
    write("VXRMSG99.VXR", restools::BuildMessageFile(99, {"last"}));
    write("VXRMSG09.VXR", {1, 2, 3});
    write("VXRMSG5.VXR", restools::BuildMessageFile(5, {"not a two-digit name"}));
    write("readme.txt", {'h', 'i'});
    zngl::CFileSystem fs;
    ASSERT_EQ(fs.Mount("program", dir.string()), 0);

    CVexorMessageManager store;
    // Files 3, 7 and 99 count; the damaged 9, the one-digit 5 and the folder 11 do not.
    EXPECT_EQ(store.LoadFiles(fs), 3);
    EXPECT_EQ(store.GetFileCount(), 3);
    MessageRequest r;
    // The last three ids belong to files 9, 5 and 11 and must find nothing.
    for (const auto& [id, text] : std::vector<std::pair<int32_t, std::string>>{
             {15000, "three"}, {35001, "seven"}, {495000, "last"}, {45000, ""}, {25000, ""}, {55000, ""}}) {
        r.Init(id);
        EXPECT_EQ(std::string(store.GetText(r)), text) << id;
    }
    std::error_code ec;
    // The error_code form reports a failed clean-up without throwing.
    std::filesystem::remove_all(dir, ec);
}

TEST(ResourcesMessageStore, GlobalTextIsEmptyWithoutAStoreAndPerThread) {
    // Drops any global store set up earlier in the process, so the empty answers do not depend on
    // test order.
    ShutdownMessageStore();
    MessageRequest r(5000);
    EXPECT_STREQ(GetMessageText(r), "");
    EXPECT_STREQ(GetMessageText(nullptr), "");
    CVexorMessageManager store;
    ASSERT_TRUE(store.AddFile(1, restools::BuildMessageFile(1, {"main", "other"})));
    const char* mine = store.GetText(r);
    std::string fromThread;
    std::thread t([&] {
        MessageRequest other(5001);
        // Copied into a string inside the thread, as the returned text belongs to that thread and
        // must not be used after it ends.
        fromThread = store.GetText(other);
    });
    // Joining first makes fromThread safe to read and ensures the other look-up has happened
    // before the first text is checked.
    t.join();
    EXPECT_STREQ(mine, "main");  // another thread's look-up does not overwrite this thread's text
    EXPECT_EQ(fromThread, "other");
}

namespace {

// A record whose name is itself a message of the store (a name provider that reads
// another message while the first one is being expanded).
class NameFromMessage final : public IMessageTagObject {
public:
    // Only a reference is kept, so the store must outlive the record.
    NameFromMessage(CVexorMessageManager& store, int32_t id) : store_(store), id_(id) {}
    int GetMessageTagKind() const override { return MessageTagKindOf('P'); }
    bool GetMessageTagText(int code, char* out, std::size_t size) const override {
        if (code != 0) return false;
        MessageRequest inner(id_);
        // Re-enters GetText while the outer call is still running, and copies the result out at
        // once, before a further look-up can replace it.
        std::snprintf(out, size, "%s", store_.GetText(inner));
        return true;
    }

private:
    CVexorMessageManager& store_;
    int32_t id_;
};

}  // namespace

// Expanding 5000 asks each record for its name, which looks up 5001 or 5002 in the same store. If
// the inner look-up wrote over the outer text, the words already expanded would be lost. The
// nesting ends there because those two entries hold no tags.
TEST(ResourcesMessageStore, TagObjectsMayLookUpMessagesWhileTheStoreExpands) {
    CVexorMessageManager store;
    ASSERT_TRUE(store.AddFile(1, restools::BuildMessageFile(1, {"{P0} went to {P1}.", "Gen Sho", "Xuchang"})));
    NameFromMessage who(store, 5001), where(store, 5002);
    MessageRequest r(5000);
    r.SetTagObject(&who, 0);
    r.SetTagObject(&where, 1);
    EXPECT_STREQ(store.GetText(r), "Gen Sho went to Xuchang.");
    // The same nesting through the shared slots, since BuildText takes an id and no request.
    store.SetSharedTagObject(0, &who);
    store.SetSharedTagObject(1, &where);
    EXPECT_STREQ(store.BuildText(5000), "Gen Sho went to Xuchang.");
}
