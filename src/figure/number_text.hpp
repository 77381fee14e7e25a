// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The one rule by which a text becomes a number: the command line, the clock
// seed and every stored table item are read with it.

#include <cstddef>
#include <string_view>

namespace flyby {

struct NumberTextResult {
    double value = 0.0;
    // Bytes of the text taken by the number and its type mark (leading
    // blanks included); what follows is not part of the number.
    std::size_t length = 0;
};

// Reads the number at the start of text and says where it ended. Raises
// run-time errors 2, 6 and 13 as the number-text rules say.
NumberTextResult scanNumberText(std::string_view text);

// The value of scanNumberText; the rest of the text is ignored.
double parseNumberText(std::string_view text);

}  // namespace flyby
