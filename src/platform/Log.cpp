/*
 * Appends lines to one growing list and marks with an index how far TakeNew has handed them out,
 * so taking a line never removes it.
 */
#include "platform/Log.h"

#include <algorithm>

namespace mb {

void Log::Write(std::string line) {
    if (echo_) echo_(line);
    lines_.push_back(std::move(line));
}

std::vector<std::string> Log::TakeNew() {
    std::vector<std::string> out(lines_.begin() + static_cast<std::ptrdiff_t>(taken_), lines_.end());
    taken_ = lines_.size();
    return out;
}

bool Log::Contains(const std::string& line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

} // namespace mb
