// Length prefixes, datagram splitting and stream splitting.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "online/net/NetFraming.h"
#include "online/net/Znol.h"

using namespace znol;

namespace {

// Builds one framed message: room for the longest prefix, cut down to the bytes WritePrefix
// reports, then the body. Prefixed(3, 0xA1) gives 4 bytes, Prefixed(200, 0xB2) gives 202 because
// 200 no longer fits the one-byte form.
std::vector<uint8_t> Prefixed(uint32_t length, uint8_t fill) {
    std::vector<uint8_t> out(4);
    out.resize(WritePrefix(length, out.data()));
    out.insert(out.end(), length, fill);
    return out;
}

struct Piece {
    uint32_t length;
    uint32_t messageClass;
    uint8_t first;
};

// Walks a datagram the way a receiver does: BeginDatagram judges it as a whole, then the cursor
// hands out the pieces. After an error the loop does not run, so a refused datagram yields an
// empty list.
std::vector<Piece> Split(const std::vector<uint8_t>& d, bool counted, bool messageMode, uint32_t max,
                         uint32_t* error) {
    DatagramCursor c;
    std::vector<Piece> out;
    *error = BeginDatagram(c, d.data(), static_cast<uint32_t>(d.size()), counted, messageMode, max);
    DatagramPiece p{};
    while (*error == 0 && NextDatagramPiece(c, &p)) {
        EXPECT_LE(p.offset + p.length, d.size());
        // Copies the first byte of the piece, so this relies on the cursor leaving out empty
        // pieces; a zero-length one at the very end would point past the data.
        out.push_back(Piece{p.length, p.messageClass, d[p.offset]});
    }
    return out;
}

}  // namespace

