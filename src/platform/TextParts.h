// Outside text taken apart: a line without its blanks around, its words, and the parts between
// separators. One rule for every reader (level files, the board snapshot, driver scripts, the
// shops' button texts).
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace mb {

// `s` without the blanks (space, tab, line ends, vertical tab, form feed) around it.
inline std::string_view Trim(std::string_view s) {
    auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The words of a line, split at any blank as a stream reads them.
inline std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> out;
    std::istringstream in{std::string(line)};
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// The parts of `text` between `sep`s; only empty parts are dropped (a part of blanks stays, for
// the reader to refuse).
inline std::vector<std::string_view> SplitNonEmpty(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(sep, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

} // namespace mb
