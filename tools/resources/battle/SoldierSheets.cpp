/*
 * Paints one sprite sheet per soldier image kind and writes the animation record that cuts the
 * sheet into timed frames. A sheet has one row per animation, and across it a block of cells per
 * direction with one cell per frame; the painter and the record writer both take cell sizes from
 * SoldierCellOf and frame counts from SoldierClipOf, and must place cells by the same formula.
 * DrawFrame turns a cell into a Pose and passes it to the drawer of the kind's body, which paints
 * straight onto the shared sheet, later shapes covering earlier ones. Parts that show a side use
 * shades from SideKeyShade, which IsKeyColourPixel recognises.
 */
#include "tools/resources/battle/SoldierSheets.h"

#include <cmath>
#include <vector>

#include "tools/resources/AnimeRecordWriter.h"
#include "tools/resources/battle/BattleArtDraw.h"

namespace restools {

namespace {

using battleart::Ellipse;
using battleart::Line;
using battleart::Rect;

constexpr double kPi = 3.14159265358979;

// The figures' own colours, all outside the key-colour range.
constexpr uint32_t kOutline = Argb(255, 24, 18, 12);
// A colour stays outside the key range if its red or blue is below 96 or its green above 128: skin
// does so by green 192, wood by blue 40. A new colour here must keep to this, or it would count as
// a side's cloth.
constexpr uint32_t kSkin = Argb(255, 232, 192, 150);
constexpr uint32_t kSteel = Argb(255, 160, 168, 176);
constexpr uint32_t kDarkSteel = Argb(255, 70, 74, 84);
constexpr uint32_t kLeather = Argb(255, 140, 92, 50);
constexpr uint32_t kWood = Argb(255, 128, 84, 40);
constexpr uint32_t kDarkWood = Argb(255, 84, 54, 26);
constexpr uint32_t kHorse = Argb(255, 136, 84, 44);
constexpr uint32_t kHorseDark = Argb(255, 80, 48, 24);
constexpr uint32_t kBeast = Argb(255, 214, 150, 40);
constexpr uint32_t kBeastStripe = Argb(255, 40, 26, 14);
constexpr uint32_t kRope = Argb(255, 210, 190, 140);

// Picks the drawing function in DrawFrame, the figure's scale and the cell size in SoldierCellOf,
// so a new body needs a case in each.
enum class Body { Foot, Rider, Engine, Chariot, Beast };
// The last four are machines: DrawEngine builds them as part of the engine, and DrawWeapon draws
// nothing for them.
enum class Arm { Spear, Bow, Crossbow, Sword, Halberd, Shield, Ram, Catapult, Bolts, Tower };

struct KindArt {
    Body body;
    Arm arm;
    // On riders it also gives the horse a steel coat; on foot and mounted figures it turns the
    // helmet from dark to bright steel.
    bool heavy;  // armoured: steel body plates
};

// Image kinds 0-14: spears, riders, bows, a ram, a catapult, light riders, heavy foot,
// crossbows, a chariot, a bolt thrower, a siege tower, armoured riders, big shields, a
// beast and halberds.
constexpr KindArt kKinds[kSoldierImageKinds] = {
    {Body::Foot, Arm::Spear, false},    {Body::Rider, Arm::Spear, false},   {Body::Foot, Arm::Bow, false},
    {Body::Engine, Arm::Ram, false},    {Body::Engine, Arm::Catapult, false}, {Body::Rider, Arm::Sword, false},
    {Body::Foot, Arm::Sword, true},     {Body::Foot, Arm::Crossbow, false}, {Body::Chariot, Arm::Spear, false},
    {Body::Engine, Arm::Bolts, false},  {Body::Engine, Arm::Tower, false},  {Body::Rider, Arm::Halberd, true},
    {Body::Foot, Arm::Shield, true},    {Body::Beast, Arm::Sword, false},   {Body::Foot, Arm::Halberd, true},
};

// One frame being drawn: the foot point, the facing on screen and the pose.
struct Pose {
    double ax, ay;      // foot point on the sheet
    // fy runs from -0.6 (facing away, up the screen) to 0.6 (facing the viewer), while fx runs
    // from -1 to 1.
    double fx, fy;      // facing, the screen's y squashed
    int32_t row, frame;
    // Multiplies the offsets from the foot point, so a figure grows upward and outward while its
    // feet stay in place.
    double s;           // scale of the figure
};

// Leg offset in pixels for the stride. Over frames 0 to 3 the sine gives 0, 1, 0, -1, so rows 1
// and 5 swing 0, 3, 0, -3 and the quicker row 2 swings 0, 4.5, 0, -4.5. Other rows keep the legs
// still.
double Swing(const Pose& p) {
    switch (p.row) {
        case 1: case 5: return std::sin(p.frame * kPi / 2) * 3.0;
        case 2: return std::sin(p.frame * kPi / 2) * 4.5;
        default: return 0.0;
    }
}

// How far the weapon reaches out: thrusts and draws in the attack rows.
double Reach(const Pose& p) {
    if (p.row == 3 || p.row == 6) {
        static constexpr double kThrust[4] = {0.0, 3.0, 6.0, 2.0};
        // The mask keeps the index inside the four entries whatever the frame; the reach peaks at
        // frame 2 and is mostly drawn back by frame 3.
        return kThrust[p.frame & 3];
    }
    return 0.0;
}

// Turns a brightness into a key-colour shade: 0.0 gives 150, 0.9 gives 240, and from 1.05 on it
// stays at 255. The floor of 110 lies above the key range's lower edge of 96, so the darkest cloth
// still counts as key colour.
uint32_t SideShade(double lit) { return SideKeyShade(static_cast<uint32_t>(std::clamp(150.0 + 100.0 * lit, 110.0, 255.0))); }

// Draws a hand weapon from the hand point (hx, hy). Forward offsets are multiplied by fx, so a
// weapon looks longest side on and shortens as the figure turns toward or away from the viewer.
// The reach r is already scaled by the figure's size and must not be scaled again.
void DrawWeapon(Image& img, const Pose& p, Arm arm, double hx, double hy) {
    const double r = Reach(p) * p.s;
    switch (arm) {
        case Arm::Spear:
            // With scale 1, facing right at frame 2 of an attack, r is 6: the shaft ends 19 pixels
            // ahead of the hand and the steel point runs from 17 to 21, overlapping the shaft so
            // that no gap shows.
            Line(img, hx - p.fx * 7 * p.s, hy + 3 * p.s, hx + p.fx * (13 * p.s + r), hy - 6 * p.s + p.fy * 6 * p.s, 1.6, kWood);
            Line(img, hx + p.fx * (11 * p.s + r), hy - 5 * p.s + p.fy * 5 * p.s, hx + p.fx * (15 * p.s + r),
                 hy - 7 * p.s + p.fy * 7 * p.s, 2.0, kSteel);
            break;
        case Arm::Halberd:
            Line(img, hx - p.fx * 6 * p.s, hy + 4 * p.s, hx + p.fx * (10 * p.s + r), hy - 10 * p.s, 1.8, kWood);
            Ellipse(img, hx + p.fx * (10 * p.s + r), hy - 10 * p.s, 3.0 * p.s, 2.0 * p.s, kSteel);
            break;
        case Arm::Sword:
            Line(img, hx, hy, hx + p.fx * (6 * p.s + r), hy - 7 * p.s + r * 0.5, 1.6, kSteel);
            break;
        case Arm::Bow: {
            const double bx = hx + p.fx * 5 * p.s, by = hy - 2 * p.s;
            // Eight short segments, from -72 to 72 degrees in steps of 18, make the bow's curve,
            // which bulges toward the facing.
            for (int k = -4; k < 4; ++k) {
                const double a0 = k * kPi / 10, a1 = (k + 1) * kPi / 10;
                Line(img, bx + std::cos(a0) * 2 * p.s * p.fx, by + std::sin(a0) * 7 * p.s, bx + std::cos(a1) * 2 * p.s * p.fx,
                     by + std::sin(a1) * 7 * p.s, 1.4, kWood);
            }
            // For a bow the reach pulls the string back instead of pushing the weapon out: at r =
            // 6 its middle sits 3.6 pixels behind the bow for a figure facing straight right, and
            // at r = 0 the two halves form a straight line.
            Line(img, bx, by - 7 * p.s, bx - p.fx * r * 0.6, by, 0.8, kRope);
            Line(img, bx - p.fx * r * 0.6, by, bx, by + 7 * p.s, 0.8, kRope);
            break;
        }
        case Arm::Crossbow:
            Line(img, hx - p.fx * 3 * p.s, hy, hx + p.fx * 8 * p.s, hy - 1 * p.s, 2.0, kWood);
            Line(img, hx + p.fx * 7 * p.s - p.fy * 4 * p.s, hy - 4 * p.s, hx + p.fx * 7 * p.s + p.fy * 4 * p.s, hy + 2 * p.s,
                 1.4, kDarkSteel);
            break;
        case Arm::Shield:
            Rect(img, static_cast<int32_t>(hx + p.fx * 4 * p.s - 4 * p.s), static_cast<int32_t>(hy - 8 * p.s),
                 static_cast<int32_t>(8 * p.s), static_cast<int32_t>(13 * p.s), kDarkWood);
            Rect(img, static_cast<int32_t>(hx + p.fx * 4 * p.s - 3 * p.s), static_cast<int32_t>(hy - 7 * p.s),
                 static_cast<int32_t>(6 * p.s), static_cast<int32_t>(11 * p.s), kSteel);
            Line(img, hx, hy, hx + p.fx * (5 * p.s + r), hy - 6 * p.s, 1.4, kSteel);
            break;
        default:
            break;
    }
}

// A soldier on foot: legs, body in the side colour, head with helmet, weapon.
void DrawFoot(Image& img, const Pose& p, const KindArt& art) {
    const double s = p.s, sw = Swing(p);
    if (p.row == 7) {  // falling: leaning over, then lying on the ground
        const double t = p.frame / 3.0;
        // Sideways lean of at least 0.7 in either direction. Without it a figure facing straight
        // up or down the screen, where fx is about 0, would sink on the spot instead of toppling.
        const double lie = p.fx < 0 ? std::min(p.fx, -0.7) : std::max(p.fx, 0.7);  // falls sideways on screen
        // The head end moves from 24 pixels above the foot at t = 0 to 3 above it at t = 1, and up
        // to 12 to the side; the foot end stays fixed, so the body turns about the feet.
        const double hx = p.ax - lie * 12 * s * t, hy = p.ay - (1 - t) * 24 * s - 3 * t * s;
        Line(img, p.ax, p.ay - 1, hx, hy, 9 * s, kOutline);
        Line(img, p.ax, p.ay - 1, hx, hy, 7 * s, SideShade(0.2));
        Ellipse(img, hx - lie * 3 * s, hy - (1 - t) * 2 * s, 4 * s, 4 * s, kSkin);
        return;
    }
    // Positive y is down, so the bob lowers the body and head: by 1 pixel in the second frame of
    // row 0, by 1.35 at the widest strides of row 2. The hips and feet don't use it, which keeps
    // the soldier planted on the ground.
    const double bob = (p.row == 0 && p.frame == 1) ? 1.0 : (p.row == 2 ? std::fabs(sw) * 0.3 : 0.0);
    const double hipY = p.ay - 11 * s;
    // Legs.
    Line(img, p.ax - 2 * s, hipY, p.ax - 2 * s + p.fx * sw, p.ay - 1, 3.0 * s, kLeather);
    Line(img, p.ax + 2 * s, hipY, p.ax + 2 * s - p.fx * sw, p.ay - 1, 3.0 * s, kLeather);
    // Body: the outline, the tunic in the side colour, armour plates for heavy kinds.
    const double by = p.ay - 17 * s + bob;
    Ellipse(img, p.ax, by, 6.2 * s, 8.2 * s, kOutline);
    Ellipse(img, p.ax, by, 5.2 * s, 7.2 * s, SideShade(0.0));
    Ellipse(img, p.ax - 1.5 * s, by - 2 * s, 2.5 * s, 3.5 * s, SideShade(0.9));
    if (art.heavy) {
        Rect(img, static_cast<int32_t>(p.ax - 4 * s), static_cast<int32_t>(by - 1 * s), static_cast<int32_t>(8 * s),
             static_cast<int32_t>(2 * s), kSteel);
        Rect(img, static_cast<int32_t>(p.ax - 4 * s), static_cast<int32_t>(by + 3 * s), static_cast<int32_t>(8 * s),
             static_cast<int32_t>(2 * s), kSteel);
    }
    // Head and helmet (seen from behind when facing away).
    const double hy = p.ay - 27 * s + bob;
    Ellipse(img, p.ax, hy, 4.4 * s, 4.4 * s, kOutline);
    // fy is below -0.25 for columns 5 to 9, where the angle is between -30 and -150 degrees; there
    // the back of the helmet replaces the face.
    Ellipse(img, p.ax, hy, 3.6 * s, 3.6 * s, p.fy < -0.25 ? kDarkSteel : kSkin);
    Ellipse(img, p.ax, hy - 2 * s, 4.0 * s, 2.2 * s, art.heavy ? kSteel : kDarkSteel);
    // The weapon in front of the body when facing the viewer, behind it otherwise.
    const double handX = p.ax + p.fx * 4 * s, handY = p.ay - 17 * s + bob;
    // Only the picture of this row changes, the kind's table entry does not. Bows and crossbows
    // keep their own weapon in row 4.
    Arm arm = art.arm;
    if (p.row == 4 && arm != Arm::Bow && arm != Arm::Crossbow) arm = Arm::Shield;  // defending: a shield up
    DrawWeapon(img, p, arm, handX, handY);
}

// Takes its own scale next to the pose, because a chariot's horse is drawn smaller than the
// chariot it pulls.
void DrawHorse(Image& img, const Pose& p, double s, uint32_t coat, uint32_t dark) {
    const double sw = Swing(p) * 1.2;
    const double len = s * (6.0 + 9.0 * std::fabs(p.fx));  // long across the screen, short toward it
    const double bx = p.ax, by = p.ay - 12 * s;
    // Legs, front and back.
    for (int k = 0; k < 4; ++k) {
        // The first two legs go to the side the horse faces, the other two behind. Within each
        // pair one leg gets the swing and the other its negative, so they move against each other.
        const double side = (k < 2 ? 1 : -1) * len * 0.7 * (p.fx >= 0 ? 1 : -1);
        const double lx = bx + side + (k & 1 ? 1.5 : -1.5) * s, d = (k & 1 ? sw : -sw);
        Line(img, lx, by + 2 * s, lx + d, p.ay - 1, 2.4 * s, dark);
    }
    Ellipse(img, bx, by, len + 1, 5.6 * s, kOutline);
    Ellipse(img, bx, by, len, 4.6 * s, coat);
    // Head and neck toward the facing.
    const double nx = bx + p.fx * len * 1.05, ny = by - 6 * s + p.fy * 3 * s;
    Line(img, bx + p.fx * len * 0.6, by - 2 * s, nx, ny, 4.0 * s, coat);
    Ellipse(img, nx + p.fx * 2 * s, ny, 3.0 * s, 2.4 * s, dark);
}

void DrawRider(Image& img, const Pose& p, const KindArt& art) {
    const double s = p.s;
    // The falling row is a picture of its own: the horse's body drops from 14 to 4 pixels above
    // the foot point over the four frames, with the rider's cloth beside it. It returns early so
    // that no standing horse or weapon is painted on top.
    if (p.row == 7) {
        const double t = p.frame / 3.0;
        Ellipse(img, p.ax, p.ay - 10 * s * (1 - t) - 4 * s, 12 * s, 5 * s, kHorse);
        Ellipse(img, p.ax + p.fx * 10 * s, p.ay - 5 * s, 5 * s, 4 * s, SideShade(0.1));
        return;
    }
    DrawHorse(img, p, s, art.heavy ? kSteel : kHorse, kHorseDark);
    // Saddle cloth in the side colour, the rider above.
    Ellipse(img, p.ax, p.ay - 13 * s, 6 * s, 3 * s, SideShade(0.3));
    const double by = p.ay - 22 * s;
    Ellipse(img, p.ax, by, 5.2 * s, 6.6 * s, kOutline);
    Ellipse(img, p.ax, by, 4.3 * s, 5.7 * s, SideShade(0.1));
    Ellipse(img, p.ax - 1.2 * s, by - 1.5 * s, 2.0 * s, 2.8 * s, SideShade(0.9));
    const double hy = p.ay - 31 * s;
    Ellipse(img, p.ax, hy, 4 * s, 4 * s, kOutline);
    Ellipse(img, p.ax, hy, 3.2 * s, 3.2 * s, p.fy < -0.25 ? kDarkSteel : kSkin);
    Ellipse(img, p.ax, hy - 2 * s, 3.6 * s, 2 * s, art.heavy ? kSteel : kDarkSteel);
    DrawWeapon(img, p, art.arm, p.ax + p.fx * 3 * s, by);
}

void DrawChariot(Image& img, const Pose& p, const KindArt& art) {
    const double s = p.s;
    // A copy of the pose moved ahead along the facing, so DrawHorse can work from a foot point of
    // its own while the car stays behind the original one. Facing right at scale 1.15, the horse
    // stands 12.65 pixels ahead and the car 6.9 behind.
    Pose horse = p;
    horse.ax = p.ax + p.fx * 11 * s;
    horse.ay = p.ay + p.fy * 6 * s;
    if (p.row != 7) DrawHorse(img, horse, s * 0.9, kHorse, kHorseDark);
    // The car: two wheels, a box in the side colour, the driver.
    const double cx = p.ax - p.fx * 6 * s, cy = p.ay - 8 * s;
    Ellipse(img, cx - 7 * s, cy + 2 * s, 3 * s, 6 * s, kDarkWood);
    Ellipse(img, cx + 7 * s, cy + 2 * s, 3 * s, 6 * s, kDarkWood);
    Rect(img, static_cast<int32_t>(cx - 8 * s), static_cast<int32_t>(cy - 6 * s), static_cast<int32_t>(16 * s),
         static_cast<int32_t>(9 * s), kOutline);
    Rect(img, static_cast<int32_t>(cx - 7 * s), static_cast<int32_t>(cy - 5 * s), static_cast<int32_t>(14 * s),
         static_cast<int32_t>(7 * s), SideShade(p.row == 7 ? 0.0 : 0.4));
    // In the falling row only the car remains: the horse was left out above, and the driver and
    // weapon are skipped here.
    if (p.row == 7) return;
    Ellipse(img, cx, cy - 11 * s, 3.6 * s, 5 * s, SideShade(0.1));
    Ellipse(img, cx, cy - 18 * s, 3 * s, 3 * s, kSkin);
    DrawWeapon(img, p, art.arm, cx + p.fx * 3 * s, cy - 11 * s);
}

// The table entry is left unnamed because the beast's look depends on the pose alone; its arm and
// armour fields don't change the picture.
void DrawBeast(Image& img, const Pose& p, const KindArt&) {
    const double s = p.s;
    const double sw = Swing(p);
    if (p.row == 7) {
        Ellipse(img, p.ax, p.ay - 5 * s, 14 * s, 5 * s, kBeast);
        Rect(img, static_cast<int32_t>(p.ax - 5 * s), static_cast<int32_t>(p.ay - 8 * s), static_cast<int32_t>(10 * s),
             static_cast<int32_t>(4 * s), SideShade(0.2));  // the cloth on its back
        return;
    }
    const double by = p.ay - 11 * s;
    for (int k = 0; k < 4; ++k) {
        const double lx = p.ax + (k < 2 ? 8 : -8) * s * (p.fx >= 0 ? 1 : -1) + (k & 1 ? 2 : -2) * s;
        Line(img, lx, by, lx + (k & 1 ? sw : -sw), p.ay - 1, 3.2 * s, kBeast);
    }
    Ellipse(img, p.ax, by, 13 * s, 7 * s, kOutline);
    Ellipse(img, p.ax, by, 12 * s, 6 * s, kBeast);
    for (int k = -2; k <= 2; ++k) Line(img, p.ax + k * 4 * s, by - 5 * s, p.ax + k * 4 * s + 1, by + 1 * s, 1.4 * s, kBeastStripe);
    const double hx = p.ax + p.fx * 13 * s, hy = by - 3 * s + p.fy * 3 * s;
    Ellipse(img, hx, hy, 5.5 * s, 5 * s, kOutline);
    Ellipse(img, hx, hy, 4.6 * s, 4.2 * s, kBeast);
    // A rider's banner cloth in the side colour on its back.
    Rect(img, static_cast<int32_t>(p.ax - 6 * s), static_cast<int32_t>(by - 6 * s), static_cast<int32_t>(12 * s),
         static_cast<int32_t>(4 * s), SideShade(0.5));
    Line(img, p.ax - p.fx * 4 * s, by - 6 * s, p.ax - p.fx * 4 * s, by - 20 * s, 1.4, kWood);
    Rect(img, static_cast<int32_t>(p.ax - p.fx * 4 * s), static_cast<int32_t>(by - 20 * s), static_cast<int32_t>(7 * s),
         static_cast<int32_t>(5 * s), SideShade(0.8));
}

void DrawEngine(Image& img, const Pose& p, const KindArt& art) {
    const double s = p.s;
    const double fx = p.fx, fy = p.fy;
    // Half the base's length: 18 units side on and 11 seen from the front or back, before scaling.
    // The wheels, the ram's roof and log and the tower's width follow from it.
    const double len = 14 * s * (0.5 + 0.5 * std::fabs(fx)) + 4 * s;
    const double cx = p.ax, cy = p.ay - 9 * s;
    const bool broken = p.row == 7;
    // A broken engine sinks rather than turns: 2 units per frame, 6.9 pixels by frame 3 at scale
    // 1.15. The wheels don't use it, so the base settles between them.
    const double tilt = broken ? p.frame * 2.0 * s : 0.0;
    // Wheels and the base.
    for (int k = -1; k <= 1; k += 2) {
        Ellipse(img, cx + k * len * 0.7, cy + 5 * s, 4 * s, 4 * s, kOutline);
        Ellipse(img, cx + k * len * 0.7, cy + 5 * s, 3 * s, 3 * s, kDarkWood);
    }
    Rect(img, static_cast<int32_t>(cx - len), static_cast<int32_t>(cy - 4 * s + tilt), static_cast<int32_t>(2 * len),
         static_cast<int32_t>(8 * s), kOutline);
    Rect(img, static_cast<int32_t>(cx - len + 1), static_cast<int32_t>(cy - 3 * s + tilt), static_cast<int32_t>(2 * len - 2),
         static_cast<int32_t>(6 * s), kWood);
    const double r = Reach(p) * s;
    switch (art.arm) {
        case Arm::Ram: {
            // A roofed frame in the side colour over a log that swings out when striking.
            Rect(img, static_cast<int32_t>(cx - len), static_cast<int32_t>(cy - 14 * s + tilt), static_cast<int32_t>(2 * len),
                 static_cast<int32_t>(10 * s), kOutline);
            Rect(img, static_cast<int32_t>(cx - len + 1), static_cast<int32_t>(cy - 13 * s + tilt),
                 static_cast<int32_t>(2 * len - 2), static_cast<int32_t>(8 * s), SideShade(broken ? 0.0 : 0.4));
            // The reach is stretched by half again, so at scale 1.15 the log runs out a further
            // 10.35 pixels at frame 2. The iron head below repeats the same end point and must
            // change with it.
            Line(img, cx - fx * len, cy + fy * 4 * s, cx + fx * (len + 6 * s + r * 1.5), cy + fy * 6 * s, 4.0 * s, kDarkWood);
            Ellipse(img, cx + fx * (len + 6 * s + r * 1.5), cy + fy * 6 * s, 2.6 * s, 2.6 * s, kDarkSteel);
            break;
        }
        case Arm::Catapult: {
            // An arm on an axle; it throws forward in the attack rows.
            const double a = (p.row == 3 || p.row == 6) ? p.frame * kPi / 6 : 0.0;
            const double ex = cx - fx * std::cos(a) * 14 * s, ey = cy - 6 * s - std::sin(a + 0.6) * 14 * s;
            Line(img, cx, cy - 5 * s, ex, ey, 3.0 * s, kDarkWood);
            Ellipse(img, ex, ey, 3.2 * s, 3.2 * s, kRope);
            Rect(img, static_cast<int32_t>(cx - 5 * s), static_cast<int32_t>(cy - 10 * s), static_cast<int32_t>(10 * s),
                 static_cast<int32_t>(5 * s), SideShade(broken ? 0.0 : 0.5));
            break;
        }
        case Arm::Bolts: {
            Rect(img, static_cast<int32_t>(cx - 6 * s), static_cast<int32_t>(cy - 11 * s), static_cast<int32_t>(12 * s),
                 static_cast<int32_t>(7 * s), SideShade(broken ? 0.0 : 0.5));
            // Here the reach shortens the three bolts, so they are drawn back: from 16.1 pixels at
            // rest to 9.2 at frame 2 when facing right at scale 1.15.
            for (int k = -1; k <= 1; ++k)
                Line(img, cx, cy - 8 * s + k * 2 * s, cx + fx * (14 * s - r), cy - 8 * s + k * 2 * s + fy * 6 * s, 1.2, kSteel);
            Line(img, cx + fx * 8 * s - 6 * s * fy, cy - 12 * s, cx + fx * 8 * s + 6 * s * fy, cy - 4 * s, 1.6, kDarkWood);
            break;
        }
        case Arm::Tower: {
            const int32_t tw = static_cast<int32_t>(len * 1.2), th = static_cast<int32_t>(34 * s);
            // Measured up from the top of the base, sinking included, so the tower goes down with
            // it. Unbroken, its top lies 4 pixels below the cell's upper edge (foot at 58, base
            // top at 43, height 39), which is why the tower has a taller cell than the other
            // engines.
            const int32_t tx = static_cast<int32_t>(cx) - tw / 2, ty = static_cast<int32_t>(cy - 4 * s + tilt) - th;
            Rect(img, tx - 1, ty - 1, tw + 2, th + 2, kOutline);
            Rect(img, tx, ty, tw, th, kWood);
            for (int32_t k = 1; k < 4; ++k) Rect(img, tx, ty + k * th / 4, tw, 2, kDarkWood);
            Rect(img, tx + 2, ty + 2, tw - 4, th / 4 - 3, SideShade(broken ? 0.0 : 0.6));
            break;
        }
        default:
            break;
    }
}

void DrawFrame(Image& sheet, int32_t kind, int32_t direction, int32_t row, int32_t frame) {
    const SoldierCell cell = SoldierCellOf(kind);
    const KindArt& art = kKinds[kind];
    // The screen angle each column faces (degrees clockwise from the right, y down): straight
    // down 0, right 4, up 7 and left 10, as the battle turns a move into a direction.
    static constexpr double kAngle[kSoldierDirections] = {90, 67.5, 45, 22.5, 0, -30, -60, -90, -120, -150, -180, -225};
    const double angle = kAngle[direction] * kPi / 180.0;
    Pose p;
    // Column 2 at 45 degrees gives fx 0.71 and fy 0.42, facing down and right; column 11 at -225
    // gives fx -0.71 with the same fy. The angles are not evenly spaced, so a facing must come
    // from the table, not from the column number times a step.
    p.fx = std::cos(angle);
    p.fy = std::sin(angle) * 0.6;
    p.row = row;
    p.frame = frame;
    // Foot point of this cell on the whole sheet. BuildSoldierAnimRecord computes the same cell
    // corner for the record, so a change of layout has to be made in both.
    p.ax = (direction * kSoldierFramesPerClip + frame) * static_cast<double>(cell.width) + cell.footX;
    p.ay = row * static_cast<double>(cell.height) + cell.footY;
    p.s = art.body == Body::Foot ? 1.0 : art.body == Body::Rider ? 1.0 : 1.15;
    switch (art.body) {
        case Body::Foot: DrawFoot(sheet, p, art); break;
        case Body::Rider: DrawRider(sheet, p, art); break;
        case Body::Engine: DrawEngine(sheet, p, art); break;
        case Body::Chariot: DrawChariot(sheet, p, art); break;
        case Body::Beast: DrawBeast(sheet, p, art); break;
    }
}

}  // namespace

SoldierCell SoldierCellOf(int32_t kind) {
    // Checked before the table is indexed; a kind outside it gets a default cell.
    if (kind < 0 || kind >= kSoldierImageKinds) return {};
    switch (kKinds[kind].body) {
        // Width, height, then the foot point inside the cell. The foot is centred across and a few
        // pixels above the lower edge, leaving most of the height for the figure.
        case Body::Foot: return {32, 40, 16, 36};
        case Body::Rider: return {48, 52, 24, 48};
        case Body::Engine: return kKinds[kind].arm == Arm::Tower ? SoldierCell{56, 64, 28, 58} : SoldierCell{56, 48, 28, 42};
        case Body::Chariot: case Body::Beast: return {56, 52, 28, 48};
    }
    return {};
}

SoldierClip SoldierClipOf(int32_t row) {
    // Frame count and milliseconds per frame for each row. Row 0 loops over 2 frames of 600, or
    // 1200 in all, and row 2 is the quickest at 90. Drawers that work out a phase from the frame
    // number rely on these counts: the falling row divides by 3 and so needs exactly 4 frames to
    // end at 1.
    static constexpr SoldierClip kClips[kSoldierAnimRows] = {{2, 600}, {4, 130}, {4, 90}, {4, 110},
                                                             {2, 220}, {4, 150}, {4, 130}, {4, 120}};
    return row >= 0 && row < kSoldierAnimRows ? kClips[row] : SoldierClip{};
}

// Tests for a magenta-like colour and ignores alpha. The shade (150, 37, 150) passes; a clear
// pixel of value 0 fails on its blue.
bool IsKeyColourPixel(uint32_t argb) {
    const uint32_t b = argb & 0xFF, g = argb >> 8 & 0xFF, r = argb >> 16 & 0xFF;
    return b >= 96 && g <= 128 && r >= 96;
}

uint32_t SideKeyShade(uint32_t v) {
    // The clamp keeps red and blue at 96 or more, and a quarter of that for green is 24 to 63,
    // well under 128, so any input yields a key colour.
    v = std::clamp(v, 96u, 255u);
    return Argb(255, v, v / 4, v);
}

Image DrawSoldierSheet(int32_t kind) {
    const SoldierCell cell = SoldierCellOf(kind);
    Image sheet(cell.width * kSoldierDirections * kSoldierFramesPerClip, cell.height * kSoldierAnimRows, 0);
    // Nothing can be drawn into a cell without width, and returning here also keeps such a kind
    // from reaching DrawFrame, which indexes the kind table directly.
    if (cell.width == 0) return sheet;
    for (int32_t row = 0; row < kSoldierAnimRows; ++row)
        for (int32_t d = 0; d < kSoldierDirections; ++d)
            for (uint32_t f = 0; f < SoldierClipOf(row).frames; ++f) DrawFrame(sheet, kind, d, row, static_cast<int32_t>(f));
    return sheet;
}

// Describes the frames of DrawSoldierSheet as clips by row, then direction, then frame. Rows with
// fewer frames than a block has cells simply list fewer, and the spare cells stay clear.
Bytes BuildSoldierAnimRecord(int32_t kind) {
    const SoldierCell cell = SoldierCellOf(kind);
    std::vector<std::vector<std::vector<AnimeRecordFrame>>> clips(
        kSoldierAnimRows, std::vector<std::vector<AnimeRecordFrame>>(kSoldierDirections));
    for (int32_t row = 0; row < kSoldierAnimRows; ++row) {
        const SoldierClip clip = SoldierClipOf(row);
        for (int32_t d = 0; d < kSoldierDirections; ++d)
            for (uint32_t f = 0; f < clip.frames; ++f)
                clips[static_cast<std::size_t>(row)][static_cast<std::size_t>(d)].push_back(
                    {(f + 1) * clip.frameMs, static_cast<int16_t>((static_cast<uint32_t>(d) * kSoldierFramesPerClip + f) * cell.width),
                     static_cast<int16_t>(static_cast<uint32_t>(row) * cell.height), static_cast<uint16_t>(cell.width),
                     static_cast<uint16_t>(cell.height), cell.footX, cell.footY});
    }
    return BuildAnimeRecord(clips);
}

// Stores sheet and record at the same offset from their two base numbers, so a kind finds both by
// its own number. An entry already in the map under one of these numbers is replaced.
void AddSoldierImageTable(std::map<int32_t, Bytes>& resources) {
    for (int32_t kind = 0; kind < kSoldierImageKinds; ++kind) {
        const Image sheet = DrawSoldierSheet(kind);
        resources[kSoldierSheetResource + kind] = BuildTextureContainer(std::span<const Image>(&sheet, 1));
        resources[kSoldierAnimResource + kind] = BuildSoldierAnimRecord(kind);
    }
}

}  // namespace restools
