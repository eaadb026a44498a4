// png-pixels FILE X,Y...: prints the colour (rrggbb) of each point of a PNG file written
// by the program's screenshot writer (8-bit RGB, no interlace, rows without filters);
// status 1 for a file of another form or a point outside the picture.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// PNG keeps its integers high byte first, so 00 00 01 00 reads as 256; the caller must make sure
// that four bytes exist from `at`.
uint32_t BE32(const std::vector<uint8_t>& b, std::size_t at) {
    return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
           static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: png-pixels FILE X,Y...\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 33 bytes are the 8-byte signature plus a whole IHDR chunk: 12 bytes of framing and 13 of
    // data.
    if (png.size() < 33 || png[1] != 'P' || png[2] != 'N' || png[3] != 'G') {
        std::fprintf(stderr, "png-pixels: %s is not a PNG file\n", argv[1]);
        return 1;
    }
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> packed;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = BE32(png, at);
        // The loop condition keeps at + 12 within the file, so this subtraction cannot wrap; a
        // chunk claiming more than is left ends the walk.
        if (length > png.size() - at - 12) break;
        const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4), png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        const std::size_t data = at + 8;
        if (type == "IHDR" && length >= 13) {
            width = BE32(png, data);
            height = BE32(png, data + 4);
            if (png[data + 8] != 8 || png[data + 9] != 2 || png[data + 12] != 0) {
                std::fprintf(stderr, "png-pixels: not 8-bit RGB without interlace\n");
                return 1;
            }
        } else if (type == "IDAT") {
            // The IDAT chunks are pieces of one zlib stream, so they are joined in file order
            // before unpacking.
            packed.insert(packed.end(), png.begin() + static_cast<std::ptrdiff_t>(data),
                          png.begin() + static_cast<std::ptrdiff_t>(data + length));
        }
        // Steps over the chunk's CRC, which is not checked.
        at = data + length + 4;
    }
    // The sizes are still 0 if no IHDR was read; the upper limit bounds the buffer allocated
    // below.
    if (width == 0 || height == 0 || width > 8192 || height > 8192) {
        std::fprintf(stderr, "png-pixels: no picture size\n");
        return 1;
    }
    const std::size_t stride = std::size_t{width} * 3 + 1;
    std::vector<uint8_t> raw(stride * height);
    uLongf rawSize = static_cast<uLongf>(raw.size());
    // A stream that ends early can still give Z_OK, so the unpacked size is compared too.
    if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK || rawSize != raw.size()) {
        std::fprintf(stderr, "png-pixels: the picture data does not unpack to its size\n");
        return 1;
    }
    int status = 0;
    for (int i = 2; i < argc; ++i) {
        unsigned x = 0, y = 0;
        if (std::sscanf(argv[i], "%u,%u", &x, &y) != 2 || x >= width || y >= height) {
            std::fprintf(stderr, "png-pixels: %s is not a point of the picture\n", argv[i]);
            // A bad point only sets the status; later points are still printed.
            status = 1;
            continue;
        }
        const std::size_t row = stride * y;
        // Under any other filter the bytes are differences, not colours.
        if (raw[row] != 0) {
            std::fprintf(stderr, "png-pixels: row %u has a filter\n", y);
            return 1;
        }
        // With width 10 a row takes 31 bytes, so point 2,1 starts at 31 + 1 + 6 = 38.
        const uint8_t* p = raw.data() + row + 1 + std::size_t{x} * 3;
        std::printf("%02x%02x%02x\n", p[0], p[1], p[2]);
    }
    return status;
}
