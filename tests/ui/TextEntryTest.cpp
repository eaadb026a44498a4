// The text field: editing by keys and typed text, the character units, modes, the
// masked field, compositions, the focus chain, and the platform's text input.
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "WidgetHarness.h"
#include "graphics/Surface.h"
#include "graphics/text/BitmapFont.h"
#include "graphics/text/TextArea.h"
#include "tools/resources/ResourceWriters.h"
#include "ui/widgets/controls/TextEntry.h"

namespace {

using platform::EventType;
namespace vk = platform::vk;

// Byte boundaries of the character units of a Shift-JIS text: a lead byte with the
// byte after it, a half-width kana with its voicing mark, else one byte.
std::vector<int> UnitStarts(const char* s, int n) {
    // Walks from the first byte, because a trail byte can have the same value as a letter or a
    // lead byte and cannot be told apart on its own. For "a", 0xB6 0xDE, 0x82 0xA0 the result is
    // 0, 1, 3, 5.
    std::vector<int> starts;
    for (int i = 0; i < n;) {
        starts.push_back(i);
        const auto b = static_cast<uint8_t>(s[i]);
        // Zero past the end keeps the read inside the n bytes, and a lead byte in last place then
        // counts as a single byte.
        const auto next = i + 1 < n ? static_cast<uint8_t>(s[i + 1]) : 0;
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        const bool voiced = ((b >= 0xB6 && b <= 0xC4) || (b >= 0xCA && b <= 0xCE)) && next == 0xDE;
        // The semi-voiced mark 0xDF joins only the kana 0xCA to 0xCE, whereas 0xDE also joins 0xB6
        // to 0xC4.
        const bool semi = b >= 0xCA && b <= 0xCE && next == 0xDF;
        i += i + 1 < n && (lead || voiced || semi) ? 2 : 1;
    }
    // The end of the text is a valid caret place too, so an empty text gives just 0.
    starts.push_back(n);
    return starts;
}

// Records the presses that reach it.
class PressTarget : public CView {
public:
    using CView::CView;
    int presses = 0;
    void OnLButtonDown(VxPoint) override { ++presses; }
};

// Records the keys its children send up.
class KeyRoot : public CView {
public:
    using CView::CView;
    std::vector<int32_t> keys;
    void OnEvent(const ViewNotification& n) override {
        if (n.Is(ViewNotify::Key)) keys.push_back(n.id);
    }
};

// Sets up three text fields under a root view that records keys, the text input manager and a
// small font with known glyphs, so that tests can check single pixels. Input goes through the
// window as platform events followed by a frame step, and results are read from the caller's
// buffer, which the field edits in place.
class TextEntryTest : public WidgetHarness {
protected:
    TextEntryTest() : root({0, 0, kW, kH}, 0, nullptr, nullptr) {
        display_.SetTopView(&root);
        InstallTextInputManager();
        // Size 0 glyphs: 'a' 'b' 'c' solid, '*' its left half only.
        restools::FontSizeSource size;
        size.cellWidth = 10;
        size.cellHeight = 20;
        size.bitsPerPixel = 1;
        // 200 bytes are one per pixel of the 10 x 20 cell, with 255 for ink.
        for (uint16_t c : {'a', 'b', 'c'}) size.glyphs[c] = std::vector<uint8_t>(200, 255);
        std::vector<uint8_t> star(200, 0);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 5; ++x) star[static_cast<size_t>(y * 10 + x)] = 255;
        size.glyphs['*'] = star;
        EXPECT_TRUE(LoadBitmapFontFromBytes(restools::BuildBitmapFont(std::span<const restools::FontSizeSource>(&size, 1))));
    }
    ~TextEntryTest() override {
        // Ends the active edit while the fields and the manager still exist. The fields are
        // released next, and only then do the manager and the font go.
        GetImeManager().EndEdit();
        for (auto& e : entries) e.Release();
        RemoveTextInputManager();
        UnloadBitmapFont();
    }

