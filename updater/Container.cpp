#include "updater/Container.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/FileOps.h"

namespace updater {

namespace {
uint32_t Le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
}  // namespace

bool ReadContainerHeader(std::span<const uint8_t> bytes, ContainerHeader& header) {
    if (bytes.size() < kContainerHeaderSize || Le32(bytes.data()) != kContainerMagic) return false;
    header.unpackedSize = Le32(bytes.data() + 4);
    header.packedSize = Le32(bytes.data() + 8);
    return true;
}

int InflateContainerStream(uint64_t packedSize, uint64_t unpackedSize, const StreamRead& read,
                           const StreamWrite& write, ZqrdProgress progress, void* user, int& ioError) {
    ioError = 0;
    if (packedSize == 0) {
        if (progress) progress(user);
        return unpackedSize == 0 ? Z_OK : Z_DATA_ERROR;
    }
    z_stream zs{};
    int rc = inflateInit(&zs);
    if (rc != Z_OK) return rc < 0 ? rc : Z_STREAM_ERROR;
    // Steps of kInflateStep when someone shows progress, larger ones otherwise.
    const std::size_t step = progress ? kInflateStep : kInflateStep * 32;
    std::vector<uint8_t> inBuf(step), outBuf(progress ? step : step * 4);
    uint8_t* in = inBuf.data();
    uint8_t* out = outBuf.data();
    uint64_t consumed = 0, produced = 0;
    int result = Z_OK;
    bool ended = false;
    bool outputFull = false;  // the last step filled its output: more may be pending
    while (!ended) {
        if (zs.avail_in == 0 && !outputFull) {
            if (consumed == packedSize) {
                result = Z_DATA_ERROR;  // the stream ends early or needs more than its packed size
                break;
            }
            std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(step, packedSize - consumed));
            if (int e = read(in, n)) {
                ioError = e;
                result = 1;
                break;
            }
            consumed += n;
            zs.next_in = in;
            zs.avail_in = static_cast<uInt>(n);
        }
        zs.next_out = out;
        zs.avail_out = static_cast<uInt>(outBuf.size());
        rc = inflate(&zs, Z_NO_FLUSH);
        std::size_t made = outBuf.size() - zs.avail_out;
        outputFull = zs.avail_out == 0;
        if (made > 0) {
            if (produced + made > unpackedSize) {
                result = Z_DATA_ERROR;  // longer than declared
                break;
            }
            if (int e = write(out, made)) {
                ioError = e;
                result = 1;
                break;
            }
            produced += made;
        }
        if (rc == Z_STREAM_END) {
            ended = true;
        } else if (rc == Z_NEED_DICT) {
            result = Z_DATA_ERROR;
            break;
        } else if (rc < 0 && rc != Z_BUF_ERROR) {
            result = rc;
            break;
        }
        if (progress) progress(user);
    }
    if (result == Z_OK && (zs.avail_in != 0 || consumed != packedSize || produced != unpackedSize))
        result = Z_DATA_ERROR;  // trailing bytes, or ended early
    int endRc = inflateEnd(&zs);
    if (result == Z_OK && endRc < 0) result = endRc;
    if (progress) progress(user);
    return result;
}

int ZqrdMemoryDecode(const uint8_t* container, std::size_t length, uint8_t** outBuffer, std::size_t* outSize,
                     ZqrdProgress progress, void* user, std::size_t limit) {
    if (container == nullptr || outBuffer == nullptr || outSize == nullptr || length == 0) return kZqrdBadArgument;
    ContainerHeader h;
    if (length < kContainerHeaderSize) return kZqrdBadArgument;
    if (!ReadContainerHeader({container, length}, h)) return kZqrdBadMagic;
    if (static_cast<uint64_t>(h.packedSize) + kContainerHeaderSize != length) return kZqrdBadArgument;
    if (h.unpackedSize > limit) return kZqrdNoMemory;
    auto* block = static_cast<uint8_t*>(std::malloc(h.unpackedSize == 0 ? 1 : h.unpackedSize));
    if (block == nullptr) return kZqrdNoMemory;
    const uint8_t* src = container + kContainerHeaderSize;
    std::size_t pos = 0, filled = 0;
    int ioError = 0;
    int rc = InflateContainerStream(
        h.packedSize, h.unpackedSize,
        [&](uint8_t* buf, std::size_t n) {
            std::memcpy(buf, src + pos, n);
            pos += n;
            return 0;
        },
        [&](const uint8_t* data, std::size_t n) {
            std::memcpy(block + filled, data, n);
            filled += n;
            return 0;
        },
        progress, user, ioError);
    if (rc != 0) {
        std::free(block);
        return rc;
    }
    *outBuffer = block;
    *outSize = h.unpackedSize;
    return kZqrdOk;
}

