// Family names read from a font file's own name table, every language the
// file carries (so a Japanese font is found by its Japanese name too).
#pragma once

#include <string>
#include <vector>

namespace platform::detail {

// Family names (UTF-8, first seen first, no repeats) of face `face` of a
// TrueType/OpenType file or collection held in `data`; empty when the data is
// not such a file or has no names.
std::vector<std::string> FontFamilyNames(const std::string& data, int face);

}  // namespace platform::detail
