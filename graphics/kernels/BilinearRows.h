// Rows of a bilinear scale whose columns are the same for every row: the columns each sample
// reads and its weights across are worked out once, then each row mixes its two source rows
// down once per column and across once per sample. Every sample is the scaled blit's bilinear
// sample (BilinearMix): columns x0 and x0 + 1 of the 16.16 position, each clamped to the row,
// weighted with the top 7 bits of the fractions. RowSse2 gives the words of RowPlain four
// samples at a time, RowAvx2 eight at a time (each column mixed down in one 256-bit step of four
// columns); Row takes the widest the processor runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kernels {

class BilinearRowScaler {
public:
    // count samples from the 16.16 position start on, step apart (modulo 2^32, as the blit's
    // positions), over source rows of lastCol + 1 pixels. False, with no columns set, for a
    // count below 0 or a row without pixels.
    bool SetColumns(uint32_t start, uint32_t step, int32_t count, int32_t lastCol);
    int32_t Count() const { return count_; }

    // The row between the source rows top and bottom with weight fy (0-127) towards bottom:
    // Count() words into out, which meets neither source row.
    void Row(const uint32_t* top, const uint32_t* bottom, uint32_t fy, uint32_t* out);
    // The same words, sample by sample (the reference form).
    void RowPlain(const uint32_t* top, const uint32_t* bottom, uint32_t fy, uint32_t* out) const;
    // The same words with SSE2 (the plain form where the build has none).
    void RowSse2(const uint32_t* top, const uint32_t* bottom, uint32_t fy, uint32_t* out);
    // The same words with AVX2; false, with nothing written, where the processor has none.
    bool RowAvx2(const uint32_t* top, const uint32_t* bottom, uint32_t fy, uint32_t* out);

private:
    // Per sample: its 16.16 position, and where the first of its two entries in the mixed row
    // begins (its left column clamped to -1 to lastCol, + 1, times the four channels; entry e
    // holds column e - 1 clamped to the row).
    std::vector<uint32_t> position_;
    std::vector<std::ptrdiff_t> entry_;
    // Per sample: (128 - fx) | fx << 16, the pair of weights of every channel across.
    std::vector<uint32_t> weights_;
    // The weights of every group of eight samples a to h as RowAvx2 reads them: four 256-bit
    // registers (a, c), (b, d), (e, g), (f, h), each half a sample's pair four times.
    std::vector<uint32_t> wide_;
    // One row mixed down: four 16-bit channels per entry, entries 0 to lastCol + 2.
    std::vector<uint16_t> mixed_;
    int32_t count_ = 0, lastCol_ = -1;
    int32_t firstEntry_ = 0, lastEntry_ = -1;  // the entries the samples read
};

}  // namespace kernels
