// The sample data set's resources, drawn by code: frames, bars, buttons and a title
// background, packed into image sets, plus the image-set directory and the 17 archives.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "tools/resources/ResourceWriters.h"

namespace restools {

// A colour of the sample pictures from its alpha, red, green and blue.
constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// The colour t of n of the way from c0 to c1, each channel apart.
inline uint32_t Mix(uint32_t c0, uint32_t c1, uint32_t t, uint32_t n) {
    uint32_t out = 0;
    for (int s = 0; s < 32; s += 8) {
        const uint32_t a = (c0 >> s) & 0xFF, b = (c1 >> s) & 0xFF;
        out |= ((a * (n - t) + b * t) / n) << s;
    }
    return out;
}

// An image set of the sample data: set id, its first image id and its pictures.
struct SampleImageSet {
    uint32_t setId = 0;
    uint32_t firstImageId = 0;
    std::vector<Image> pictures;
};

// Global resource id of the sample data's image set `setId` (the table of
// tools/resources/SampleImageTable.h): the sets sit on ids the program reads for nothing
// else (the directory names them); -1 for a set id without a place.
int32_t SampleImageSetResource(uint32_t setId);

// Draws a Shift-JIS word centred on a picture in a colour (bytes B, G, R, A); the tool
// that has the sample font gives one. Without it the widget pictures carry a mark.
using WordPainter = std::function<void(Image& picture, const char* sjisText, uint32_t colour)>;
// Draws a Shift-JIS word from an outline font at a pixel size (the em): white, its alpha the
// coverage, cropped to the ink; an empty picture when it cannot. The tool that has the
// font gives one; without it large lettering is the word painter's drawing scaled up.
using LetteringPainter = std::function<Image(const char* sjisText, uint32_t pixels)>;

// Every image set of the sample data.
std::vector<SampleImageSet> MakeSampleImageSets(const WordPainter& painter = {}, const LetteringPainter& lettering = {});
// An image id that two of the sample's sets carry (set a's id below set b's), and whether
// the two pictures are the same (size and every pixel).
struct SharedImageId {
    uint32_t imageId = 0;
    uint32_t setA = 0, setB = 0;
    bool alike = false;
};
// Every image id that two of the given sets carry, by id and then by the pair of sets.
std::vector<SharedImageId> FindSharedImageIds(std::span<const SampleImageSet> sets);
// Every resource of the sample data (global id -> bytes), the image sets and their
// directory, the picture resources and the digit fonts included.
// The secret-plan button's plain pieces, written both as set 0's images and as picture
// resources of the same ids.
inline constexpr uint32_t kSamplePlanPieceFirst = 110, kSamplePlanPieceLast = 113;
std::map<int32_t, Bytes> MakeSampleResources(const WordPainter& painter = {}, const LetteringPainter& lettering = {});
// The big picture resources, built apart because they take a while: the dialogs'
// backgrounds 300, 301 (1920 x 968) and 302 (1920 x 1440), the ten event pictures
// (800 x 480, each showing its kind) and the 71 rule illustrations (532 x 400, each
// showing its number), and the 23 face banks. vexor-mkdata adds them to the sample data.
std::map<int32_t, Bytes> MakeSampleScenePictures(const WordPainter& painter = {}, const LetteringPainter& lettering = {});
// Their resource ids: the event pictures by kind, the illustrations by number.
const std::vector<int32_t>& SampleEventPictureResources();
const std::vector<int32_t>& SampleRuleIllustrationResources();

// Generated portraits: face number -> a 360 x 512 face whose head, skin, hair, brows,
// eyes, mouth, beard, headgear, collar and background come from one palette, so that
// neighbouring numbers differ in every feature; item pictures as 64 x 64 emblems; the
// unknown faces of image set 88 (1317: 90 x 128, 1318: 360 x 512).
Image DrawSampleFace(int32_t face);
Image DrawSampleEmblem(int32_t item);
// The illustrations the month's messages show beside their text, drawn in the item bank
// at picture numbers no sample item uses (240 x 240, a framed scene): 49 a level reached
// first, 70 drought, 71 locusts, 72 epidemic, 73 flood, 75 plunder, 76 a gift.
inline constexpr int32_t kSampleMessageIllustrations[] = {49, 70, 71, 72, 73, 75, 76};
bool IsSampleMessageIllustration(int32_t picture);
Image DrawSampleMessageIllustration(int32_t picture);
std::vector<Image> SampleUnknownFaces();
// The alternative portraits of group 0 the officer encyclopedia cycles through; the face
// banks always hold them.
inline constexpr int32_t kAlternativeFaceFirst = 1100, kAlternativeFaceLast = 1127;
// The 23 face banks (resource -> bytes): the given faces, the alternative portraits and
// every face of groups 1-4 in the four face sizes (360 x 512, 90 x 128 and square head
// crops of 64 and 32), and the item pictures. Faces nobody uses keep their places with 1 x 1 pictures.
std::map<int32_t, Bytes> MakeSampleFaceBanks(std::span<const int32_t> worldFaces);
// The faces the sample world uses: its officers 0-359 and the visitors 1300, 1301, 1306.
std::vector<int32_t> SampleWorldFaces();

// The gallery's gauge pictures (sample-only: a set of their own on ids no other set covers).
inline constexpr uint32_t kSampleGaugeSet = 230;
inline constexpr int32_t kSampleGaugeCells = 19900;  // four cells (green, red, blue, gold), 10 x 8
inline constexpr int32_t kSampleFortIcon = 19904;   // 24 x 24
// The balloon cards' separator line (set 86, sample-only).
inline constexpr int32_t kSampleBalloonSeparator = 19905;

// The start-up screens' image sets (tools/resources/SampleStartupPictures.cpp): added to the
// sets made so far, widening sets 83, 84, 85 and 88 and adding 0, 90, 95, 197, 198, 199 and 250.
// The title's logo (set 197, image 3622, 652 x 384): a gold-ringed disc of radius
// kSampleLogoDiscRadius centred at (kSampleLogoCentreX, kSampleLogoCentreY), the game's name
// drawn inside it.
inline constexpr int32_t kSampleLogoCentreX = 326, kSampleLogoCentreY = 180, kSampleLogoDiscRadius = 150;
void AddStartupImageSets(std::vector<SampleImageSet>& sets, const WordPainter& painter,
                         const LetteringPainter& lettering = {});
// ---- the collaboration and promotion pages ----
// The pages' pictures (SampleStartupPictures.cpp): sets 200, 220 and 221 (the pages and their
// characters), 223 (two menu entry skins), the mobile-service pictures' set and the book's
// picture 1319 in set 88.
inline constexpr uint32_t kSampleMobileSet = 231;
void AddCollaboPagePictures(std::vector<SampleImageSet>& sets, const WordPainter& painter);
// ---- end of the collaboration and promotion pages ----
// The start-up screens' texture resources (the start map 310, the menu's layers, pieces and
// illustrations 311-322, 328-330, 334-338, 343, 345-347, the title's tall backdrop 359), built
// apart as the scene pictures are; vexor-mkdata adds them to the sample data.
std::map<int32_t, Bytes> MakeSampleStartupTextures();
const std::vector<int32_t>& SampleStartupTextureIds();
// The start-up dialogs' background (resource 355), 1920 x 1200.
Image MakeStartupDialogBackground();
inline constexpr int32_t kSampleCursors = 129;      // picture resource: program cursor, hand cursor, battle shapes 1-5 (32 x 32)
// The 17 archive files (index as in vxfmt::kLinkArchiveFiles) holding the resources.
std::vector<Bytes> BuildArchives(const std::map<int32_t, Bytes>& resources);
// The same with resources whose bytes are held once for several ids (the battlefields'
// pictures); an id in both maps takes the first map's bytes.
std::vector<Bytes> BuildArchives(const std::map<int32_t, Bytes>& resources,
                                 const std::map<int32_t, std::shared_ptr<const Bytes>>& shared);

// Drawing helpers (also used by tests).
Image MakeFramePicture(uint32_t width, uint32_t height, uint32_t border, uint32_t fill, uint32_t light,
                       uint32_t dark, uint32_t thickness);
// Cuts a picture into nine parts around a centre rectangle {cx, cy, cw, ch}, row by row.
std::vector<Image> SliceNine(const Image& picture, uint32_t cx, uint32_t cy, uint32_t cw, uint32_t ch);
// Cuts a picture into three parts side by side at columns a and b.
std::vector<Image> SliceThree(const Image& picture, uint32_t a, uint32_t b);
// A number in seven-segment digits of cw x ch cells, centred at (cx, cy); pixels off the
// picture are skipped.
void DrawSampleNumber(Image& picture, uint32_t number, uint32_t cx, uint32_t cy, uint32_t cw, uint32_t ch,
                      uint32_t colour);

}  // namespace restools