    // A field over buf (capacity + 1 bytes) at row `row`.
    CIMEInput& Make(int i, std::vector<char>& buf, int32_t capacity, int32_t mode = kEntryModeKana,
                    bool multiLine = false, bool doubleByte = false, int32_t width = 300, int32_t height = 40) {
        // Fields stand 80 pixels apart, so at the default height of 40 they do not overlap. The id
        // is 10 + i.
        EXPECT_TRUE(entries[static_cast<size_t>(i)].Create(nullptr, 10 + i, 100, &root, {100, 40 + i * 80, width, height},
                                                           mode, buf, capacity, multiLine, doubleByte));
        return entries[static_cast<size_t>(i)];
    }
    static std::vector<char> Buffer(int32_t capacity, const char* text = "") {
        // The extra byte is always left as the terminator, even when the text fills the capacity.
        // The copy cuts by bytes and knows nothing of double-byte characters.
        std::vector<char> b(static_cast<size_t>(capacity) + 1, '\0');
        std::memcpy(b.data(), text, std::min(std::strlen(text), static_cast<size_t>(capacity)));
        return b;
    }
    void Type(const char* utf8) {
        platform::Event e;
        e.type = EventType::Char;
        // The whole string travels in one Char event, and snprintf cuts it to the event's text
        // array.
        std::snprintf(e.text, sizeof e.text, "%s", utf8);
        window_.InjectEvent(e);
        Step();
    }
    void Compose(const char* utf8) {
        platform::Event e;
        e.type = EventType::TextEditing;
        std::snprintf(e.text, sizeof e.text, "%s", utf8);
        window_.InjectEvent(e);
        Step();
    }
    void Key(uint32_t key, uint32_t modifiers = 0) {
        platform::Event e = KeyEvent(EventType::KeyDown, key);
        e.modifiers = modifiers;
        window_.InjectEvent(e);
        // The same event is reused for the release, so the modifiers apply to both, and one step
        // delivers the pair.
        e.type = EventType::KeyUp;
        window_.InjectEvent(e);
        Step();
    }
    // Whether any pixel of a rectangle of a surface is not fully transparent.
    static bool Inked(const CVexorSurface& s, const VxRect& r) {
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                if (*s.PixelAt(x, y) >> 24) return true;
        return false;
    }

    KeyRoot root;
    // Declared after root, so the fields are destroyed before the view they were created under.
    std::array<CIMEInput, 3> entries;
};

TEST_F(TextEntryTest, CreateChecksTheBufferAndCutsLongTextsByWholeCharacters) {
    std::vector<char> small(10, '\0');
    CIMEInput& e = entries[0];
    // Capacity 10 needs 11 bytes and the buffer has 10.
    EXPECT_FALSE(e.Create(nullptr, 1, 100, &root, {0, 0, 200, 40}, 0, small, 10, false, false))
        << "the buffer must hold the capacity and a terminator";
    EXPECT_FALSE(e.Create(nullptr, 1, 100, &root, {0, 0, 200, 40}, 0, small, 0, false, false));
    // A limit of 5 (double-byte text, capacity 10) over "あいう": cut after "あい".
    auto buf = Buffer(10, "\x82\xA0\x82\xA2\x82\xA4");
    CIMEInput& f = Make(1, buf, 10, kEntryModeKana, false, true);
    // Half the capacity, because the field is for double-byte text. The text has 6 bytes, and
    // cutting at 5 would split the third character, so 4 remain.
    EXPECT_EQ(f.Limit(), 5);
    EXPECT_EQ(f.UsedLength(), 4);
    EXPECT_EQ(f.Caret(), 4);
    EXPECT_STREQ(buf.data(), "\x82\xA0\x82\xA2");
    EXPECT_EQ(buf[4], '\0');
    EXPECT_EQ(buf[5], '\0') << "the cut bytes are cleared";
}