TEST(PrefixTest, SizesOfTheThreeForms) {
    // The lengths sit on both sides of each limit: 7 bits fit one byte, 14 bits two, 29 bits four.
    // Size 0 means that no form can hold the length.
    const struct {
        uint32_t length;
        uint32_t size;
    } cases[] = {{0, 1}, {127, 1}, {128, 2}, {0x3FFF, 2}, {0x4000, 4}, {0x1FFFFFFF, 4}, {0x20000000, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(PrefixSize(c.length), c.size);
        uint8_t buf[4] = {};
        EXPECT_EQ(WritePrefix(c.length, buf), c.size);
        // A refused length has no prefix to read back.
        if (c.size == 0) continue;
        uint32_t length = 0;
        uint32_t bytes = 0;
        ASSERT_EQ(ReadPrefix(buf, c.size, &length, &bytes), PrefixStatus::Ok);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(bytes, c.size);
        // Cut at every byte: incomplete, never read beyond what is there.
        for (uint32_t n = 0; n < c.size; ++n) EXPECT_EQ(ReadPrefix(buf, n, &length, &bytes), PrefixStatus::Incomplete);
    }
    // The top bits 10 mark the two-byte form and the low six bits of the first byte are the high
    // part of the length: 0x01 << 8 | 0x02 = 0x102.
    uint8_t two[2] = {0x80 | 0x01, 0x02};
    uint32_t length = 0;
    uint32_t bytes = 0;
    ASSERT_EQ(ReadPrefix(two, 2, &length, &bytes), PrefixStatus::Ok);
    EXPECT_EQ(length, 0x102u);
}

TEST(PrefixTest, TheFourBitFormIsReadAndF0IsInvalid) {
    // The first byte 0xEF carries the marker 1110 and four length bits; with the 24 bits that
    // follow, this gives 0x0FFFFFFF.
    const uint8_t e[4] = {0xEF, 0xFF, 0xFF, 0xFF};
    uint32_t length = 0;
    uint32_t bytes = 0;
    ASSERT_EQ(ReadPrefix(e, 4, &length, &bytes), PrefixStatus::Ok);
    EXPECT_EQ(length, 0x0FFFFFFFu);
    // All four bytes are present, so the refusal comes from the first byte and not from missing
    // data.
    const uint8_t f[4] = {0xF0, 0, 0, 1};
    EXPECT_EQ(ReadPrefix(f, 4, &length, &bytes), PrefixStatus::Invalid);
}

TEST(DatagramSplitTest, MessagesRawTailsAndRefusals) {
    const uint32_t max = 300;
    auto join = [](std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // Puts a big-endian 16-bit count before the body. The count is passed separately, so that a
    // case can announce more framed bytes than the body holds.
    auto counted = [](uint16_t framed, std::vector<uint8_t> body) {
        std::vector<uint8_t> out{static_cast<uint8_t>(framed >> 8), static_cast<uint8_t>(framed)};
        out.insert(out.end(), body.begin(), body.end());
        return out;
    };
    // Encoded, a takes 4 bytes and b takes 202, which makes ab 206 bytes long.
    const auto a = Prefixed(3, 0xA1);
    const auto b = Prefixed(200, 0xB2);
    const auto empty = Prefixed(0, 0);
    const std::vector<uint8_t> tail(5, 0x7E);
    const auto ab = join({a, b});
    // A case with an error expects no pieces at all, even if a good message stands before the bad
    // bytes: a followed by a lone 0x81 must not yield the 3. In the last case the count 4 covers
    // the first four bytes, and the two left over become a raw tail, written as 1002.
    const struct Case {
        const char* name;
        std::vector<uint8_t> data;
        bool counted;
        bool messageMode;
        uint32_t error;
        std::vector<uint32_t> lengths;  // class 4 pieces are given as 1000 + length
    } cases[] = {
        {"two messages", ab, false, true, 0, {3, 200}},
        {"empty message dropped", join({a, empty, b}), false, true, 0, {3, 200}},
        {"only an empty message", empty, false, true, 0, {}},
        {"message at the limit", Prefixed(max, 1), false, true, 0, {max}},
        {"message one byte too long", Prefixed(max + 1, 1), false, true, ZNOL_ERR_NET_BAD_PREFIX, {}},
        {"announces more than left", std::vector<uint8_t>(a.begin(), a.end() - 1), false, true,
         ZNOL_ERR_NET_BAD_PREFIX, {}},
        {"two-byte prefix cut off", join({a, {0x81}}), false, true, ZNOL_ERR_NET_BAD_PREFIX, {}},
        {"invalid prefix", join({a, {0xF0, 1}}), false, true, ZNOL_ERR_NET_BAD_PREFIX, {}},
        {"huge prefix", {0xDF, 0xFF, 0xFF, 0xFF, 1, 2}, false, true, ZNOL_ERR_NET_BAD_PREFIX, {}},
        {"without message mode: one message", std::vector<uint8_t>(40, 3), false, false, 0, {40}},
        {"without message mode: too long", std::vector<uint8_t>(max + 1, 3), false, false, ZNOL_ERR_NET_BAD_PREFIX, {}},
        {"counted: framed messages", counted(static_cast<uint16_t>(ab.size()), ab), true, true, 0, {3, 200}},
        {"counted: framed and raw tail", counted(static_cast<uint16_t>(a.size()), join({a, tail})), true, true, 0,
         {3, 1005}},
        {"counted: raw tail only", counted(0, tail), true, true, 0, {1005}},
        {"counted: count beyond the datagram", counted(static_cast<uint16_t>(a.size() + 1), a), true, true,
         ZNOL_ERR_NET_BAD_PREFIX, {}},
        {"counted: one byte", {0}, true, true, ZNOL_ERR_NET_BAD_PREFIX, {}},
        {"counted without message mode", counted(4, {1, 2, 3, 4, 9, 9}), true, false, 0, {4, 1002}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t error = 0;
        const auto pieces = Split(c.data, c.counted, c.messageMode, max, &error);
        EXPECT_EQ(error, c.error);
        std::vector<uint32_t> lengths;
        // Folds class and length into one number. Plain lengths in this table stay at or below
        // 300, so a value above 1000 can only be a raw tail: 1005 is a tail of 5 bytes.
        for (const Piece& p : pieces) lengths.push_back(p.messageClass == 4 ? 1000 + p.length : p.length);
        EXPECT_EQ(lengths, c.lengths);
    }
}

// A stream of messages cut at every byte boundary arrives whole, in order.
TEST(StreamSplitTest, EveryCutGivesTheSameMessages) {
    std::vector<uint8_t> stream;
    // Mixes one-byte and two-byte prefixes with an empty message in the middle. Encoded, the
    // messages take 2 + 128 + 130 + 1 + 302 + 3 = 566 bytes.
    const std::vector<uint32_t> lengths = {1, 127, 128, 0, 300, 2};
    for (size_t i = 0; i < lengths.size(); ++i) {
        // The body is filled with the index plus one, so a message can be told from its neighbours
        // by its first byte.
        const auto m = Prefixed(lengths[i], static_cast<uint8_t>(i + 1));
        stream.insert(stream.end(), m.begin(), m.end());
    }
    // Both ends are included: with cut 0 the first read is empty, with cut equal to the stream
    // size the second one is.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        // The splitter carries its state from one call to the next, so each cut needs a new one,
        // while both reads of a cut must share it.
        StreamSplitter splitter;
        std::vector<std::vector<uint8_t>> messages;
        std::vector<uint8_t> current;
        uint32_t currentTotal = 0;
        // Bytes arrive in two reads: [0, cut) and [cut, end); unsplit bytes stay.
        std::vector<uint8_t> pending;
        for (int part = 0; part < 2; ++part) {
            const size_t from = part == 0 ? 0 : cut;
            const size_t to = part == 0 ? cut : stream.size();
            pending.insert(pending.end(), stream.begin() + from, stream.begin() + to);
            size_t pos = 0;
            // Bounds the loop, so a splitter that makes no progress leads to a failed check below
            // instead of a hang.
            for (int guard = 0; guard < 100; ++guard) {
                uint32_t consumed = 0;
                StreamPiece piece{};
                const StreamStatus st = NextStreamPiece(splitter, pending.data() + pos,
                                                        static_cast<uint32_t>(pending.size() - pos), 1000, &consumed,
                                                        &piece);
                ASSERT_NE(st, StreamStatus::Malformed);
                // Leaves before pos moves, so the bytes that could not be used yet stay in pending
                // and are offered again together with the second read.
                if (st == StreamStatus::NeedMore) break;
                if (st == StreamStatus::Piece) {
                    // A long message may come in several pieces. The first one sets the total, and
                    // the later ones must repeat it.
                    if (current.empty()) currentTotal = piece.total;
                    EXPECT_EQ(piece.total, currentTotal);
                    current.insert(current.end(), pending.begin() + pos + piece.offset,
                                   pending.begin() + pos + piece.offset + piece.length);
                    // The message is complete once the collected bytes reach the total; clearing
                    // current makes the next piece start a new message.
                    if (current.size() == currentTotal) {
                        messages.push_back(current);
                        current.clear();
                    }
                }
                // Moves on only after the copy, because piece.offset counts from the pointer that
                // was passed in. This also steps over bytes that gave no piece.
                pos += consumed;
            }
            pending.erase(pending.begin(), pending.begin() + pos);
        }
        EXPECT_TRUE(pending.empty());
        ASSERT_EQ(messages.size(), 5u);  // the empty message is dropped
        // Here k counts delivered messages while i counts sent ones, and they part at the empty
        // message: the 300 bytes at i = 4 arrive as messages[3], filled with 5.
        size_t k = 0;
        for (size_t i = 0; i < lengths.size(); ++i) {
            if (lengths[i] == 0) continue;
            EXPECT_EQ(messages[k].size(), lengths[i]);
            EXPECT_EQ(messages[k].front(), i + 1);
            ++k;
        }
    }
}

TEST(StreamSplitTest, TooLongAndInvalidPrefixesAreMalformed) {
    StreamSplitter s;
    uint32_t consumed = 0;
    StreamPiece piece{};
    // A message of exactly the limit, 100, is accepted.
    const auto atLimit = Prefixed(100, 1);
    EXPECT_EQ(NextStreamPiece(s, atLimit.data(), static_cast<uint32_t>(atLimit.size()), 100, &consumed, &piece),
              StreamStatus::Piece);
    StreamSplitter t;
    const auto over = Prefixed(101, 1);
    // Only the one-byte prefix and one body byte are passed, so the refusal rests on the announced
    // length and does not wait for the body.
    EXPECT_EQ(NextStreamPiece(t, over.data(), 2, 100, &consumed, &piece), StreamStatus::Malformed);
    const uint8_t huge[4] = {0xDF, 0xFF, 0xFF, 0xFF};
    // The same splitter is used again after a refusal, and the following prefixes are still judged
    // by their own bytes.
    EXPECT_EQ(NextStreamPiece(t, huge, 4, 100, &consumed, &piece), StreamStatus::Malformed);
    const uint8_t bad[1] = {0xF3};
    EXPECT_EQ(NextStreamPiece(t, bad, 1, 100, &consumed, &piece), StreamStatus::Malformed);
    // With three of the four prefix bytes the length is not known yet, so the splitter asks for
    // more even though the full prefix would be refused.
    EXPECT_EQ(NextStreamPiece(t, huge, 3, 100, &consumed, &piece), StreamStatus::NeedMore);
}
