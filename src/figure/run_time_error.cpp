// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "figure/run_time_error.hpp"

#include <cstdint>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// WebAssembly code lies outside the program's memory and has no return
// address to read. The engine's stack trace names each wasm frame with its
// byte offset in the module: the first is raiseRunTimeError, the next its
// caller (JavaScript frames between them are the exception machinery's call
// trampolines). 0 where the engine gives no offsets.
EM_JS(unsigned, callerOffsetInModule, (), {
    var offsets = [];
    String(new Error().stack).split('\n').forEach(function(frame) {
        var at = frame.indexOf(']:0x');
        if (frame.indexOf('wasm-function[') >= 0 && at >= 0)
            offsets.push(parseInt(frame.substr(at + 4), 16));
    });
    return offsets.length > 1 ? offsets[1] : 0;
});
#define FLYBY_CALL_SITE() std::uintptr_t{callerOffsetInModule()}
#define FLYBY_IMAGE_START() std::uintptr_t{0}
#else
// The linker defines this at the first byte of the executable's image, so a
// code address minus it is the offset the error report prints.
extern "C" const char __executable_start;
#define FLYBY_CALL_SITE() reinterpret_cast<std::uintptr_t>(__builtin_return_address(0))
#define FLYBY_IMAGE_START() reinterpret_cast<std::uintptr_t>(&__executable_start)
#endif

namespace flyby {

const char* runTimeErrorMessage(int number) noexcept
{
    switch (number) {
    case errors::syntax: return "構文に誤りがあります(ERR=2)";
    case errors::outOfData: return "READ で読み込む DATA がありません(ERR=4)";
    case errors::overflow: return "計算結果がオーバーフローしました(ERR=6)";
    case errors::divisionByZero: return "0 で除算しました(ERR=11)";
    case errors::typeMismatch: return "変数,式の型が一致しません(ERR=13)";
    default: return "実行時エラーです";
    }
}

[[gnu::noinline]] void raiseRunTimeError(int number)
{
    const std::uintptr_t site = FLYBY_CALL_SITE();
    throw RunTimeError(number, static_cast<std::uint32_t>(site - FLYBY_IMAGE_START()));
}

}  // namespace flyby