TEST_F(TextEntryTest, TheEdgeCases) {
    // Limit 10 (double-byte text, capacity 20), 10 used: a letter does nothing, a
    // voicing mark still joins the kana before the caret.
    auto wide = Buffer(20, "abcdefghi\xB6");
    CIMEInput& h = Make(0, wide, 20, kEntryModeKana, false, true);
    ASSERT_EQ(h.Limit(), 10);
    h.Activate();
    Type("z");
    EXPECT_STREQ(wide.data(), "abcdefghi\xB6");
    Type("\xEF\xBE\x9E");  // U+FF9E HALFWIDTH KATAKANA VOICED SOUND MARK (0xDE)
    EXPECT_STREQ(wide.data(), "abcdefghi\xB6\xDE") << "the mark joins the kana before the caret";
    // The mark takes the text to 11 bytes, one past the limit of 10. There is room for it because
    // the buffer itself holds 20.
    EXPECT_EQ(h.Caret(), 11);
    Type("\xEF\xBE\x9E");
    EXPECT_STREQ(wide.data(), "abcdefghi\xB6\xDE") << "a second mark joins nothing";

    // Backspace after a double-byte character removes both bytes; Left at 0 stays.
    auto kana = Buffer(20, "a\x82\xA0");
    CIMEInput& k = Make(1, kana, 20);
    k.Activate();
    // The caret starts at the end of the given text, so Backspace meets the double-byte character
    // first.
    Key(vk::Back);
    EXPECT_STREQ(kana.data(), "a");
    EXPECT_EQ(k.Caret(), 1);
    Key(vk::Home);
    Key(vk::Left);
    EXPECT_EQ(k.Caret(), 0);

    // Tab with no next field keeps the focus where it is.
    Key(vk::Tab);
    EXPECT_TRUE(k.IsActive());
    EXPECT_EQ(display_.PressedView(), &k);
}

TEST_F(TextEntryTest, RightAndEndStopAtTheEndOfTheText) {
    auto buf = Buffer(30, "ab\x82\xA0");
    CIMEInput& e = Make(0, buf, 30);
    e.Activate();
    Key(vk::Home);
    // Six presses over three units: two letters and one double-byte character.
    for (int i = 0; i < 6; ++i) Key(vk::Right);
    EXPECT_EQ(e.Caret(), 4) << "never past the terminator";
    Key(vk::Left);
    EXPECT_EQ(e.Caret(), 2) << "back over the double-byte character whole";
    Key(vk::End);
    EXPECT_EQ(e.Caret(), 4);
    Key(vk::Delete);
    EXPECT_STREQ(buf.data(), "ab\x82\xA0") << "Delete at the end removes nothing";
}

TEST_F(TextEntryTest, TheCaretNeverStandsInsideAUnit) {
    auto buf = Buffer(24);
    CIMEInput& e = Make(0, buf, 24, kEntryModeKana, true, false, 160, 120);
    // The text area must span several lines, or Up and Down would have nothing to do in the random
    // run below.
    ASSERT_GT(e.LineCount(), 1);
    e.Activate();
    // A fixed seed gives the same sequence on each run, so a failing step number can be
    // reproduced.
    std::mt19937 rng(4621);
    const std::array<uint32_t, 8> keys{vk::Left, vk::Right, vk::Home, vk::End, vk::Back, vk::Delete, vk::Up, vk::Down};
    // Letters, kana with and without a semi-voiced form, both marks, two double-byte codes and a
    // bare lead byte: the mix that creates, joins and splits units.
    const std::array<uint32_t, 8> chars{'a', 0xB6, 0xCA, 0xDE, 0xDF, 0x82A0, 0x8341, 0x81};
    for (int step = 0; step < 3000; ++step) {
        if (rng() % 2) {
            e.OnKeyDown(static_cast<int32_t>(keys[rng() % keys.size()]), 0);
        } else {
            const uint32_t c = chars[rng() % chars.size()];
            e.OnChar(c);
            // The trail byte falls in 0x40 to 0x7E, among the ASCII letters, where a caret that
            // steps by single bytes would go wrong.
            if (c == 0x81) e.OnChar(0x40 + rng() % 0x3F);  // a lead byte, then its trail byte
        }
        const int used = e.UsedLength();
        ASSERT_LE(used, 24);
        // Equal lengths mean that the terminator directly follows the text and no zero byte got
        // inside it.
        ASSERT_EQ(static_cast<int>(std::strlen(buf.data())), used) << "step " << step;
        const std::vector<int> starts = UnitStarts(buf.data(), used);
        ASSERT_NE(std::find(starts.begin(), starts.end(), e.Caret()), starts.end())
            << "step " << step << ": caret " << e.Caret() << " inside a unit";
        // Scrolling must keep to unit boundaries as well, or the first character drawn would be
        // half of one.
        ASSERT_NE(std::find(starts.begin(), starts.end(), e.FirstShown()), starts.end()) << "step " << step;
    }
}

