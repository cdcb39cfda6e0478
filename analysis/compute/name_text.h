// How messages and report lines write names: quoted, and listed with commas.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantor {

// "\"Na+\"".
std::string Quoted(std::string_view text);
// "Na+, K+".
std::string JoinNames(const std::vector<std::string>& names);

}  // namespace vantor