namespace {
// Reads a whole file; 0, kZqrdInputFailed or kZqrdNoMemory.
int ReadWholeFile(const char* name, std::vector<uint8_t>& bytes) {
    platform::FileOps& files = platform::SystemFileOps();
    int fd = -1;
    if (files.OpenRead(name, fd) != 0) return kZqrdInputFailed;
    uint64_t size = 0;
    int rc = files.Size(fd, size);
    if (rc == 0 && size > (std::size_t{1} << 32)) rc = -1;
    if (rc == 0) {
        try {
            bytes.resize(static_cast<std::size_t>(size));
        } catch (...) {
            files.Close(fd);
            return kZqrdNoMemory;
        }
        std::size_t got = 0;
        rc = files.Read(fd, bytes.data(), bytes.size(), got);
        if (rc == 0 && got != bytes.size()) rc = -1;
    }
    files.Close(fd);
    return rc == 0 ? 0 : kZqrdInputFailed;
}
}  // namespace

int ZqrdDecode(const char* fileName, uint8_t** outBuffer, std::size_t* outSize, ZqrdProgress progress, void* user) {
    if (fileName == nullptr || outBuffer == nullptr || outSize == nullptr) return kZqrdBadArgument;
    std::vector<uint8_t> bytes;
    if (int rc = ReadWholeFile(fileName, bytes)) return rc;
    return ZqrdMemoryDecode(bytes.data(), bytes.size(), outBuffer, outSize, progress, user);
}

int ZqrdFree(void* block) {
    std::free(block);
    return 0;
}

int ZqrdFileDecode(const char* inputName, const char* outputName, ZqrdProgress progress, void* user) {
    if (inputName == nullptr || outputName == nullptr || *inputName == '\0' || *outputName == '\0')
        return kZqrdBadArgument;
    std::vector<uint8_t> bytes;
    if (int rc = ReadWholeFile(inputName, bytes)) return rc;
    uint8_t* block = nullptr;
    std::size_t size = 0;
    if (int rc = ZqrdMemoryDecode(bytes.data(), bytes.size(), &block, &size, progress, user)) return rc;
    platform::FileOps& files = platform::SystemFileOps();
    std::string temp;
    int fd = -1;
    for (int i = 0; i < 100 && fd < 0; ++i) {
        temp = std::string(outputName) + ".part" + std::to_string(i);
        if (files.CreateExclusive(temp, 0644, fd) != 0) fd = -1;
    }
    int rc = fd < 0 ? kZqrdOutputFailed : 0;
    for (std::size_t done = 0; rc == 0 && done < size; done += 4096)
        if (files.Write(fd, block + done, std::min<std::size_t>(4096, size - done)) != 0) rc = kZqrdOutputFailed;
    if (rc == 0 && files.Sync(fd) != 0) rc = kZqrdOutputFailed;
    if (fd >= 0 && files.Close(fd) != 0 && rc == 0) rc = kZqrdOutputFailed;
    if (rc == 0 && files.Rename(temp, outputName) != 0) rc = kZqrdOutputFailed;
    if (rc != 0 && fd >= 0) files.Unlink(temp);
    ZqrdFree(block);
    return rc;
}

}  // namespace updater
