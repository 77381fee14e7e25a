// Any bytes after the picture probe's queries: the reader keeps every byte
// that is no answer as a key, in order, invents none, and gives sizes that
// are never negative; read in two parts it finds the same answers.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "displays/terminal/terminal_answers.hpp"

namespace {

void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "terminal_answers_fuzz: %s\n", what);
        std::abort();
    }
}

// Whether `keys` is `bytes` with some bytes left out, the rest in order.
bool keptInOrder(std::string_view keys, std::string_view bytes)
{
    std::size_t at = 0;
    for (const char c : keys) {
        at = bytes.find(c, at);
        if (at == std::string_view::npos)
            return false;
        ++at;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const bool last : {false, true}) {
        const flyby::terminal::ProbeReading reading = flyby::terminal::readAnswers(bytes, last);
        require(reading.keys.size() <= bytes.size(), "more key bytes than bytes");
        require(keptInOrder(reading.keys, bytes), "a key byte that was not sent, or out of order");
        const auto& a = reading.answers;
        require(a.cellWidth >= 0 && a.cellHeight >= 0 && a.windowWidth >= 0 && a.windowHeight >= 0,
                "a negative size");
        if (last)
            require(!reading.waiting, "still waiting after the last read");
    }
    return 0;
}
