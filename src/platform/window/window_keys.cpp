// The keys without a character are one table, looked up once the keypad
// has its Num Lock meaning; everything else is a character key.

#include "platform/window/window_keys.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "figure/utf8.hpp"
#include "platform/pc98_keys.hpp"

namespace flyby::window {

namespace {

struct Modifiers {
    bool grph, ctrl, shift;
};

Modifiers modifiersOf(unsigned mod)
{
    // AltGr is reported as the right Alt, or as MODE on some X11 layouts.
    return {(mod & (KMOD_ALT | KMOD_MODE)) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_SHIFT) != 0};
}

// What a key without a character gives: one byte, an editing key's code,
// a function key's number, or STOP.
enum class Gives : std::uint8_t { byte, editingKey, functionKey, breakRequest };

struct NamedKey {
    SDL_Keycode key;
    Gives gives;
    std::uint8_t code;                   // the byte, the editing code or the function key's number
    bool grphTogglesFullscreen = false;  // GRPH+RETURN, which the key test drops
};

constexpr NamedKey namedKeys[] = {
    {SDLK_RETURN, Gives::byte, pc98::returnKey, true},
    {SDLK_KP_ENTER, Gives::byte, pc98::returnKey},
    {SDLK_ESCAPE, Gives::byte, pc98::escapeKey},
    {SDLK_TAB, Gives::byte, pc98::tabKey},
    {SDLK_BACKSPACE, Gives::byte, pc98::backspaceKey},
    {SDLK_PAGEUP, Gives::editingKey, pc98::rollUp},
    {SDLK_PAGEDOWN, Gives::editingKey, pc98::rollDown},
    {SDLK_INSERT, Gives::editingKey, pc98::insertKey},
    {SDLK_DELETE, Gives::editingKey, pc98::deleteKey},
    {SDLK_HOME, Gives::editingKey, pc98::homeClear},
    {SDLK_END, Gives::editingKey, pc98::help},
    {SDLK_UP, Gives::editingKey, pc98::cursorUp},
    {SDLK_DOWN, Gives::editingKey, pc98::cursorDown},
    {SDLK_LEFT, Gives::editingKey, pc98::cursorLeft},
    {SDLK_RIGHT, Gives::editingKey, pc98::cursorRight},
    {SDLK_PAUSE, Gives::breakRequest, 0},
    {SDLK_F1, Gives::functionKey, 1},
    {SDLK_F2, Gives::functionKey, 2},
    {SDLK_F3, Gives::functionKey, 3},
    {SDLK_F4, Gives::functionKey, 4},
    {SDLK_F5, Gives::functionKey, 5},
    {SDLK_F6, Gives::functionKey, 6},
    {SDLK_F7, Gives::functionKey, 7},
    {SDLK_F8, Gives::functionKey, 8},
    {SDLK_F9, Gives::functionKey, 9},
    {SDLK_F10, Gives::functionKey, 10},
    {SDLK_F11, Gives::functionKey, 11},
    {SDLK_F12, Gives::functionKey, 12},
};

// The keypad's second meaning with Num Lock off.
constexpr std::pair<SDL_Keycode, SDL_Keycode> keypadNavigation[] = {
    {SDLK_KP_8, SDLK_UP},     {SDLK_KP_2, SDLK_DOWN},      {SDLK_KP_4, SDLK_LEFT},
    {SDLK_KP_6, SDLK_RIGHT},  {SDLK_KP_7, SDLK_HOME},      {SDLK_KP_1, SDLK_END},
    {SDLK_KP_9, SDLK_PAGEUP}, {SDLK_KP_3, SDLK_PAGEDOWN},  {SDLK_KP_0, SDLK_INSERT},
    {SDLK_KP_PERIOD, SDLK_DELETE},
};

SDL_Keycode withoutNumLock(SDL_Keycode key)
{
    const auto found = std::find_if(std::begin(keypadNavigation), std::end(keypadNavigation),
                                    [key](const auto& entry) { return entry.first == key; });
    return found != std::end(keypadNavigation) ? found->second : key;
}

const NamedKey* namedKey(SDL_Keycode key)
{
    const auto found = std::find_if(std::begin(namedKeys), std::end(namedKeys),
                                    [key](const NamedKey& entry) { return entry.key == key; });
    return found != std::end(namedKeys) ? found : nullptr;
}

KeyDown namedKeyDown(const NamedKey& named, const Modifiers& m)
{
    KeyDown result;
    result.hasStroke = named.gives != Gives::breakRequest;
    switch (named.gives) {
    case Gives::byte: result.stroke = KeyStroke::byte(named.code, m.grph, m.ctrl); break;
    case Gives::editingKey: result.stroke = pc98::editingKey(named.code, m.grph, m.ctrl); break;
    case Gives::functionKey: result.stroke = pc98::functionKey(named.code, m.shift, m.grph, m.ctrl); break;
    case Gives::breakRequest: result.breakRequest = true; break;
    }
    result.toggleFullscreen = named.grphTogglesFullscreen && m.grph;
    return result;
}

// A character as UTF-8 in a stroke; false for what is no character.
bool characterStroke(char32_t c, const Modifiers& m, KeyStroke& stroke)
{
    stroke = KeyStroke{};
    stroke.grph = m.grph;
    stroke.ctrl = m.ctrl;
    char bytes[4];
    const std::size_t length = utf8::encode(c, bytes);
    for (std::size_t i = 0; i < length; ++i)
        stroke.bytes[i] = static_cast<std::uint8_t>(bytes[i]);
    stroke.length = static_cast<std::uint8_t>(length);
    return length != 0;
}

// The character a key types by itself, or 0: the key codes of character
// keys are their (unshifted) characters; the keypad's are not.
char32_t keyCharacter(SDL_Keycode key, bool numLock)
{
    switch (key) {
    case SDLK_KP_DIVIDE: return U'/';
    case SDLK_KP_MULTIPLY: return U'*';
    case SDLK_KP_MINUS: return U'-';
    case SDLK_KP_PLUS: return U'+';
    default: break;
    }
    if (numLock) {
        if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
            return static_cast<char32_t>(U'1' + (key - SDLK_KP_1));
        if (key == SDLK_KP_0)
            return U'0';
        if (key == SDLK_KP_PERIOD)
            return U'.';
    }
    if ((key & SDLK_SCANCODE_MASK) != 0 || key < 0x20 || key == 0x7F)
        return 0;
    return static_cast<char32_t>(key);
}

// Ctrl with a character key: the control characters of an ASCII keyboard.
// Returns -1 where Ctrl gives no control character.
int controlByte(char32_t c)
{
    if (c >= U'a' && c <= U'z')
        return static_cast<int>(c - U'a') + 1;
    switch (c) {
    case U'@': case U'2': case U' ': return 0x00;
    case U'[': return 0x1B;
    case U'\\': return 0x1C;
    case U']': return 0x1D;
    case U'^': case U'6': return 0x1E;
    case U'_': case U'-': return 0x1F;
    default: return -1;
    }
}

// A character key with Ctrl or Alt held, when the text (if any) is not
// what the old keyboard produced; without them it types through text input.
KeyDown characterKeyDown(SDL_Keycode key, bool numLock, const Modifiers& m)
{
    KeyDown result;
    if (!m.ctrl && !m.grph)
        return result;
    char32_t c = keyCharacter(key, numLock);
    if (c == 0)
        return result;  // a modifier or another key without a character
    if (m.ctrl && controlByte(c) >= 0) {
        result.stroke = KeyStroke::byte(static_cast<std::uint8_t>(controlByte(c)), m.grph, true);
    } else {
        if (m.shift && c >= U'a' && c <= U'z')
            c = c - U'a' + U'A';
        if (!characterStroke(c, m, result.stroke))
            return KeyDown{};
    }
    result.hasStroke = true;
    result.characterFromKey = true;
    return result;
}

}  // namespace

KeyDown translateKeyDown(SDL_Keycode key, unsigned modifiers)
{
    const Modifiers m = modifiersOf(modifiers);
    const bool numLock = (modifiers & KMOD_NUM) != 0;
    if (!numLock)
        key = withoutNumLock(key);
    if (const NamedKey* named = namedKey(key))
        return namedKeyDown(*named, m);
    return characterKeyDown(key, numLock, m);
}

bool nextTextStroke(std::string_view text, std::size_t& position, unsigned modifiers, KeyStroke& stroke)
{
    const Modifiers m = modifiersOf(modifiers);
    while (position < text.size()) {
        // A broken sequence is skipped as far as it went; overlong forms,
        // surrogates and NUL are no key.
        const utf8::Decoded decoded = utf8::decode(text, position);
        position += decoded.length;
        if (decoded.valid && decoded.character != 0 && characterStroke(decoded.character, m, stroke))
            return true;
    }
    return false;
}

}  // namespace flyby::window
