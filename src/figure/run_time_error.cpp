#include "figure/run_time_error.hpp"

#include <cstdint>

// The linker defines this at the first byte of the executable's image, so a
// code address minus it is the offset the error report prints.
extern "C" const char __executable_start;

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
    const auto site = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
    const auto base = reinterpret_cast<std::uintptr_t>(&__executable_start);
    throw RunTimeError(number, static_cast<std::uint32_t>(site - base));
}

}  // namespace flyby
