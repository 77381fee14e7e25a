#include "platform/window/window_keys.hpp"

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

// A character as UTF-8 in a stroke; false for what is no character.
bool characterStroke(char32_t c, const Modifiers& m, KeyStroke& stroke)
{
    stroke = KeyStroke{};
    stroke.grph = m.grph;
    stroke.ctrl = m.ctrl;
    auto& b = stroke.bytes;
    if (c < 0x80) {
        b[0] = static_cast<std::uint8_t>(c);
        stroke.length = 1;
    } else if (c < 0x800) {
        b[0] = static_cast<std::uint8_t>(0xC0 | (c >> 6));
        b[1] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
        stroke.length = 2;
    } else if (c < 0x10000) {
        if (c >= 0xD800 && c <= 0xDFFF)
            return false;
        b[0] = static_cast<std::uint8_t>(0xE0 | (c >> 12));
        b[1] = static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F));
        b[2] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
        stroke.length = 3;
    } else if (c < 0x110000) {
        b[0] = static_cast<std::uint8_t>(0xF0 | (c >> 18));
        b[1] = static_cast<std::uint8_t>(0x80 | ((c >> 12) & 0x3F));
        b[2] = static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F));
        b[3] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
        stroke.length = 4;
    } else {
        return false;
    }
    return true;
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

// The keypad's second meaning with Num Lock off.
SDL_Keycode keypadNavigation(SDL_Keycode key)
{
    switch (key) {
    case SDLK_KP_8: return SDLK_UP;
    case SDLK_KP_2: return SDLK_DOWN;
    case SDLK_KP_4: return SDLK_LEFT;
    case SDLK_KP_6: return SDLK_RIGHT;
    case SDLK_KP_7: return SDLK_HOME;
    case SDLK_KP_1: return SDLK_END;
    case SDLK_KP_9: return SDLK_PAGEUP;
    case SDLK_KP_3: return SDLK_PAGEDOWN;
    case SDLK_KP_0: return SDLK_INSERT;
    case SDLK_KP_PERIOD: return SDLK_DELETE;
    default: return key;
    }
}

}  // namespace

KeyDown translateKeyDown(SDL_Keycode key, unsigned modifiers)
{
    const Modifiers m = modifiersOf(modifiers);
    const bool numLock = (modifiers & KMOD_NUM) != 0;
    if (!numLock)
        key = keypadNavigation(key);

    KeyDown result;
    const auto deliver = [&](const KeyStroke& stroke) {
        result.hasStroke = true;
        result.stroke = stroke;
    };
    const auto editing = [&](std::uint8_t code) { deliver(pc98::editingKey(code, m.grph, m.ctrl)); };

    switch (key) {
    case SDLK_RETURN:
        result.toggleFullscreen = m.grph;
        deliver(KeyStroke::byte(pc98::returnKey, m.grph, m.ctrl));
        return result;
    case SDLK_KP_ENTER: deliver(KeyStroke::byte(pc98::returnKey, m.grph, m.ctrl)); return result;
    case SDLK_ESCAPE: deliver(KeyStroke::byte(pc98::escapeKey, m.grph, m.ctrl)); return result;
    case SDLK_TAB: deliver(KeyStroke::byte(pc98::tabKey, m.grph, m.ctrl)); return result;
    case SDLK_BACKSPACE: deliver(KeyStroke::byte(pc98::backspaceKey, m.grph, m.ctrl)); return result;
    case SDLK_PAGEUP: editing(pc98::rollUp); return result;
    case SDLK_PAGEDOWN: editing(pc98::rollDown); return result;
    case SDLK_INSERT: editing(pc98::insertKey); return result;
    case SDLK_DELETE: editing(pc98::deleteKey); return result;
    case SDLK_HOME: editing(pc98::homeClear); return result;
    case SDLK_END: editing(pc98::help); return result;
    case SDLK_UP: editing(pc98::cursorUp); return result;
    case SDLK_DOWN: editing(pc98::cursorDown); return result;
    case SDLK_LEFT: editing(pc98::cursorLeft); return result;
    case SDLK_RIGHT: editing(pc98::cursorRight); return result;
    case SDLK_PAUSE: result.breakRequest = true; return result;
    case SDLK_F11: deliver(pc98::functionKey(11, m.shift, m.grph, m.ctrl)); return result;
    case SDLK_F12: deliver(pc98::functionKey(12, m.shift, m.grph, m.ctrl)); return result;
    default: break;
    }
    if (key >= SDLK_F1 && key <= SDLK_F10) {
        deliver(pc98::functionKey(static_cast<int>(key - SDLK_F1) + 1, m.shift, m.grph, m.ctrl));
        return result;
    }

    // Character keys deliver through text input, except with Ctrl or Alt
    // held, when the text (if any) is not what the old keyboard produced.
    if (!m.ctrl && !m.grph)
        return result;
    char32_t c = keyCharacter(key, numLock);
    if (c == 0)
        return result;  // a modifier or another key without a character
    KeyStroke stroke;
    if (m.ctrl && controlByte(c) >= 0) {
        stroke = KeyStroke::byte(static_cast<std::uint8_t>(controlByte(c)), m.grph, true);
    } else {
        if (m.shift && c >= U'a' && c <= U'z')
            c = c - U'a' + U'A';
        if (!characterStroke(c, m, stroke))
            return result;
    }
    deliver(stroke);
    result.characterFromKey = true;
    return result;
}

bool nextTextStroke(std::string_view text, std::size_t& position, unsigned modifiers, KeyStroke& stroke)
{
    const Modifiers m = modifiersOf(modifiers);
    while (position < text.size()) {
        const auto lead = static_cast<unsigned char>(text[position]);
        std::size_t length = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            length = 1;
            c = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07u;
        } else {
            ++position;  // a stray continuation or an invalid lead byte
            continue;
        }
        std::size_t k = 1;
        for (; k < length && position + k < text.size(); ++k) {
            const auto next = static_cast<unsigned char>(text[position + k]);
            if ((next & 0xC0u) != 0x80u)
                break;
            c = (c << 6) | (next & 0x3Fu);
        }
        if (k < length) {
            position += k;  // cut short: skip what was read
            continue;
        }
        position += length;
        const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : length == 4 ? 0x10000 : 0;
        if (c < smallest || c == 0)
            continue;  // overlong forms, and NUL, are no key
        if (characterStroke(c, m, stroke))
            return true;
    }
    return false;
}

}  // namespace flyby::window
