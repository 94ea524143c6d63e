// The level checker's command line: `moonbrook-levels check FILE|DIR`.
//
// FILE is checked as one level. DIR checks every regular file in it whose name is a level number
// (a positive decimal without leading zeros, as the game names them) in numeric order, and also
// reports gaps in the numbering, since the map makes a marker per existing level.
// Each problem is one line `file:line: problem` on `out`; a summary goes to `err`.
// Returns 0 when clean, 1 when any problem was found, 2 for a bad command line.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace mb {

// `args` are the words after the program name.
int RunLevelsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace mb
