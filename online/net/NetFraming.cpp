#include "online/net/NetFraming.h"

#include "online/net/Znol.h"

namespace znol {

uint16_t ReadBe16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

void WriteBe16(uint8_t* p, uint16_t value) {
    p[0] = static_cast<uint8_t>(value >> 8);
    p[1] = static_cast<uint8_t>(value);
}

uint32_t PrefixSize(uint32_t length) {
    if (length <= 0x7F) return 1;
    if (length <= 0x3FFF) return 2;
    if (length <= kMaxPrefixedLength) return 4;
    return 0;
}

uint32_t WritePrefix(uint32_t length, uint8_t* out) {
    const uint32_t size = PrefixSize(length);
    if (size == 1) {
        out[0] = static_cast<uint8_t>(length);
    } else if (size == 2) {
        WriteBe16(out, static_cast<uint16_t>(length | 0x8000));
    } else if (size == 4) {
        const uint32_t word = length | 0xC0000000u;
        out[0] = static_cast<uint8_t>(word >> 24);
        out[1] = static_cast<uint8_t>(word >> 16);
        out[2] = static_cast<uint8_t>(word >> 8);
        out[3] = static_cast<uint8_t>(word);
    }
    return size;
}

PrefixStatus ReadPrefix(const uint8_t* data, uint32_t available, uint32_t* length, uint32_t* prefixBytes) {
    if (available == 0) return PrefixStatus::Incomplete;
    const uint8_t first = data[0];
    uint32_t size = 0;
    uint32_t mask = 0;
    if ((first & 0x80) == 0) {
        *length = first;
        *prefixBytes = 1;
        return PrefixStatus::Ok;
    }
    if ((first & 0xC0) == 0x80) {
        size = 2;
    } else if ((first & 0xE0) == 0xC0) {
        size = 4;
        mask = 0x1FFFFFFF;
    } else if ((first & 0xF0) == 0xE0) {
        size = 4;
        mask = 0x0FFFFFFF;
    } else {
        return PrefixStatus::Invalid;
    }
    if (available < size) return PrefixStatus::Incomplete;
    if (size == 2) {
        *length = ReadBe16(data) & 0x3FFFu;
    } else {
        const uint32_t word = (uint32_t{data[0]} << 24) | (uint32_t{data[1]} << 16) | (uint32_t{data[2]} << 8) | data[3];
        *length = word & mask;
    }
    *prefixBytes = size;
    return PrefixStatus::Ok;
}

uint32_t BeginDatagram(DatagramCursor& cursor, const uint8_t* data, uint32_t length, bool countPrefix,
                       bool messageMode, uint32_t maxMessage) {
    cursor = DatagramCursor{};
    uint32_t start = 0;
    uint32_t framedEnd = length;
    if (countPrefix) {
        if (length < 2) return ZNOL_ERR_NET_BAD_PREFIX;
        const uint32_t framed = ReadBe16(data);
        if (framed > length - 2) return ZNOL_ERR_NET_BAD_PREFIX;
        start = 2;
        framedEnd = 2 + framed;
        if (length - framedEnd > maxMessage) return ZNOL_ERR_NET_BAD_PREFIX;
    }
    if (messageMode) {
        uint32_t pos = start;
        while (pos < framedEnd) {
            uint32_t len = 0;
            uint32_t prefix = 0;
            if (ReadPrefix(data + pos, framedEnd - pos, &len, &prefix) != PrefixStatus::Ok) return ZNOL_ERR_NET_BAD_PREFIX;
            pos += prefix;
            if (len > framedEnd - pos || len > maxMessage) return ZNOL_ERR_NET_BAD_PREFIX;
            pos += len;
        }
    } else if (framedEnd - start > maxMessage) {
        return ZNOL_ERR_NET_BAD_PREFIX;
    }
    cursor.data = data;
    cursor.length = length;
    cursor.position = start;
    cursor.framedEnd = framedEnd;
    cursor.messageMode = messageMode;
    return ZNOL_OK;
}

bool NextDatagramPiece(DatagramCursor& cursor, DatagramPiece* piece) {
    if (!cursor.data) return false;
    if (cursor.messageMode) {
        while (cursor.position < cursor.framedEnd) {
            uint32_t len = 0;
            uint32_t prefix = 0;
            // Checked by BeginDatagram; checked again so a misuse cannot read outside.
            if (ReadPrefix(cursor.data + cursor.position, cursor.framedEnd - cursor.position, &len, &prefix) !=
                    PrefixStatus::Ok ||
                len > cursor.framedEnd - cursor.position - prefix) {
                cursor.position = cursor.length;
                return false;
            }
            const uint32_t offset = cursor.position + prefix;
            cursor.position = offset + len;
            if (len == 0) continue;  // an empty message is dropped
            *piece = DatagramPiece{offset, len, 1};
            return true;
        }
    } else if (!cursor.singleDone) {
        cursor.singleDone = true;
        const uint32_t len = cursor.framedEnd - cursor.position;
        const uint32_t offset = cursor.position;
        cursor.position = cursor.framedEnd;
        if (len > 0) {
            *piece = DatagramPiece{offset, len, 1};
            return true;
        }
    }
    cursor.position = cursor.framedEnd;
    if (!cursor.tailDone) {
        cursor.tailDone = true;
        if (cursor.framedEnd < cursor.length) {
            *piece = DatagramPiece{cursor.framedEnd, cursor.length - cursor.framedEnd, 4};
            return true;
        }
    }
    return false;
}

StreamStatus NextStreamPiece(StreamSplitter& splitter, const uint8_t* data, uint32_t available, uint32_t maxMessage,
                             uint32_t* consumed, StreamPiece* piece) {
    *consumed = 0;
    if (available == 0) return StreamStatus::NeedMore;
    if (splitter.messageLeft > 0) {
        const uint32_t take = splitter.messageLeft < available ? splitter.messageLeft : available;
        *piece = StreamPiece{0, take, splitter.messageTotal};
        splitter.messageLeft -= take;
        *consumed = take;
        return StreamStatus::Piece;
    }
    uint32_t len = 0;
    uint32_t prefix = 0;
    const PrefixStatus st = ReadPrefix(data, available, &len, &prefix);
    if (st == PrefixStatus::Incomplete) return StreamStatus::NeedMore;
    if (st == PrefixStatus::Invalid || len > maxMessage) return StreamStatus::Malformed;
    if (len == 0) {
        *consumed = prefix;
        return StreamStatus::Skipped;
    }
    const uint32_t rest = available - prefix;
    if (rest == 0) return StreamStatus::NeedMore;  // the prefix is read again with the body
    const uint32_t take = len < rest ? len : rest;
    splitter.messageTotal = len;
    splitter.messageLeft = len - take;
    *consumed = prefix + take;
    *piece = StreamPiece{prefix, take, len};
    return StreamStatus::Piece;
}

}  // namespace znol
