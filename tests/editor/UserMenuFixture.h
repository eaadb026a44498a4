// The screens of the player's own items and officers over the start-up screens' harness: the
// standard world with every created item and user officer slot empty, the user's folders in
// the test's documents folder, and the message texts the screens show (each text names its
// id, so a hover text tells which message it is).
#pragma once

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "data/GameData.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "data/records/UserMade.h"
#include "editor/ExchangePersonPool.h"
#include "editor/ItemFiles.h"
#include "frame/system/Paths.h"
#include "tests/startup/screens/StartupScreensHarness.h"

namespace usermenu_test {

// Messages 5220-5270 read "m<id>", 5254 and 5255 ask a question, 5256 and 5259 count.
inline std::map<uint32_t, std::string> UserMenuMessages() {
    std::map<uint32_t, std::string> m = startup_test::TestMessages();
    for (uint32_t id = 5220; id <= 5270; ++id) m[id] = "m" + std::to_string(id);
    m[5256] = "exported {#0}";
    m[5259] = "imported {#0}";
    return m;
}

inline std::string MessageFor(int32_t id) { return "m" + std::to_string(id); }

template <int W = 1024, int H = 576>
class UserMenuFixture : public startup_test::StartupScreenFixture<W, H> {
protected:
    using Base = startup_test::StartupScreenFixture<W, H>;
    UserMenuFixture() {
        ShutdownMessageStore();
        for (const auto& [number, file] : restools::BuildMessageFiles(UserMenuMessages())) {
            char name[64];
            std::snprintf(name, sizeof name, vxfmt::kMessageFilePattern, number);
            std::string path = this->folders.ProgramFolder() + "/" + name;
            for (char& c : path)
                if (c == '\\') c = '/';
            EXPECT_TRUE(restools::WriteFileAtomic(path, file));
        }
        EXPECT_TRUE(InitMessageStore());
        EXPECT_TRUE(CreateUserDataFolders());
        this->BuildWorld();
        ClearUserData();
    }

    static CGameData& Db() { return GetGameData(); }
    static CItem& Item(int32_t id) { return *Db().GetItemElement().GetItem(static_cast<uint32_t>(id)); }
    static CPerson& Person(int32_t id) { return *Db().GetPersonElement().GetPerson(static_cast<uint32_t>(id)); }

    // Every created item and every user officer 1000-1299 empty.
    static void ClearUserData() {
        for (int32_t id = kFirstUserItem; id < kFirstUserItem + kUserItemCount; ++id) Item(id).ClearUserItem();
        for (uint32_t k = 0; k < static_cast<uint32_t>(kUserItemCount); ++k)
            if (CMakeItem* w = Db().GetMakeItemElement().GetMakeItem(k)) w->Clear();
        for (int32_t id = 1000; id < 1300; ++id) {
            Person(id).SetText(PersonField::familyName, "");
            Person(id).SetText(PersonField::givenName, "");
        }
    }
    // Created items 250 .. 250 + n - 1 named "Blade<k>".
    static void MakeItems(int n) {
        for (int k = 0; k < n; ++k) Item(kFirstUserItem + k).SetText(ItemField::name, "Blade" + std::to_string(k));
    }
    static void NameOfficer(int32_t id, const char* family, const char* given) {
        Person(id).SetText(PersonField::familyName, family);
        Person(id).SetText(PersonField::givenName, given);
    }

    static std::string Folder(int kind) {
        std::string f = GetPathKindFolder(kind);
        for (char& c : f)
            if (c == '\\') c = '/';
        return f;
    }
    // n copies of one exported item in the item exchange folder.
    void MakeItemExchangeFiles(int n) {
        const bool had = Item(kFirstUserItem).IsValid();
        if (!had) MakeItems(1);
        std::string first;
        ASSERT_EQ(WriteExchangeItemFile(Db(), 0, &first), 1);
        const std::filesystem::path dir = Folder(kPathExchangeItem);
        for (int i = 1; i < n; ++i)
            std::filesystem::copy_file(dir / first, dir / ("copy" + std::to_string(i) + ".vxrqz"));
        if (!had) ClearUserData();
    }
};

}  // namespace usermenu_test
