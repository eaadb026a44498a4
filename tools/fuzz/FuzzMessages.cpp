// Fuzzes the message file reader, the template expansion of every entry (with objects in
// every slot), and the layout of the expanded texts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

#include "graphics/messages/MessageFileFormat.h"
#include "graphics/messages/MessageRequest.h"
#include "graphics/messages/MessageTemplate.h"
#include "graphics/text/TextLayout.h"

namespace {

// Stands in for a game object of any kind. Kind 2 with code 7 gives "C7" followed by one two-byte
// Shift-JIS character, so the expansion handles mixed widths.
class Named final : public IMessageTagObject {
public:
    explicit Named(int kind) : kind_(kind) {}
    int GetMessageTagKind() const override { return kind_; }
    bool GetMessageTagText(int code, char* out, std::size_t size) const override {
        std::snprintf(out, size, "%c%d\x82\xa0", 'A' + kind_, code);
        // Codes from 10 up are refused although the buffer has been filled, which covers a false
        // return with text already present.
        return code < 10;
    }

private:
    int kind_;
};

class Columns final : public IMessageColumnProvider {
public:
    bool GetColumnText(const IMessageTagObject&, int column, char* out, std::size_t size, int32_t& key) const override {
        std::snprintf(out, size, "col%d", column);
        // Columns 0 to 2 give negative keys, column 3 gives zero and later ones positive keys.
        key = column - 3;
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // Named has no default constructor, so this list must have exactly kMessageTagKinds entries to
    // compile.
    static Named objects[kMessageTagKinds] = {Named(0),  Named(1),  Named(2),  Named(3),  Named(4),  Named(5),  Named(6),
                                              Named(7),  Named(8),  Named(9),  Named(10), Named(11), Named(12), Named(13),
                                              Named(14), Named(15), Named(16), Named(17), Named(18), Named(19), Named(20),
                                              Named(21), Named(22), Named(23), Named(24), Named(25)};
    static Columns columns;
    // The static initializer registers the provider once per process, not once per input. Only
    // even kinds get one here, so odd kinds take the path without it. The provider is static too,
    // so it outlives the registration.
    static bool registered = [] {
        for (int k = 0; k < kMessageTagKinds; k += 2) RegisterMessageColumnProvider(k, &columns);
        return true;
    }();
    (void)registered;

    MessageRequest request(1);
    for (int slot = 0; slot < kMessageTagSlots; ++slot) {
        for (int k = 0; k < kMessageTagKinds; ++k) request.SetTagObject(&objects[k], slot);
        // The text ends in a lone Shift-JIS lead byte, so the expansion meets a character cut in
        // half.
        request.SetTagText(slot, "t\x82");
        // The numbers start at -2, which covers negative values and, with three or more slots,
        // zero.
        request.SetNumber(slot, slot - 2);
    }
    std::span<const uint8_t> bytes(data, size);
    MessageFileIndex index;
    std::string_view whole(reinterpret_cast<const char*>(data), size);
    if (ParseMessageFile(bytes, -1, index) == FormatError::None) {
        for (uint32_t i = 0; i < index.Count(); ++i) {
            // Needs one more offset than there are entries, and substr throws if an offset lies
            // past the end, so a bad index that was accepted shows up here.
            const std::string_view text = whole.substr(index.offsets[i], index.offsets[i + 1] - index.offsets[i]);
            char out[512];
            ExpandMessageTemplate(text, request, out, sizeof out);
            CountTextCells(out);
            TextLineSpan lines[16];
            WrapTextLines(lines, out, 20, 16);
        }
    } else {
        // Not a message file: use the bytes as one template.
        char out[512];
        // Arbitrary bytes reach the expansion this way without a valid file around them. The width
        // of 7, against 20 above, forces wrapping on shorter texts.
        ExpandMessageTemplate(whole, request, out, sizeof out);
        CountTextCells(out);
        TextLineSpan lines[16];
        WrapTextLines(lines, out, 7, 16);
    }
    return 0;
}
