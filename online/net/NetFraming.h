// Message framing of the net layer: the length prefix, the checked splitting of
// a received datagram into messages, and the incremental splitting of stream
// bytes. Pure functions over byte ranges (no sockets, no state of the library),
// so that every length a peer sends is checked in one place.
//
// Length prefix, big-endian:
//   0xxxxxxx                  length 0..127 (1 byte)
//   10xxxxxx xxxxxxxx         length 128..0x3FFF (2 bytes)
//   110xxxxx + 3 bytes        length 0x4000..0x1FFFFFFF (4 bytes)
//   1110xxxx + 3 bytes        28-bit length (read only, never written)
//   1111xxxx                  invalid
#pragma once

#include <cstdint>

namespace znol {

inline constexpr uint32_t kMaxPrefixedLength = 0x1FFFFFFF;

// Bytes of the prefix of a message of `length`; 0 when it is too long.
uint32_t PrefixSize(uint32_t length);
// Writes the prefix (room for 4 bytes); returns its size, 0 when too long.
uint32_t WritePrefix(uint32_t length, uint8_t* out);

enum class PrefixStatus : uint8_t { Ok, Incomplete, Invalid };
// Reads one prefix from `available` bytes.
PrefixStatus ReadPrefix(const uint8_t* data, uint32_t available, uint32_t* length, uint32_t* prefixBytes);

// One message of a received datagram: its bytes at data + offset.
struct DatagramPiece {
    uint32_t offset;
    uint32_t length;
    uint32_t messageClass;  // 1 message, 4 raw tail
};

// Walks the messages of one datagram. `countPrefix`: the datagram starts with a
// u16 count of its framed bytes and may end with a raw tail (P2P datagrams).
// `messageMode`: the framed bytes are length-prefixed messages, else one message.
struct DatagramCursor {
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    uint32_t position = 0;
    uint32_t framedEnd = 0;
    bool messageMode = false;
    bool tailDone = false;
    bool singleDone = false;
};

// Checks the whole datagram before any message is taken: 0 when it is sound,
// else ZNOL_ERR_NET_BAD_PREFIX (a prefix invalid, cut off or announcing more
// than is left or more than `maxMessage`; a framed count beyond the datagram;
// a message without prefixes longer than `maxMessage`). On success the cursor
// is ready for NextDatagramPiece.
uint32_t BeginDatagram(DatagramCursor& cursor, const uint8_t* data, uint32_t length, bool countPrefix,
                       bool messageMode, uint32_t maxMessage);
// The next message (empty messages are skipped); false at the end.
bool NextDatagramPiece(DatagramCursor& cursor, DatagramPiece* piece);

// Splits stream bytes in message mode. A message whose bytes have not all
// arrived comes in several pieces; each piece names the message's total length.
struct StreamSplitter {
    uint32_t messageLeft = 0;   // bytes of the current message still to come
    uint32_t messageTotal = 0;
};

struct StreamPiece {
    uint32_t offset;  // from the start of the bytes handed in
    uint32_t length;
    uint32_t total;   // length of the whole message
};

enum class StreamStatus : uint8_t {
    Piece,      // *piece holds a piece; *consumed bytes are used up
    Skipped,    // *consumed bytes (an empty message's prefix) used up, no piece
    NeedMore,   // nothing usable yet (no bytes, or a prefix cut off)
    Malformed,  // an invalid prefix, or a message longer than `maxMessage`
};

StreamStatus NextStreamPiece(StreamSplitter& splitter, const uint8_t* data, uint32_t available, uint32_t maxMessage,
                             uint32_t* consumed, StreamPiece* piece);

uint16_t ReadBe16(const uint8_t* p);
void WriteBe16(uint8_t* p, uint16_t value);

}  // namespace znol
