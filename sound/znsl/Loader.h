// Stream loaders: turn stream files into 16-bit PCM for the spooler and give
// the loop point. The one loader decodes Ogg Vorbis through libvorbisfile, from
// plain "OggS" data (loop start in a "LOOP=" comment) or from "QSWF" files
// (a 32-byte header; the first 256 bytes of the Ogg data are masked).
#pragma once

#include <cstdint>
#include <memory>

#include "sound/znsl/Mixer.h"

namespace znsl {

class CZnslStrFile;

// Loader information record (20 bytes in its stored form).
struct StrLoaderInfo {
    uint8_t kind = 0;  // 0 Vorbis
    uint8_t reserved0 = 0;
    uint8_t channels = 0;
    uint8_t reserved1 = 255;
    uint32_t sampleRate = 0;
    uint32_t length = 0;
    uint32_t loopStart = 0;
    uint32_t lastSample = 0;
};

// Results of loader calls.
inline constexpr int kLoadOk = 0;
inline constexpr int kLoadNotOpen = -3;
inline constexpr int kLoadBadFile = -5;
inline constexpr int kLoadDecodeError = -11;

class CZnslStrLoader {
public:
    virtual ~CZnslStrLoader() = default;
    virtual int Open(CZnslStrFile* file, uint64_t offset) = 0;
    virtual void Close() = 0;
    // Decodes into buffer; *bytes in: room, out: bytes delivered (0 at the end).
    virtual int Read(void* buffer, uint32_t* bytes) = 0;
    virtual int Seek(uint32_t sample) = 0;
    virtual WaveFormat GetFormat() const = 0;
    virtual uint32_t GetLengthBytes() const = 0;
    virtual uint32_t GetLoopLengthBytes() const = 0;
    virtual uint32_t GetBlockAlign() const = 0;
    virtual uint32_t GetLength() const = 0;
    virtual uint32_t GetLoopStart() const = 0;
    virtual StrLoaderInfo GetInfo() const = 0;
    virtual bool IsOpen() const = 0;
    virtual bool HasLoop() const = 0;
};

// The mask of "QSWF" data: one byte per offset 0..255 of the Ogg data.
uint8_t QswfMaskByte(uint32_t offset);
inline constexpr uint32_t kQswfHeaderBytes = 32;
inline constexpr uint32_t kQswfMaskedBytes = 256;
inline constexpr uint32_t kQswfFlagNoLoop = 1;

class CZnslVorbisStrLoader final : public CZnslStrLoader {
public:
    CZnslVorbisStrLoader();
    ~CZnslVorbisStrLoader() override;

    int Open(CZnslStrFile* file, uint64_t offset) override;
    void Close() override;
    int Read(void* buffer, uint32_t* bytes) override;
    int Seek(uint32_t sample) override;
    WaveFormat GetFormat() const override { return format_; }
    uint32_t GetLengthBytes() const override { return length_ * format_.blockAlign; }
    uint32_t GetLoopLengthBytes() const override {
        return noLoop_ ? 0 : (length_ - loopStart_) * format_.blockAlign;
    }
    uint32_t GetBlockAlign() const override { return format_.blockAlign; }
    uint32_t GetLength() const override { return length_; }
    uint32_t GetLoopStart() const override { return noLoop_ ? 0 : loopStart_; }
    StrLoaderInfo GetInfo() const override;
    bool IsOpen() const override { return vf_ != nullptr; }
    bool HasLoop() const override { return IsOpen() && !noLoop_; }
    // Why the last Open failed ("" after success).
    const char* LastError() const { return error_; }

    // libvorbisfile's callbacks reach these.
    size_t CallbackRead(void* ptr, size_t size, size_t count);
    int CallbackSeek(int64_t offset, int whence);
    long CallbackTell() const { return static_cast<long>(position_); }

private:
    int Fail(const char* why);

    CZnslStrFile* file_ = nullptr;
    uint64_t dataLength_ = 0;
    uint64_t base_ = 0;
    uint64_t position_ = 0;
    struct VorbisState;
    std::unique_ptr<VorbisState> state_;
    void* vf_ = nullptr;  // OggVorbis_File while open
    bool masked_ = false;
    bool noLoop_ = true;
    WaveFormat format_;
    uint32_t length_ = 0;
    uint32_t loopStart_ = 0;
    double duration_ = 0;
    const char* error_ = "";
};

}  // namespace znsl