TEST_F(TextEntryTest, TypedTextKeepsKanaAndKanjiAndDropsWhatShiftJisCannotHold) {
    auto buf = Buffer(40);
    CIMEInput& e = Make(0, buf, 40);
    e.Activate();
    Type("\xE3\x81\x8B\xE6\xBC\xA2");  // "か漢"
    Type("\xF0\x9F\x98\x80");          // an emoji
    Type("A");
    EXPECT_STREQ(buf.data(), "\x82\xA9\x8A\xBF" "A");
    // Two double-byte characters and one letter; the emoji adds no byte.
    EXPECT_EQ(e.Caret(), 5);
}

TEST_F(TextEntryTest, HalfWidthKanaModeConvertsReadings) {
    auto buf = Buffer(40);
    CIMEInput& e = Make(0, buf, 40, kEntryModeHalfKana);
    e.Activate();
    Type("\xE3\x81\x8C\xE3\x81\xB1\xE3\x82\xA2\xE3\x83\xBC");  // "がぱアー"
    Type("x");
    // A voiced or semi-voiced kana becomes two bytes, kana and mark: 2 + 2 + 1 + 1 and the letter
    // make 7.
    EXPECT_STREQ(buf.data(), "\xB6\xDE\xCA\xDF\xB1\xB0x");
    EXPECT_EQ(e.Caret(), 7);
    Key(vk::Home);
    Key(vk::Right);
    EXPECT_EQ(e.Caret(), 2) << "a kana with its mark is one unit";
}

TEST_F(TextEntryTest, DirectModeTakesPrintableAsciiOnly) {
    auto buf = Buffer(40);
    CIMEInput& e = Make(0, buf, 40, kEntryModeDirect);
    e.Activate();
    Type("a\xE3\x81\x8B" "b");
    Compose("\xE3\x81\x8B");
    // The kana is dropped from the middle of the event's text, and the letters on both sides are
    // kept.
    EXPECT_STREQ(buf.data(), "ab");
    EXPECT_STREQ(e.Composition(), "") << "compositions are ignored";
}

TEST_F(TextEntryTest, ACompositionIsDrawnAtTheCaretThenCleared) {
    auto buf = Buffer(40, "a");
    CIMEInput& e = Make(0, buf, 40);
    e.Activate();
    const VxRect tr = e.TextRect();
    // Two cells of 10 x 20 just right of the "a", where the composed "bc" must appear.
    const VxRect after{tr.x + 10, tr.y, 20, 20};
    ASSERT_FALSE(Inked(*e.TextSurface(), after));
    Compose("bc");
    EXPECT_STREQ(e.Composition(), "bc");
    EXPECT_STREQ(buf.data(), "a") << "the composition stays outside the buffer";
    EXPECT_TRUE(Inked(*e.TextSurface(), after));
    Compose("");
    EXPECT_STREQ(e.Composition(), "");
    EXPECT_FALSE(Inked(*e.TextSurface(), after));
}

