// Feeds arbitrary bytes to the net layer's framing: the prefix reader, the
// datagram checker and splitter (all four modes) and the stream splitter with
// the input cut into reads of varying size. Every piece must lie inside the input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "online/net/NetFraming.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint32_t maxMessage = 1u + ((uint32_t{data[0]} << 8) | data[1]);
    data += 2;
    size -= 2;
    const auto length = static_cast<uint32_t>(size);
    uint32_t len = 0;
    uint32_t prefix = 0;
    if (znol::ReadPrefix(data, length, &len, &prefix) == znol::PrefixStatus::Ok && prefix > length) abort();

    for (int mode = 0; mode < 4; ++mode) {
        znol::DatagramCursor cursor;
        if (znol::BeginDatagram(cursor, data, length, mode & 1, mode & 2, maxMessage) != 0) continue;
        znol::DatagramPiece piece{};
        while (znol::NextDatagramPiece(cursor, &piece)) {
            if (piece.offset > length || piece.length > length - piece.offset) abort();
            if (piece.messageClass == 1 && piece.length > maxMessage) abort();
        }
    }

    // Stream: reads of 1 + (byte % 7) bytes; unsplit bytes stay in front.
    znol::StreamSplitter splitter;
    std::vector<uint8_t> pending;
    size_t pos = 0;
    uint32_t left = 0;
    while (pos < size) {
        const size_t take = std::min<size_t>(size - pos, 1 + data[pos] % 7);
        pending.insert(pending.end(), data + pos, data + pos + take);
        pos += take;
        size_t used = 0;
        for (;;) {
            uint32_t consumed = 0;
            znol::StreamPiece piece{};
            const auto st = znol::NextStreamPiece(splitter, pending.data() + used,
                                                  static_cast<uint32_t>(pending.size() - used), maxMessage, &consumed,
                                                  &piece);
            if (st == znol::StreamStatus::Malformed) return 0;
            if (st == znol::StreamStatus::NeedMore) break;
            if (consumed == 0 || consumed > pending.size() - used) abort();
            if (st == znol::StreamStatus::Piece) {
                if (piece.offset + piece.length > consumed || piece.total > maxMessage) abort();
                if (left == 0) left = piece.total;
                if (piece.length > left) abort();
                left -= piece.length;
            }
            used += consumed;
        }
        pending.erase(pending.begin(), pending.begin() + static_cast<long>(used));
    }
    return 0;
}
