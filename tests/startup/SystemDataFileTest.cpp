/*
 * Tests how the system settings file is read, migrated from an older layout, replaced by defaults
 * and written again. ReadSystemData looks at the program's own file and, on a first start, at the
 * older base edition's file; the result is an image in memory that SystemDataImage exposes. Its
 * return value tells whether a file supplied the settings, and false means that the image holds
 * the defaults. The last test takes the same path through the game object's hooks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "data/files/SaveDataFile.h"
#include "frame/Game.h"
#include "frame/system/SystemRecord.h"
#include "startup/SystemDataFile.h"
#include "tools/world/WorldFolders.h"
#include "tests/FileBytes.h"

namespace {

using testfiles::ReadAll;
using testfiles::WriteAll;

// The expected default file: 16 magic bytes, then the record with its defaults, and zeros in
// whatever is left.
std::vector<uint8_t> DefaultImage() {
    std::vector<uint8_t> image(kSystemDataBytes, 0);
    std::memcpy(image.data(), kSaveMagic, 16);
    InitSystemRecordDefaults(std::span<uint8_t, sysrec::kSize>(image.data() + 16, sysrec::kSize));
    return image;
}

class SystemData : public ::testing::Test {
protected:
    CWorldFolders folders;
    std::string own, legacy;
    void SetUp() override {
        ASSERT_TRUE(folders.Ok());
        own = folders.SaveFolder() + "/sdataQZ.vxr";
        legacy = folders.DocumentsFolder() + "/Marbledun/Vexor/SAVEDATA/sdata.vxr";
    }
    std::vector<uint8_t> Image() const {
        auto s = SystemDataImage();
        return std::vector<uint8_t>(s.begin(), s.end());
    }
};

TEST_F(SystemData, FirstStartWithoutFilesWritesTheDefaults) {
    // False although an image now exists and has been written to disk, because the values came
    // from no file.
    EXPECT_FALSE(ReadSystemData());
    EXPECT_EQ(Image(), DefaultImage());
    EXPECT_EQ(ReadAll(own), DefaultImage());
}

TEST_F(SystemData, FirstStartMigratesTheBaseEditionsFile) {
    std::vector<uint8_t> base(kLegacySystemDataBytes, 0);
    std::memcpy(base.data(), kSaveMagic, 16);
    // Each byte holds its own offset modulo 256, so a byte copied from the wrong place would show.
    for (std::size_t i = 16; i < base.size(); ++i) base[i] = static_cast<uint8_t>(i);
    // These three get values of their own, and the byte after them at 75 must keep its default.
    base[72] = 40;  // music volume
    base[73] = 50;
    base[74] = 60;
    WriteAll(legacy, base);
    EXPECT_TRUE(ReadSystemData());
    const std::vector<uint8_t> image = Image();
    EXPECT_EQ(image[72], 40);
    EXPECT_EQ(image[73], 50);
    EXPECT_EQ(image[74], 60);
    EXPECT_EQ(image[36], base[36]);    // option words
    // The older layout is shorter and some words have moved: offset 88 goes to 344, and offset 172
    // to 436.
    EXPECT_EQ(image[344], base[88]);   // moved record word
    EXPECT_EQ(image[436], base[172]);  // moved record words
    EXPECT_EQ(image[192], base[192]);
    const std::vector<uint8_t> defaults = DefaultImage();
    EXPECT_EQ(image[75], defaults[75]);    // not migrated
    EXPECT_EQ(image[20], defaults[20]);    // base bytes 16-35 unused
    EXPECT_EQ(image[300], defaults[300]);  // base bytes 208-303 unused
    EXPECT_EQ(ReadAll(own), image);        // written at once
}

// One byte too few is enough to refuse the older file as a whole, even with the right magic.
TEST_F(SystemData, AShortOrForeignBaseFileContributesNothing) {
    std::vector<uint8_t> base(kLegacySystemDataBytes - 1, 7);
    std::memcpy(base.data(), kSaveMagic, 16);
    WriteAll(legacy, base);
    EXPECT_FALSE(ReadSystemData());
    EXPECT_EQ(Image(), DefaultImage());
}

TEST_F(SystemData, OwnFileTable) {
    struct Case {
        const char* what;
        std::size_t size;
        bool magic;
        bool accepted;
    };
    // The length is a minimum. 1277 bytes are accepted with the extra byte left out of the image,
    // and 1275 are refused.
    for (const Case& c : {Case{"whole", 1276, true, true}, Case{"one byte longer", 1277, true, true},
                          Case{"short", 1275, true, false}, Case{"wrong magic", 1276, false, false}}) {
        std::vector<uint8_t> file(c.size, 0x33);
        if (c.magic) std::memcpy(file.data(), kSaveMagic, 16);
        WriteAll(own, file);
        EXPECT_EQ(ReadSystemData(), c.accepted) << c.what;
        if (c.accepted) {
            EXPECT_EQ(Image(), std::vector<uint8_t>(file.begin(), file.begin() + kSystemDataBytes)) << c.what;
        } else {
            EXPECT_EQ(Image(), DefaultImage()) << c.what;
        }
        // An existing file that was refused is kept as it is; defaults go to disk only when there
        // is no file.
        EXPECT_EQ(ReadAll(own), file) << c.what << ": the file on disk is not rewritten";
    }
}

TEST_F(SystemData, TheGameObjectReadsAndWritesThroughTheHooks) {
    InstallSystemDataHooks();
    CGame& game = GetGame();
    game.Reset();
    auto rec = game.Record().Bytes();
    rec[sysrec::kMusicVolume] = 12;
    SaveSystemData();
    const std::vector<uint8_t> file = ReadAll(own);
    ASSERT_EQ(file.size(), kSystemDataBytes);
    EXPECT_TRUE(MatchMagic16(file.data()));
    EXPECT_EQ(file[16 + sysrec::kMusicVolume], 12);
    // Overwrites the value in memory only, so the 12 read after the load must have come from the
    // file.
    rec[sysrec::kMusicVolume] = 99;
    EXPECT_TRUE(LoadSystemData());
    EXPECT_EQ(game.Record().Bytes()[sysrec::kMusicVolume], 12);
    // The hooks are global. Empty ones are installed so that later tests using the game object do
    // not reach this test's folder.
    SetSystemDataHooks(SystemDataHooks{});
    game.Reset();
}

}  // namespace