TEST_F(TextEntryTest, AMaskedFieldShowsOnlyStars) {
    auto buf = Buffer(20);
    CIMEInput& e = Make(0, buf, 20, kEntryModeMasked);
    e.Activate();
    Type("abc");
    Compose("\xE3\x81\x8B");
    EXPECT_STREQ(buf.data(), "abc");
    EXPECT_STREQ(e.Composition(), "") << "compositions are neither drawn nor kept";
    // The field's text surface against "***" drawn on its own.
    const CVexorSurface& shown = *e.TextSurface();
    CVexorSurface* expected = NewSurface(&zngl::GetDefaultAllocator());
    ASSERT_TRUE(expected->Create(shown.width, shown.height, &zngl::GetDefaultAllocator()));
    expected->Clear();
    CTextArea area;
    area.InitOnSurface(expected);
    area.SetFontSize(0);
    // The same font size and origin as the field, so the two surfaces can be compared pixel by
    // pixel.
    area.DrawTextAt(e.TextRect().x, e.TextRect().y, "***");
    int differing = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) differing += *shown.PixelAt(x, y) != *expected->PixelAt(x, y);
    EXPECT_EQ(differing, 0);
    // The third cell starts at 20. The star inks only its left five columns, while a solid "c"
    // would also fill columns 25 to 29.
    EXPECT_TRUE(Inked(shown, {e.TextRect().x + 20, e.TextRect().y, 5, 20}));
    EXPECT_FALSE(Inked(shown, {e.TextRect().x + 25, e.TextRect().y, 5, 20})) << "a star, not the letter";
    DeleteSurface(expected);
    // No typed letter reaches the owner as a key.
    root.keys.clear();
    Key('A');
    Key(vk::Return);
    // Return still goes up to the owner, while the letter key stays in the field.
    EXPECT_EQ(root.keys, (std::vector<int32_t>{static_cast<int32_t>(vk::Return)}));
}

TEST_F(TextEntryTest, PlatformTextInputFollowsTheField) {
    auto buf = Buffer(20, "ab");
    CIMEInput& e = Make(0, buf, 20);
    EXPECT_FALSE(window_.TextInputActive()) << "off until a field is active";
    EXPECT_EQ(GetImeManager().IsImeActive(), 0);
    e.Activate();
    EXPECT_TRUE(window_.TextInputActive());
    EXPECT_EQ(GetImeManager().IsImeActive(), 1);
    EXPECT_EQ(GetImeManager().ActiveEntry(), &e);
    const VxPoint caret = e.CaretPoint();
    // Field x 100, text inset 20 and two cells of 10, less 1: the caret stands one pixel left of
    // the next cell.
    EXPECT_EQ(caret.x, 100 + 20 + 20 - 1);
    EXPECT_EQ(caret.y, 40 + 8);
    EXPECT_EQ(window_.TextInputRect().x, caret.x + 1);
    EXPECT_EQ(window_.TextInputRect().y, caret.y);
    Key(vk::Home);
    EXPECT_EQ(window_.TextInputRect().x, 100 + 20) << "the candidate list follows the caret";
    // The caret blinks every 500 ms.
    const bool shown = e.CaretSprite().IsVisible();
    EXPECT_TRUE(shown);
    // The steps must carry the clock past one blink change but not a second, or the caret would
    // look the same again.
    Step(32);
    EXPECT_NE(e.CaretSprite().IsVisible(), shown);
    e.Deactivate();
    EXPECT_FALSE(window_.TextInputActive());
    EXPECT_EQ(GetImeManager().IsImeActive(), 0);
    EXPECT_FALSE(e.CaretSprite().IsVisible());
    // EndEdit ends the active field's edit and the text input.
    e.Activate();
    GetImeManager().EndEdit();
    EXPECT_FALSE(e.IsActive());
    EXPECT_FALSE(window_.TextInputActive());
    // Ending the edit also gives up the pressed view, so later keys do not go to the field.
    EXPECT_EQ(display_.PressedView(), nullptr);
}

