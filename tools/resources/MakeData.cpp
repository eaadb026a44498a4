// vexor-mkdata: builds the sample data set into a folder: the 17 "LINK" archives (image
// sets drawn by code, their directory, background pictures) and the message files
// compiled from the UTF-8 sources. The font is made by vexor-fontbuild.
//
//   vexor-mkdata --out build/sample-data --messages data-src/messages [--font FILE]
//                [--lettering-font FILE.ttf] [--resource ID=FILE ...] [--resource-dir DIR ...]
//                [--battlefields yes|no]
//
// --font names the sample bitmap font: the widget pictures then carry their words
// (はい, いいえ, 閉じる) drawn with it; without it they carry a mark.
// --lettering-font names the TrueType font the bitmap font is rasterised from: the large
// lettering (the title's logo) is drawn from it anti-aliased at its own size. Without it,
// or when it cannot be opened, that lettering is the bitmap font's word scaled up (logged).
// --resource adds a resource made by another tool (for example the city distance
// table written by vexor-mkworld) under its global resource id; --resource-dir adds
// every <id>.bin of a folder (the battle data vexor-mkworld writes). An id given
// twice, or one the sample pictures already use, is refused. --battlefields no leaves out
// the battlefields' base, depth, overlay and mini map pictures (about 350 MB of the
// archives; a battle then draws its ground from the terrain codes). The battlefields'
// overview pictures, the city maps' pictures and building archive are always drawn.
//
//   vexor-mkdata --shared-ids
//
// lists every image id that two of the sample's image sets carry, one line each (id, the
// two sets, "alike" or "differ"), and writes nothing.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/resources/KindPicture.h"
#include "graphics/resources/ResourceFormats.h"
#include "graphics/text/BitmapFont.h"
#include "graphics/text/TextArea.h"
#include "graphics/text/TextStyle.h"
#include "tools/resources/HelpCompiler.h"
#include "tools/resources/ResourceWriters.h"
#include "tools/resources/SampleEventPictures.h"
#include "tools/resources/SampleMap.h"
#include "tools/resources/SamplePictures.h"
#include "tools/resources/SampleMovieStills.h"
#include "tools/resources/TrueTypeLettering.h"
#include "tools/resources/battle/DuelSceneArt.h"
#include "tools/resources/battle/BattleStepArt.h"
#include "tools/resources/battle/BattlefieldPictures.h"
#include "tools/resources/battle/MarkerArchives.h"
#include "tools/resources/battle/SoldierSheets.h"
#include "tools/resources/city/CityMapPictures.h"

