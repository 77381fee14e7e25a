// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The terminal's bytes as PC-9801 key strokes.

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "platform/key_test.hpp"
#include "platform/pc98_keys.hpp"
#include "displays/terminal/key_decoder.hpp"
#include "displays/terminal/key_queue.hpp"

namespace {

using flyby::KeyStroke;
using flyby::terminal::KeyDecoder;
using flyby::terminal::KeyQueue;
namespace pc98 = flyby::pc98;

// Feeds terminal bytes to KeyDecoder and KeyQueue and compares the strokes that come out, written
// as text by describe. The flag given to take decides much of it: with false more input may
// follow, so an unfinished sequence is held back, and with true the input counts as quiet, so the
// held bytes are resolved as they are. The table of cases covers single keys and sequences through
// decodeAll. The tests after it cover waiting, full buffers, the key test and the order of strokes
// in the queue.
std::string describe(const KeyStroke& k)
{
    std::string text;
    char hex[4];
    for (int i = 0; i < k.length; ++i) {
        std::snprintf(hex, sizeof hex, "%02X", k.bytes[static_cast<std::size_t>(i)]);
        if (i > 0)
            text += ' ';
        text += hex;
    }
    // GRPH comes before CTRL, and expected texts must keep to that order, as in "FF 7F +GRPH
    // +CTRL".
    if (k.grph)
        text += " +GRPH";
    if (k.ctrl)
        text += " +CTRL";
    return text;
}

// Feeds all bytes at once, takes what comes, then declares the input idle
// and takes the rest.
std::vector<std::string> decodeAll(const std::string& bytes, std::vector<std::string>* beforeIdle = nullptr)
{
    KeyDecoder decoder;
    // Everything goes in before the first take, so the bytes of a case must fit the decoder's
    // buffer.
    for (char c : bytes)
        decoder.push(static_cast<std::uint8_t>(c));
    std::vector<std::string> strokes;
    KeyStroke k;
    while (decoder.take(k, false))
        strokes.push_back(describe(k));
    // Copied before the idle pass, so that a test can tell strokes that came at once from those
    // that needed quiet.
    if (beforeIdle != nullptr)
        *beforeIdle = strokes;
    while (decoder.take(k, true))
        strokes.push_back(describe(k));
    // Sequences that give no stroke must have been consumed too, which the list of strokes alone
    // would not show.
    EXPECT_TRUE(decoder.empty());
    return strokes;
}

// The bytes are a std::string because the ctrl+space case is a single zero byte, where a C string
// would end. The names must still differ once identifier has reduced them to letters and digits,
// since they become test names.
struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> strokes;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw
// members.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// "ctrl+up counts as up" as ctrlUpCountsAsUp: a name a test can carry.
std::string identifier(const char* words)
{
    std::string name;
    bool upper = false;
    for (const char* c = words; *c != '\0'; ++c) {
        // The cast matters: isalnum is undefined for a negative char other than EOF.
        if (!std::isalnum(static_cast<unsigned char>(*c))) {
            // Separators before the first kept character don't capitalise it: "[ then a" starts as
            // "thenA".
            upper = !name.empty();
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
        upper = false;
    }
    return name;
}

class Decoding : public testing::TestWithParam<Case> {};

TEST_P(Decoding, GivesTheStrokes) { EXPECT_EQ(decodeAll(GetParam().bytes), GetParam().strokes) << GetParam().name; }

// As a std::string it can be joined with +. Kept apart from the text after it, the hex escape also
// can't take in a following character that happens to be a hex digit.
const std::string esc = "\x1b";

// In xterm's form the number after the semicolon is 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl:
// 5 is Ctrl, and 7 is Alt with Ctrl. Alt comes out as GRPH, as does an escape put before a key.
// Shift leaves the cursor keys as they are but moves a function key's code up by 0A, from 80 24 to
// 80 2E for F5. A complete but unknown sequence vanishes, while a broken one falls back to
// separate keys.
INSTANTIATE_TEST_SUITE_P(
    Keys, Decoding,
    testing::Values(
        Case{"letter", "a", {"61"}},
        Case{"letters one stroke each", "ab", {"61", "62"}},
        Case{"ctrl+c", "\x03", {"03"}},
        Case{"ctrl+z", "\x1a", {"1A"}},
        Case{"ctrl+backslash", "\x1c", {"1C"}},
        Case{"return stays CR", "\r", {"0D"}},
        Case{"backspace key", "\x7f", {"08"}},
        Case{"ctrl+space", std::string(1, '\0'), {"00"}},
        Case{"two-byte utf-8", "\xc3\xa9", {"C3 A9"}},
        Case{"three-byte utf-8", "\xe3\x81\x82", {"E3 81 82"}},
        Case{"four-byte utf-8", "\xf0\x9f\x98\x80", {"F0 9F 98 80"}},
        Case{"broken utf-8 is one stroke as far as it goes", "\xe3\x81" "a", {"E3 81", "61"}},
        Case{"stray continuation byte", "\x81", {"81"}},
        Case{"lone escape", esc, {"1B"}},
        Case{"up", esc + "[A", {"FF 1E"}},
        Case{"down", esc + "[B", {"FF 1F"}},
        Case{"right", esc + "[C", {"FF 1C"}},
        Case{"left", esc + "[D", {"FF 1D"}},
        Case{"home", esc + "[H", {"FF 0B"}},
        Case{"end is help", esc + "[F", {"FF 01"}},
        Case{"ss3 up", esc + "OA", {"FF 1E"}},
        Case{"ss3 home", esc + "OH", {"FF 0B"}},
        Case{"insert", esc + "[2~", {"FF 12"}},
        Case{"delete", esc + "[3~", {"FF 7F"}},
        Case{"page up", esc + "[5~", {"FF 18"}},
        Case{"page down", esc + "[6~", {"FF 19"}},
        Case{"vt home", esc + "[1~", {"FF 0B"}},
        Case{"rxvt home", esc + "[7~", {"FF 0B"}},
        Case{"vt end", esc + "[4~", {"FF 01"}},
        Case{"rxvt end", esc + "[8~", {"FF 01"}},
        Case{"f1 ss3", esc + "OP", {"80 20"}},
        Case{"f4 ss3", esc + "OS", {"80 23"}},
        Case{"f1 vt", esc + "[11~", {"80 20"}},
        Case{"f5", esc + "[15~", {"80 24"}},
        Case{"f6", esc + "[17~", {"80 25"}},
        Case{"f10", esc + "[21~", {"80 29"}},
        Case{"f11", esc + "[23~", {"80 41"}},
        Case{"f12", esc + "[24~", {"80 42"}},
        Case{"shift+f5", esc + "[15;2~", {"80 2E"}},
        Case{"shift+f1 xterm", esc + "[1;2P", {"80 2A"}},
        Case{"linux console f1", esc + "[[A", {"80 20"}},
        Case{"linux console f5", esc + "[[E", {"80 24"}},
        Case{"ctrl+up", esc + "[1;5A", {"FF 1E +CTRL"}},
        Case{"alt+up", esc + "[1;3A", {"FF 1E +GRPH"}},
        Case{"ctrl+alt+delete", esc + "[3;7~", {"FF 7F +GRPH +CTRL"}},
        Case{"shift+up counts as up", esc + "[1;2A", {"FF 1E"}},
        Case{"ctrl+f5", esc + "[15;5~", {"80 24 +CTRL"}},
        Case{"back-tab", esc + "[Z", {"09"}},
        Case{"keypad enter", esc + "OM", {"0D"}},
        Case{"keypad 5", esc + "Ou", {"35"}},
        Case{"alt+letter", esc + "x", {"78 +GRPH"}},
        Case{"alt+enter", esc + "\r", {"0D +GRPH"}},
        Case{"alt+backspace", esc + "\x7f", {"08 +GRPH"}},
        Case{"alt+escape", esc + esc, {"1B +GRPH"}},
        Case{"alt+utf-8", esc + "\xc3\xa9", {"C3 A9 +GRPH"}},
        Case{"escape sequence after alt", esc + esc + "[A", {"FF 1E +GRPH"}},
        Case{"alt+[ alone", esc + "[", {"5B +GRPH"}},
        Case{"alt+O alone", esc + "O", {"4F +GRPH"}},
        Case{"[ then a control byte is no sequence", esc + "[\x03", {"5B +GRPH", "03"}},
        Case{"unknown csi is dropped whole", esc + "[99~b", {"62"}},
        Case{"unknown final is dropped whole", esc + "[1;5X" + "c", {"63"}},
        Case{"private report is dropped", esc + "[?1;2c" + "d", {"64"}},
        Case{"intermediates are dropped", esc + "[1 q" + "e", {"65"}},
        Case{"a late kitty answer is dropped", esc + "_Gi=31;OK" + esc + "\\" + "f", {"66"}},
        Case{"a late OSC answer is dropped", esc + "]11;rgb:0/0/0\x07" + "g", {"67"}},
        Case{"alt+underscore alone stays a key", esc + "_", {"5F +GRPH"}},
        Case{"alt+P then a letter", esc + "Ph", {"50 +GRPH", "68"}},
        Case{"several keys in a row", "a" + esc + "[A" + esc + "[15~" + "\x03", {"61", "FF 1E", "80 24", "03"}}),
    [](const testing::TestParamInfo<Case>& p) { return identifier(p.param.name); });

// An unfinished sequence gives nothing until more bytes come or the input
// has been quiet, and then the rest follows whole.
TEST(KeyDecoder, WaitsForTheRestOfASequence)
{
    struct Partial {
        std::string bytes;
        std::vector<std::string> afterIdle;
    };
    // After the quiet, ESC and the byte behind it become one GRPH stroke and what follows is read
    // as plain keys: ESC [ 1 ; gives "[" with GRPH, then "1" and ";". Two escapes have to wait as
    // well, since they may open a sequence typed with Alt.
    for (const Partial& p : std::vector<Partial>{{esc, {"1B"}},
                                                 {esc + "[", {"5B +GRPH"}},
                                                 {esc + "[1;", {"5B +GRPH", "31", "3B"}},
                                                 {esc + "O", {"4F +GRPH"}},
                                                 {esc + esc, {"1B +GRPH"}},
                                                 {"\xe3\x81", {"E3 81"}}}) {
        std::vector<std::string> beforeIdle;
        EXPECT_EQ(decodeAll(p.bytes, &beforeIdle), p.afterIdle) << testing::PrintToString(p.bytes);
        EXPECT_TRUE(beforeIdle.empty()) << testing::PrintToString(p.bytes);
    }

    // Here the rest does arrive: "[1" and then "5~" join to the sequence for F5, which comes out
    // without any quiet.
    KeyDecoder decoder;
    KeyStroke k;
    for (char c : esc + "[1")
        decoder.push(static_cast<std::uint8_t>(c));
    EXPECT_FALSE(decoder.take(k, false));
    for (char c : std::string("5~"))
        decoder.push(static_cast<std::uint8_t>(c));
    ASSERT_TRUE(decoder.take(k, false));
    EXPECT_EQ(describe(k), "80 24");
    EXPECT_TRUE(decoder.empty());
}

// A buffer filled with a sequence that never ends cannot wait for more.
TEST(KeyDecoder, FullBufferIsResolved)
{
    KeyDecoder decoder;
    decoder.push(0x1B);
    decoder.push('[');
    while (!decoder.full())
        decoder.push('1');
    KeyStroke k;
    // Taken with false on purpose. If the full decoder went on waiting, it could neither accept a
    // byte nor release one.
    ASSERT_TRUE(decoder.take(k, false));
    EXPECT_EQ(describe(k), "5B +GRPH");
}

// What the key test makes of the decoded strokes: the keys that must end
// the program do, and the ones that must not, don't.
TEST(KeyDecoder, StrokesMeetTheKeyTest)
{
    struct Key {
        std::string bytes;
        bool ends;
    };
    // Cursor keys with Ctrl or Alt, and Return or Escape with Alt, must not end the program,
    // though the same keys alone do. The unknown sequence gives no stroke, so there is nothing to
    // count.
    for (const Key& key : std::vector<Key>{{"a", true},
                                           {"\x03", true},
                                           {esc, true},
                                           {esc + "[A", true},
                                           {esc + "[15~", true},
                                           {esc + "[F", true},
                                           {"\r", true},
                                           {esc + "\r", false},
                                           {esc + "[1;5A", false},
                                           {esc + "[1;3D", false},
                                           {esc + esc, false},
                                           {esc + "[99~", false},
                                           {std::string(1, '\0'), false}}) {
        KeyDecoder decoder;
        for (char c : key.bytes)
            decoder.push(static_cast<std::uint8_t>(c));
        bool counted = false;
        KeyStroke k;
        // Idle from the start, because a lone escape would otherwise give no stroke and look like
        // a key that doesn't count.
        while (decoder.take(k, true))
            counted = counted || flyby::keyStrokeCounts(k);
        EXPECT_EQ(counted, key.ends) << testing::PrintToString(key.bytes);
    }
}

// The bytes read ahead during a wait: a Ctrl+C among them is told at once,
// and every stroke, the Ctrl+C too, stays queued in order for the key tests.
TEST(KeyQueue, ReadAheadKeepsEveryStrokeAndTellsOfCtrlC)
{
    struct Chunk {
        std::string bytes;
        bool ctrlC;
    };
    // The chunks cut sequences in two, as separate reads may. "A" completes the cursor key begun
    // in the chunk before, and the Ctrl+C behind it is reported by that same push. In the fifth
    // chunk an escape precedes the Ctrl+C, which is still reported but queued with GRPH.
    const std::vector<Chunk> chunks{{"a", false}, {esc + "[", false}, {"A\x03", true}, {esc + "[1;5", false},
                                    {"A" + esc + "\x03", true}, {"\xe3\x81", false}, {"\x82", false}};
    KeyQueue queue;
    for (const Chunk& chunk : chunks) {
        const std::span bytes(reinterpret_cast<const std::uint8_t*>(chunk.bytes.data()), chunk.bytes.size());
        // The room is checked first because a full queue doesn't take the bytes, and the strokes
        // expected below would then be missing.
        ASSERT_GE(queue.room(), bytes.size());
        EXPECT_EQ(queue.push(bytes), chunk.ctrlC) << testing::PrintToString(chunk.bytes);
    }
    std::vector<std::string> strokes;
    KeyStroke k;
    while (queue.take(k, true))
        strokes.push_back(describe(k));
    EXPECT_TRUE(queue.empty());
    // Seven chunks make six strokes: each sequence split over two chunks counts once, at the place
    // where it began.
    const std::vector<std::string> expected{"61", describe(pc98::editingKey(pc98::cursorUp, false, false)), "03",
                                            describe(pc98::editingKey(pc98::cursorUp, false, true)), "03 +GRPH",
                                            "E3 81 82"};
    EXPECT_EQ(strokes, expected);
}

// A queue full of strokes takes no more bytes, and what its decoder holds
// comes out after the queued strokes, none lost.
TEST(KeyQueue, AFullQueueTakesNothingAndLosesNothing)
{
    KeyQueue queue;
    std::string typed;
    for (std::size_t i = 0; queue.room() > 0; ++i) {
        // The letters run through the alphabet so that a lost or swapped byte shows in the
        // comparison at the end.
        const std::uint8_t byte = static_cast<std::uint8_t>('a' + i % 26);
        typed += static_cast<char>(byte);
        EXPECT_FALSE(queue.push(std::span(&byte, 1)));
        // Ends the test if the room never reaches zero, where the loop would otherwise go on
        // forever.
        ASSERT_LE(typed.size(), KeyQueue::capacity + KeyDecoder::capacity);
    }
    // Each letter is a whole stroke by itself, so the queue fills after exactly as many bytes as
    // it holds strokes.
    EXPECT_EQ(typed.size(), KeyQueue::capacity);
    const std::uint8_t more = 'z';
    queue.push(std::span(&more, 1));  // not taken: the queue is full
    std::string taken;
    KeyStroke k;
    while (queue.take(k, true))
        taken += static_cast<char>(k.bytes[0]);
    EXPECT_EQ(taken, typed);
}

// A run of bytes that releases more strokes than the queue has room for:
// the rest wait in the decoder and follow in order.
TEST(KeyQueue, StrokesBeyondTheQueueWaitInTheDecoder)
{
    KeyQueue queue;
    // Leaves four places free, fewer than the eleven strokes that the rest of the bytes will
    // release.
    std::string typed(KeyQueue::capacity - 4, 'x');
    const std::string tail = "\x1b[123456789";  // an unfinished sequence, then a byte that is no final
    // The 0x01 shows that the sequence is broken, which turns the eleven bytes held until then
    // into "[" with GRPH and nine digits.
    typed += tail + "\x01";
    std::size_t at = 0;
    // Each piece is at most as long as the room left and at least one byte, so the loop moves on
    // with every pass. Should the room run out early it stops, and the check after it reports the
    // bytes not offered.
    while (at < typed.size() && queue.room() > 0) {
        const std::size_t count = std::min(queue.room(), typed.size() - at);
        queue.push(std::span(reinterpret_cast<const std::uint8_t*>(typed.data() + at), count));
        at += count;
    }
    EXPECT_EQ(at, typed.size());
    std::size_t strokes = 0;
    KeyStroke k;
    std::string last;
    // Taking strokes has to bring out those still in the decoder as well, so this goes on past the
    // number that the queue itself can hold.
    while (queue.take(k, true)) {
        ++strokes;
        last = describe(k);
    }
    // 60 x, then "[" with GRPH, the nine digits one by one, and 0x01.
    EXPECT_EQ(strokes, KeyQueue::capacity - 4 + 1 + 9 + 1);
    // The byte sent last must also come out last, behind the strokes that had to wait.
    EXPECT_EQ(last, "01");
}

}  // namespace
