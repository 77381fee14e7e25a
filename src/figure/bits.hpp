// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// A value's bits read as another type of the same size. std::bit_cast is
// missing from some C++ libraries this builds with (libc++ 13, under
// emscripten); the compiler's builtin, which both GCC and Clang have, is what
// std::bit_cast is made of where it exists, and stays usable in constants.

#include <type_traits>

namespace flyby {

template <class To, class From>
    requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
constexpr To bitCast(const From& from) noexcept
{
    return __builtin_bit_cast(To, from);
}

}  // namespace flyby