namespace {

std::string HostPath(const std::string& root, const std::string& gamePath) {
    std::string p = gamePath;
    for (char& c : p)
        if (c == '\\') c = '/';
    return root + "/" + p;
}

// Draws a word centred on a picture with the program's text drawing and the loaded font: at
// its small size (10 x 20 cells) where the word fits the picture, else drawn at that size and
// scaled down, its shape kept, until it fits.
void PaintWord(restools::Image& picture, const char* sjis, uint32_t colour) {
    constexpr int kWordFont = 0;
    constexpr int kBorder = 1;  // the outline's pixel around the cells
    CVexorSurface s;
    if (!s.Create(static_cast<int32_t>(picture.width), static_cast<int32_t>(picture.height), &zngl::GetDefaultAllocator()))
        return;
    auto prepare = [&](CTextArea& area, CVexorSurface& on) {
        area.InitOnSurface(&on);
        area.SetFontSize(kWordFont);
        area.SetTextColours(colour, colour);
        area.SetOutlineColours(0xFF201810u, 0xFF201810u);
        area.SetOutlineMode(kTextOutline);
    };
    CTextArea area;
    prepare(area, s);
    const int32_t textW = area.MeasureText(sjis) + 2 * kBorder;
    const int32_t textH = GetFontCell(kWordFont).y + 2 * kBorder;
    if (textW <= s.width && textH <= s.height) {
        area.DrawTextAt(0, 0, sjis, 2);
    } else {
        CVexorSurface word;
        if (!word.Create(textW, textH, &zngl::GetDefaultAllocator())) return;
        CTextArea big;
        prepare(big, word);
        big.DrawTextAt(0, 0, sjis, 2);
        const double scale = std::min(static_cast<double>(s.width) / textW, static_cast<double>(s.height) / textH);
        const int32_t w = std::max(1, static_cast<int32_t>(textW * scale));
        const int32_t h = std::max(1, static_cast<int32_t>(textH * scale));
        s.CopyScaled({(s.width - w) / 2, (s.height - h) / 2, w, h}, &word, {0, 0, textW, textH});
    }
    for (uint32_t y = 0; y < picture.height; ++y)
        for (uint32_t x = 0; x < picture.width; ++x) {
            const uint32_t p = *s.PixelAt(static_cast<int32_t>(x), static_cast<int32_t>(y));
            const uint32_t a = p >> 24;
            if (a == 0) continue;
            uint32_t& d = picture.At(x, y);
            uint32_t out = 0xFF000000u;
            for (int sh = 0; sh < 24; sh += 8) {
                const uint32_t c = ((p >> sh & 0xFF) * a + (d >> sh & 0xFF) * (255 - a)) / 255;
                out |= c << sh;
            }
            d = out;
        }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--shared-ids") == 0) {
        const std::vector<restools::SampleImageSet> sets = restools::MakeSampleImageSets();
        for (const restools::SharedImageId& s : restools::FindSharedImageIds(sets))
            std::printf("%u %u %u %s\n", s.imageId, s.setA, s.setB, s.alike ? "alike" : "differ");
        return 0;
    }
    std::string outDir, messageDir, fontFile, letteringFile;
    std::vector<std::pair<int32_t, std::string>> extraResources;
    bool badArgument = false;
    bool battlefieldPictures = true;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--out") == 0) outDir = argv[i + 1];
        else if (std::strcmp(argv[i], "--messages") == 0) messageDir = argv[i + 1];
        else if (std::strcmp(argv[i], "--font") == 0) fontFile = argv[i + 1];
        else if (std::strcmp(argv[i], "--lettering-font") == 0) letteringFile = argv[i + 1];
        else if (std::strcmp(argv[i], "--battlefields") == 0) {
            if (std::strcmp(argv[i + 1], "yes") == 0) battlefieldPictures = true;
            else if (std::strcmp(argv[i + 1], "no") == 0) battlefieldPictures = false;
            else badArgument = true;
        }
        else if (std::strcmp(argv[i], "--resource") == 0) {
            const char* arg = argv[i + 1];
            char* end = nullptr;
            const long id = std::strtol(arg, &end, 10);
            if (end == arg || *end != '=' || id < 0 || id > 1810 || end[1] == 0) badArgument = true;
            else extraResources.emplace_back(static_cast<int32_t>(id), std::string(end + 1));
        } else if (std::strcmp(argv[i], "--resource-dir") == 0) {
            std::error_code ec;
            std::vector<std::filesystem::path> files;
            for (const auto& e : std::filesystem::directory_iterator(argv[i + 1], ec))
                if (e.path().extension() == ".bin") files.push_back(e.path());
            if (ec) badArgument = true;
            std::sort(files.begin(), files.end());
            for (const auto& f : files) {
                const std::string stem = f.stem().string();
                char* end = nullptr;
                const long id = std::strtol(stem.c_str(), &end, 10);
                if (stem.empty() || *end != 0 || id < 0 || id > 1810) {
                    std::fprintf(stderr, "vexor-mkdata: %s: not a resource id\n", f.string().c_str());
                    badArgument = true;
                } else {
                    extraResources.emplace_back(static_cast<int32_t>(id), f.string());
                }
            }
        } else badArgument = true;
    }
    if (outDir.empty() || messageDir.empty() || badArgument) {
        std::fprintf(stderr,
                     "usage: vexor-mkdata --out DIR --messages SOURCE-DIR [--font FILE] [--lettering-font FILE.ttf] "
                     "[--resource ID=FILE ...] [--resource-dir DIR ...] [--battlefields yes|no]\n");
        return 2;
    }
    int failures = 0;

    // Everything is read and checked before anything is written, so a refused
    // run leaves the output folder as it was. The extra resources first: they
    // are cheap to check and the sample pictures take a while to paint.
    std::map<int32_t, restools::Bytes> extras;
    for (const auto& [id, path] : extraResources) {
        restools::Bytes bytes;
        if (extras.count(id)) {
            std::fprintf(stderr, "vexor-mkdata: resource %d given twice (%s)\n", id, path.c_str());
            ++failures;
        } else if (!restools::ReadWholeFile(path, bytes)) {
            std::fprintf(stderr, "%s: cannot read\n", path.c_str());
            ++failures;
        } else {
            extras[id] = std::move(bytes);
        }
    }
    if (failures) return 1;

    // Messages: every *.txt of the source folder, in name order.
    std::map<uint32_t, std::string> messages;
    std::vector<std::filesystem::path> sources;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(messageDir, ec))
        if (e.path().extension() == ".txt") sources.push_back(e.path());
    std::sort(sources.begin(), sources.end());
    for (const auto& path : sources) {
        restools::Bytes bytes;
        if (!restools::ReadWholeFile(path.string(), bytes)) {
            std::fprintf(stderr, "%s: cannot read\n", path.string().c_str());
            ++failures;
            continue;
        }
        std::vector<restools::SourceError> errors;
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // The help texts name topics instead of messages.
        const bool help = path.filename() == "help.txt";
        if (!(help ? restools::CompileHelpSource(text, messages, errors)
                   : restools::CompileMessageSource(text, messages, errors))) {
            for (const auto& err : errors)
                std::fprintf(stderr, "%s:%d: %s\n", path.string().c_str(), err.line, err.text.c_str());
            ++failures;
        }
    }

    // Archives.
    restools::WordPainter painter;
    if (!fontFile.empty()) {
        restools::Bytes font;
        if (!restools::ReadWholeFile(fontFile, font) || !LoadBitmapFontFromBytes(font)) {
            std::fprintf(stderr, "%s: not a bitmap font\n", fontFile.c_str());
            ++failures;
        } else {
            painter = &PaintWord;
        }
    }
    if (failures) return 1;
    restools::LetteringPainter lettering;
    std::unique_ptr<restools::TrueTypeFace> letteringFace;
    if (letteringFile.empty()) {
        std::fprintf(stderr, "vexor-mkdata: no --lettering-font: the large lettering is the bitmap font's, scaled up\n");
    } else {
        letteringFace = std::make_unique<restools::TrueTypeFace>(letteringFile);
        if (!letteringFace->IsOpen())
            std::fprintf(stderr, "vexor-mkdata: %s: cannot open the font: the large lettering is the bitmap font's, scaled up\n",
                         letteringFile.c_str());
        else
            lettering = [face = letteringFace.get()](const char* sjis, uint32_t pixels) { return face->RenderWord(sjis, pixels); };
    }
    std::map<int32_t, restools::Bytes> resources = restools::MakeSampleResources(painter, lettering);
    // Each generator writes resources of its own: an id two of them write is refused, so
    // that no picture depends on the order they are added in.
    const auto addAll = [&](std::map<int32_t, restools::Bytes>&& more, const char* what) {
        for (auto& [id, bytes] : more)
            if (!resources.emplace(id, std::move(bytes)).second) {
                std::fprintf(stderr, "vexor-mkdata: resource %d of the %s is written already\n", id, what);
                ++failures;
            }
    };
    addAll(restools::MakeSampleScenePictures(painter, lettering), "scene pictures");
    addAll(restools::MakeSampleMapPicture(), "map picture");
    addAll(restools::MakeSampleStartupTextures(), "start-up textures");
    addAll(restools::MakeSampleEventPictures(KindPictureTable()), "event and kind pictures");
    restools::AddSoldierImageTable(resources);
    // The secret-plan window's still pictures.
    addAll(restools::MakeSampleMovieStills(), "plan stills");
    // ---- duel presentation ----
    addAll(restools::MakeDuelPictures(), "duel pictures");
    // ---- end of duel presentation ----
    // ---- the battle steps' bands and lights ----
    addAll(restools::MakeBattleStepPictures(), "battle step pictures");
    // ---- end of the battle steps' bands and lights ----
    for (auto& [id, bytes] : restools::MakeMarkerArchives())
        if (!resources.emplace(id, std::move(bytes)).second) {
            std::fprintf(stderr, "vexor-mkdata: marker archive %d given twice\n", id);
            ++failures;
        }
    // The battlefields' pictures: the maps of one design share one copy of each.
    std::map<int32_t, std::shared_ptr<const restools::Bytes>> battlefields =
        battlefieldPictures ? restools::MakeBattlefieldPictures() : std::map<int32_t, std::shared_ptr<const restools::Bytes>>{};
    // ---- the deployment overview ----
    // The battlefields' overview pictures, small enough to be drawn always.
    for (const auto& [id, bytes] : restools::MakeBattlefieldOverviews())
        if (!battlefields.emplace(id, bytes).second) {
            std::fprintf(stderr, "vexor-mkdata: overview picture %d given twice\n", id);
            ++failures;
        }
    // ---- end of the deployment overview ----
    // The city maps' pictures and buildings (the layouts of one design share one copy).
    for (const auto& [id, bytes] : restools::MakeCityMapPictures())
        if (!battlefields.emplace(id, bytes).second) {
            std::fprintf(stderr, "vexor-mkdata: city picture %d given twice\n", id);
            ++failures;
        }
    for (const auto& [id, bytes] : battlefields)
        if (resources.count(id)) {
            std::fprintf(stderr, "vexor-mkdata: battlefield picture %d given twice\n", id);
            ++failures;
        }
    for (auto& [id, bytes] : extras) {
        if (resources.count(id) || battlefields.count(id)) {
            std::fprintf(stderr, "vexor-mkdata: resource %d given twice (a sample picture uses it)\n", id);
            ++failures;
        } else {
            resources[id] = std::move(bytes);
        }
    }
    if (failures) return 1;

    for (const auto& [number, file] : restools::BuildMessageFiles(messages)) {
        char name[64];
        std::snprintf(name, sizeof name, vxfmt::kMessageFilePattern, number);
        if (!restools::WriteFileAtomic(HostPath(outDir, name), file)) {
            std::fprintf(stderr, "cannot write %s\n", name);
            ++failures;
        }
    }
    const std::vector<restools::Bytes> archives = restools::BuildArchives(resources, battlefields);
    for (int k = 0; k < vxfmt::kLinkArchiveCount; ++k) {
        if (!restools::WriteFileAtomic(HostPath(outDir, vxfmt::kLinkArchiveFiles[k].path), archives[k])) {
            std::fprintf(stderr, "cannot write %s\n", vxfmt::kLinkArchiveFiles[k].path);
            ++failures;
        }
    }
    if (failures == 0)
        std::printf("vexor-mkdata: %zu messages, %d archives in %s\n", messages.size(), vxfmt::kLinkArchiveCount,
                    outDir.c_str());
    return failures == 0 ? 0 : 1;
}
