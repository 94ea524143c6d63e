// Just enough reading of SVG text to find the root element and its attributes: the sprite cache
// reads a picture's size from it, the rasteriser reframes it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace mb::sdl::svgtext {

// Where the root <svg ...> tag's attributes are: [begin, end) runs from just after "<svg" to its
// closing ">" or "/>" (not included).
struct TagSpan {
    std::size_t begin = 0, end = 0;
};
std::optional<TagSpan> RootTag(std::string_view svg);

struct Attr {
    std::string_view name;
    std::string_view value;
    std::string_view text; // name="value", as written
};
// The attributes of a tag's text, in order; stops at the first thing that isn't one.
std::vector<Attr> Attributes(std::string_view tag);
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name);

// `count` numbers separated by blanks or commas (a unit after the last is ignored).
std::optional<std::array<float, 4>> Numbers(std::string_view text, int count);

} // namespace mb::sdl::svgtext
