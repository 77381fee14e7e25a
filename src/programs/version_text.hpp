// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// What every program's --version prints: its name and the project's
// version, then the licence the programs are under.

#include <string>
#include <string_view>

namespace flyby {

inline std::string versionText(std::string_view program)
{
    std::string text(program);
    text += " " FLYBY_VERSION "\nLicence: " FLYBY_LICENCE "\n";
    return text;
}

}  // namespace flyby
