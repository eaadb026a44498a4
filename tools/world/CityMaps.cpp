/*
 * Builds the city maps from arithmetic alone, with no shared state, so a design number gives the
 * same map on every run. MakeCityDesign lays out wall, river, sites, streets, gates and bridge as
 * picture pixels; CityGroundAt then classifies a pixel against that layout, and CityGroundCodes
 * samples it once per cell. CityPointRecords turns the sites into point records.
 * MakeCityMapResources runs this once per design, serialises the results and hands them out to the
 * layouts.
 */
#include "tools/world/CityMaps.h"

#include <algorithm>
#include <cmath>

namespace world {

namespace {

// Vertices are the cells' corners, hence one more each way; the two grids therefore have different
// strides.
constexpr int32_t kCells = 256, kVertices = 257;

// Floor division for the cells left of and above the picture.
int32_t FloorDiv(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// A repeatable value 0-255 of a point and a seed.
uint32_t Hash(int32_t x, int32_t y, uint32_t seed) {
    // Negative coordinates wrap to large unsigned values, which is well defined. Altering a
    // constant moves the sites and woods of the designs.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return (h ^ (h >> 16)) & 0xFF;
}

// Inside a rectangle whose corners are cut by c pixels along each edge.
bool InsideChamfered(const CityRect& r, int32_t c, int32_t px, int32_t py) {
    if (!r.Contains(px, py)) return false;
    if (c <= 0) return true;
    // dx and dy count from the nearest edges, 0 on the edge pixel itself. With c = 60, a pixel 20
    // in and 30 down sums to 50 and is cut off.
    const int32_t dx = std::min(px - r.x, r.x + r.w - 1 - px), dy = std::min(py - r.y, r.y + r.h - 1 - py);
    return dx + dy >= c;
}

// The main streets: the vertical one through the gates top and bottom and the horizontal
// one through the gates left and right; both run on to the picture's edges.
CityRect MainStreetV(const CityMapDesign& d) { return d.streets.size() > 0 ? d.streets[0] : CityRect{}; }
CityRect MainStreetH(const CityMapDesign& d) { return d.streets.size() > 1 ? d.streets[1] : CityRect{}; }

// Table B: the city guide's cell by layout.
constexpr int32_t kGuideCells[kCityLayoutCount][2] = {
    {178, 114}, {121, 95},  {137, 90},  {135, 88},  {153, 118}, {135, 154}, {116, 98},  {162, 99},  {119, 136}, {143, 87},
    {116, 109}, {145, 93},  {123, 111}, {100, 148}, {131, 123}, {140, 132}, {164, 96},  {147, 128}, {141, 98},  {134, 110}};

}  // namespace

int32_t CityCellToPictureX(int32_t cx) { return 15 * (cx - kCityFirstCell); }
// A cell is 11.25 pixels high, so rows come out 11 or 12 pixels apart. Flooring keeps that spacing
// above the picture too: one cell before the first gives -45 / 4 = -12, where plain division would
// give -11.
int32_t CityCellToPictureY(int32_t cy) { return FloorDiv(45 * (cy - kCityFirstCell), 4); }

CityRect CityBuildingRect(const CitySite& site) {
    // The site's cell lies up and left of the building's foot: the rectangle is centred on the
    // left edge of column cellX + 1 and ends at the top edge of row cellY + 8. MakeCityDesign
    // subtracts the same 1 and 8, so change both together.
    const int32_t centre = CityCellToPictureX(site.cellX + 1), bottom = CityCellToPictureY(site.cellY + 8);
    return {centre - kCityBuildingWidth / 2, bottom - kCityBuildingHeight, kCityBuildingWidth, kCityBuildingHeight};
}

// The second modulo brings a negative layout's remainder back into range.
int32_t CityDesignOfLayout(int32_t layout) { return ((layout % kCityDesignCount) + kCityDesignCount) % kCityDesignCount; }

CityMapDesign MakeCityDesign(int32_t design) {
    CityMapDesign d;
    d.design = design;
    // Design 3 gives left 260 + 41 = 301, right 1660 - 19 = 1641, top 207 and bottom 1177.
    const int32_t left = 260 + (design * 37) % 70, right = 1660 - (design * 53) % 70;
    const int32_t top = 200 + (design * 29) % 40, bottom = 1200 - (design * 41) % 50;
    d.wall = {left, top, right - left, bottom - top};
    d.chamfer = design >= 4 ? 60 : 0;
    d.riverSide = design % 4;
    d.riverAmplitude = 30 + design * 2;
    d.riverWavelength = 150 + design * 17;
    d.riverPhase = design * 0.7;
    d.riverHalfWidth = 30 + design % 3 * 4;
    // The offset is a y for sides 0 (top) and 1 (bottom), and an x for sides 2 (left) and 3
    // (right).
    d.riverOffset = d.riverSide == 0 ? 92 : d.riverSide == 1 ? 1345 : d.riverSide == 2 ? 112 : 1808;
    // The sites: four columns by three rows between the streets, the rows high enough that the
    // plates of the lowest stay above the main screen's bottom panel on a 1024 x 576 display.
    int32_t columns[4], bottoms[3];
    // Column centres sit at 1/8, 3/8, 5/8 and 7/8 of the wall's width, moved by -20 to 20 pixels.
    for (int32_t i = 0; i < 4; ++i)
        columns[i] = left + (right - left) * (2 * i + 1) / 8 + static_cast<int32_t>(Hash(i, 1, static_cast<uint32_t>(design)) % 41) - 20;
    for (int32_t j = 0; j < 3; ++j)
        bottoms[j] = top + 200 + 260 * j + static_cast<int32_t>(Hash(j, 2, static_cast<uint32_t>(design)) % 21) - 10;
    for (int32_t j = 0; j < 3; ++j)
        for (int32_t i = 0; i < 4; ++i) {
            // Rows shift a little each, so no two designs put their sites on one grid.
            const int32_t shift = (j % 2 == 0 ? 1 : -1) * static_cast<int32_t>(Hash(i + 4 * j, 3, static_cast<uint32_t>(design)) % 25);
            // Adding 7 rounds to the nearest 15-pixel cell: 395 becomes 402 / 15 = 26, which is
            // drawn at 390.
            const int32_t cx = (columns[i] + shift + 7) / 15 + kCityFirstCell - 1;
            // This division truncates, so a building can end some pixels above bottoms[j]: 400
            // gives 35 cells, drawn at 393.
            const int32_t cy = bottoms[j] * 4 / 45 + kCityFirstCell - 8;
            d.sites[static_cast<std::size_t>(j * 4 + i)] = {cx, cy};
        }
    // Streets: the two main streets first, then one along the foot of each row of plates
    // and one between each two columns.
    const int32_t mainX = (columns[1] + columns[2]) / 2, mainY = bottoms[1] + 84;
    // These two must stay at indices 0 and 1, where MainStreetV and MainStreetH look for them.
    d.streets.push_back({mainX - 20, 0, 40, kCityPictureHeight});
    d.streets.push_back({0, mainY - 20, kCityPictureWidth, 40});
    // The middle row is skipped because the horizontal main street already runs below it; the
    // middle column gap is skipped likewise.
    for (int32_t j = 0; j < 3; ++j)
        if (j != 1) d.streets.push_back({left, bottoms[j] + 70, right - left, 28});
    d.streets.push_back({left, top + 30, right - left, 28});
    for (int32_t i = 0; i + 1 < 4; ++i)
        if (i != 1) d.streets.push_back({(columns[i] + columns[i + 1]) / 2 - 14, top, 28, bottom - top});
    // Gates where the main streets pass the wall.
    const int32_t t = d.wallThickness;
    // Each gate overlaps the wall by 2 pixels on both faces, so no strip of wall is left across
    // the opening.
    d.gates = {{mainX - 30, top - 2, 60, t + 4}, {mainX - 30, bottom - t - 2, 60, t + 4},
               {left - 2, mainY - 30, t + 4, 60}, {right - t - 2, mainY - 30, t + 4, 60}};
    // The bridge: the main street crossing the river.
    const double reach = d.riverAmplitude + d.riverHalfWidth + 8;
    // The reach covers the river's full swing, so the bridge spans the water wherever the curve
    // meets the street. Design 0 has 30 + 30 + 8 = 68, so its bridge runs from y 24 to 160.
    if (d.riverSide <= 1)
        d.bridges.push_back({mainX - 26, static_cast<int32_t>(d.riverOffset - reach), 52, static_cast<int32_t>(2 * reach)});
    else
        d.bridges.push_back({static_cast<int32_t>(d.riverOffset - reach), mainY - 26, static_cast<int32_t>(2 * reach), 52});
    return d;
}

double CityRiverMiddle(const CityMapDesign& d, double along) {
    // The wavelength divides the distance directly as radians, so a full bend is 2 pi times as
    // long: about 942 pixels for 150.
    return d.riverOffset + d.riverAmplitude * std::sin(d.riverPhase + along / d.riverWavelength);
}

double CityRiverDistance(const CityMapDesign& d, int32_t px, int32_t py) {
    const bool across = d.riverSide <= 1;  // flows left to right
    // Measured straight along one axis, not at right angles to the bends.
    return std::abs((across ? py : px) - CityRiverMiddle(d, across ? px : py));
}

CityGround CityGroundAt(const CityMapDesign& d, int32_t px, int32_t py) {
    return CityGroundAt(d, px, py, CityRiverDistance(d, px, py));
}

// The order of the tests is the priority: water cuts through wall and streets, and sites cover
// streets. riverDistance must be the value for this same pixel.
CityGround CityGroundAt(const CityMapDesign& d, int32_t px, int32_t py, double riverDistance) {
    if (px < 0 || py < 0 || px >= kCityPictureWidth || py >= kCityPictureHeight) return CityGround::Field;
    if (riverDistance <= d.riverHalfWidth) {
        for (const CityRect& b : d.bridges)
            if (b.Contains(px, py)) return CityGround::Bridge;
        return CityGround::Water;
    }
    const bool inside = InsideChamfered(d.wall, d.chamfer, px, py);
    const CityRect inner{d.wall.x + d.wallThickness, d.wall.y + d.wallThickness, d.wall.w - 2 * d.wallThickness,
                         d.wall.h - 2 * d.wallThickness};
    if (inside && !InsideChamfered(inner, d.chamfer, px, py)) {
        for (const CityRect& g : d.gates)
            if (g.Contains(px, py)) return CityGround::Gate;
        return CityGround::Wall;
    }
    if (inside)
        for (const CitySite& s : d.sites) {
            const CityRect r = CityBuildingRect(s);
            // Only the lower two thirds of the building's rectangle count as its site, with a
            // 6-pixel margin at the sides and foot.
            if (px >= r.x - 6 && px < r.x + r.w + 6 && py >= r.y + r.h / 3 && py < r.y + r.h + 6) return CityGround::Site;
        }
    if (MainStreetV(d).Contains(px, py) || MainStreetH(d).Contains(px, py)) return CityGround::Road;
    if (inside) {
        // Starts at 2 because the main streets were tested above, where they also count outside
        // the wall.
        for (std::size_t i = 2; i < d.streets.size(); ++i)
            if (d.streets[i].Contains(px, py)) return CityGround::Road;
        return CityGround::Field;
    }
    // Woods in clumps outside the wall, kept off the river banks.
    if (Hash(px / 48, py / 48, 7u + static_cast<uint32_t>(d.design)) < 46 && riverDistance > d.riverHalfWidth + 24)
        return CityGround::Wood;
    return CityGround::Field;
}

std::vector<uint8_t> CityGroundCodes(const CityMapDesign& d) {
    std::vector<uint8_t> codes(static_cast<std::size_t>(kCells) * kCells);
    for (int32_t cx = 0; cx < kCells; ++cx)
        for (int32_t cy = 0; cy < kCells; ++cy) {
            // Samples near the middle of the 15 by 11.25 pixel cell; cells beyond the picture come
            // back as Field.
            const int32_t px = CityCellToPictureX(cx) + 7, py = CityCellToPictureY(cy) + 5;
            codes[static_cast<std::size_t>(cx) * kCells + static_cast<std::size_t>(cy)] = static_cast<uint8_t>(CityGroundAt(d, px, py));
        }
    return codes;
}

std::vector<PointRecord> CityPointRecords(const CityMapDesign& d) {
    std::vector<PointRecord> points;
    for (const CitySite& s : d.sites) {
        const CityRect r = CityBuildingRect(s);
        // A site's variants share one place and marker and differ only in depthImage and picture.
        for (int32_t v = 0; v < kCityPointVariants; ++v) {
            PointRecord p;
            p.depthImage = v;
            p.kind = kCityPointKind;
            p.cellX = s.cellX;
            p.cellY = s.cellY;
            p.markerX = r.x + kCityPictureX;
            p.markerY = r.y + kCityPictureY;
            p.markerW = r.w;
            p.markerH = r.h;
            p.picture = v;
            points.push_back(p);
        }
    }
    return points;
}

CitySite CityGuideCell(int32_t layout) {
    if (layout < 0 || layout >= kCityLayoutCount) return {};
    return {kGuideCells[layout][0], kGuideCells[layout][1]};
}

std::map<int32_t, std::vector<uint8_t>> MakeCityMapResources() {
    std::vector<int32_t> pairs(static_cast<std::size_t>(kVertices) * kVertices * 2);
    for (int32_t vx = 0; vx < kVertices; ++vx)
        for (int32_t vy = 0; vy < kVertices; ++vy) {
            const std::size_t i = (static_cast<std::size_t>(vx) * kVertices + static_cast<std::size_t>(vy)) * 2;
            // The same picture offset is added to the markers in CityPointRecords, which keeps
            // them aligned with the grid.
            pairs[i] = kCityPictureX + CityCellToPictureX(vx);
            pairs[i + 1] = kCityPictureY + CityCellToPictureY(vy);
        }
    const std::vector<uint8_t> projection = WriteProjection(kVertices, kVertices, pairs);
    const std::vector<uint8_t> heights = WriteHeights(std::vector<int32_t>(static_cast<std::size_t>(kCells) * kCells, 0));
    const std::vector<float> values(static_cast<std::size_t>(kVertices) * kVertices, 0.0f);
    std::vector<std::vector<uint8_t>> attributes(kCityDesignCount), points(kCityDesignCount);
    for (int32_t design = 0; design < kCityDesignCount; ++design) {
        const CityMapDesign d = MakeCityDesign(design);
        const std::vector<uint8_t> codes = CityGroundCodes(d);
        std::vector<uint8_t> cells(codes.size() * 4, 0);
        // Each cell takes four bytes; the ground code goes in the third and the rest stay zero.
        for (std::size_t i = 0; i < codes.size(); ++i) cells[i * 4 + 2] = codes[i];
        attributes[static_cast<std::size_t>(design)] = WriteTerrainAttributes("2002", kVertices, kVertices, values, kCells, kCells, cells);
        points[static_cast<std::size_t>(design)] = WritePointTable(CityPointRecords(d));
    }
    std::map<int32_t, std::vector<uint8_t>> out;
    for (int32_t k = 0; k < kCityLayoutCount; ++k) {
        // Layouts that map to one design get equal attributes and points, while heights and
        // projection are the same for every layout.
        const std::size_t design = static_cast<std::size_t>(CityDesignOfLayout(k));
        out[kCityAttributesFirst + k] = attributes[design];
        out[kCityHeightsFirst + k] = heights;
        out[kCityProjectionFirst + k] = projection;
        out[kCityPointsFirst + k] = points[design];
    }
    return out;
}

}  // namespace world