TEST_F(TextEntryTest, TabAndShiftTabMoveAlongTheChain) {
    std::array<std::vector<char>, 3> bufs{Buffer(10), Buffer(10), Buffer(10)};
    for (int i = 0; i < 3; ++i) Make(i, bufs[static_cast<size_t>(i)], 10);
    // Each direction is linked separately: setting a next field is not relied on to set the way
    // back.
    entries[0].SetNextField(&entries[1]);
    entries[1].SetNextField(&entries[2]);
    entries[2].SetPreviousField(&entries[1]);
    entries[1].SetPreviousField(&entries[0]);
    entries[0].Activate();
    Key(vk::Tab);
    EXPECT_TRUE(entries[1].IsActive());
    EXPECT_FALSE(entries[0].IsActive());
    Type("b");
    Key(vk::Tab);
    EXPECT_TRUE(entries[2].IsActive());
    Key(vk::Tab, platform::kModShift);
    EXPECT_TRUE(entries[1].IsActive());
    EXPECT_FALSE(entries[2].IsActive());
    Key(vk::Tab, platform::kModShift);
    EXPECT_TRUE(entries[0].IsActive());
    // The letter went to the middle field alone, and moving the focus away and back left its text
    // unchanged.
    EXPECT_STREQ(bufs[1].data(), "b");
    EXPECT_TRUE(window_.TextInputActive()) << "the text input stays on along the chain";
    // Activating another field directly ends the first one's edit.
    entries[2].Activate();
    EXPECT_FALSE(entries[0].IsActive());
    EXPECT_EQ(GetImeManager().ActiveEntry(), &entries[2]);
}

TEST_F(TextEntryTest, APressOutsideDeactivatesAndPassesOn) {
    PressTarget other({600, 300, 100, 40}, 50, &root, nullptr);
    auto buf = Buffer(20, "abc");
    CIMEInput& e = Make(0, buf, 20);
    // A click on the text activates the field and puts the caret under the pointer.
    ClickNow(100 + 20 + 15, 40 + 10);
    EXPECT_TRUE(e.IsActive());
    EXPECT_EQ(e.Caret(), 1);
    ClickNow(650, 320);
    EXPECT_FALSE(e.IsActive());
    EXPECT_EQ(other.presses, 1) << "the same press reaches the view under the pointer";
    EXPECT_FALSE(window_.TextInputActive());
    // The target is a local object that dies before root, so it must leave the child list first.
    root.RemoveChild(&other);
}

TEST_F(TextEntryTest, SeveralLinesWrapAndUpDownMoveByLines) {
    auto buf = Buffer(40, "abcdefghijklmnop");
    // 100 pixels of text: 10 cells a line.
    CIMEInput& e = Make(0, buf, 40, kEntryModeKana, true, false, 156, 88);
    // A width of 156 less 28 at each side leaves 100 pixels, which is 10 cells.
    ASSERT_EQ(e.CharsPerLine(), 10);
    ASSERT_EQ(e.LineCount(), 2);
    e.Activate();
    EXPECT_EQ(e.CaretPoint().y - (40 + 20), kEntryLineHeight) << "the caret is on the second line";
    Key(vk::Up);
    // The caret was at 16, which is column 6 of the second line, and Up keeps the column: 16 - 10
    // = 6.
    EXPECT_EQ(e.Caret(), 6);
    Key(vk::Down);
    EXPECT_EQ(e.Caret(), 16);
    Key(vk::Down);
    EXPECT_EQ(e.Caret(), 16) << "nothing below the last line";
    // A double-byte character that would take cells 10 and 11 moves to the next line.
    auto kanji = Buffer(40, "abcdefghi\x8A\xBF");
    CIMEInput& f = Make(1, kanji, 40, kEntryModeKana, true, false, 156, 88);
    f.Activate();
    // Nine letters fill cells 1 to 9 and the kanji needs two, so it wraps with one cell left
    // empty. The caret then stands two cells into the second line: 100 + 28 + 20, less 1.
    EXPECT_EQ(f.CaretPoint().x, 100 + 28 + 20 - 1);
}

}  // namespace
