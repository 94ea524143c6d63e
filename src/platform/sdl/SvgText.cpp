/*
 * Finds the root svg tag in a text and splits it into attributes and numbers without building a
 * document tree. RootTag gives the span that Attributes and Attribute work on, and Numbers reads
 * the values they return. The results are views or offsets into the caller's text, which must
 * outlive them. Malformed input ends in an empty optional or a shorter list.
 */
#include "platform/sdl/SvgText.h"

#include "platform/Portable.h"

namespace mb::sdl::svgtext {

namespace {
bool Blank(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}
} // namespace

// Skips comments, declarations and the doctype until the first real element, which must be the
// svg. An unclosed construct gives nullopt.
std::optional<TagSpan> RootTag(std::string_view svg) {
    std::size_t at = 0;
    while ((at = svg.find('<', at)) != std::string_view::npos) {
        std::string_view rest = svg.substr(at);
        if (rest.starts_with("<!--")) { // a comment may hold anything, "<svg" too
            std::size_t close = svg.find("-->", at + 4);
            if (close == std::string_view::npos) return std::nullopt;
            at = close + 3;
            continue;
        }
        if (rest.starts_with("<?") || rest.starts_with("<!")) { // declarations, doctype
            std::size_t close = svg.find('>', at);
            if (close == std::string_view::npos) return std::nullopt;
            at = close + 1;
            continue;
        }
        // The character after "<svg" must end the name, so that an element such as "<svgfoo>"
        // isn't taken for the root.
        if (!rest.starts_with("<svg") || rest.size() < 5 ||
            !(Blank(rest[4]) || rest[4] == '>' || rest[4] == '/'))
            return std::nullopt; // the first element isn't an svg
        std::size_t begin = at + 4;
        // The tag ends at the first '>' outside a quoted value.
        char quote = 0;
        for (std::size_t i = begin; i < svg.size(); ++i) {
            char c = svg[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                // The slash of a self-closing tag is left out: "<svg/>" gives begin 4 and end 4,
                // an empty span.
                std::size_t end = i > begin && svg[i - 1] == '/' ? i - 1 : i;
                return TagSpan{begin, end};
            }
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::vector<Attr> Attributes(std::string_view tag) {
    std::vector<Attr> out;
    std::size_t i = 0;
    for (;;) {
        while (i < tag.size() && Blank(tag[i]))
            ++i;
        std::size_t start = i;
        // A name runs to a blank or '=', so a prefixed one such as xmlns:xlink stays whole.
        while (i < tag.size() && !Blank(tag[i]) && tag[i] != '=')
            ++i;
        if (i == start) break;
        std::string_view name = tag.substr(start, i - start);
        while (i < tag.size() && Blank(tag[i]))
            ++i;
        // An attribute without a value ends the list here, and what was read before it is kept.
        if (i + 1 >= tag.size() || tag[i] != '=') break;
        ++i;
        while (i < tag.size() && Blank(tag[i]))
            ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) break;
        // Only the same kind of quote closes a value, so the other kind may stand inside it.
        std::size_t close = tag.find(tag[i], i + 1);
        if (close == std::string_view::npos) break;
        out.push_back({name, tag.substr(i + 1, close - i - 1), tag.substr(start, close + 1 - start)});
        i = close + 1;
    }
    return out;
}

// Splits the tag anew on each call; the first attribute of that name wins, and names are compared
// with case.
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name) {
    for (const Attr& a : Attributes(tag))
        if (a.name == name) return a.value;
    return std::nullopt;
}

// "0 0 64 32" with count 4 gives all four values, and "64px" with count 1 gives 64. Places past
// count stay 0. Too few numbers give nullopt, never a partial result.
std::optional<std::array<float, 4>> Numbers(std::string_view text, int count) {
    std::array<float, 4> v{};
    if (count < 1 || count > 4) return std::nullopt;
    for (int k = 0; k < count; ++k) {
        while (!text.empty() && (Blank(text.front()) || text.front() == ','))
            text.remove_prefix(1);
        float x = 0;
        // from_chars reads no further than the given end, which matters because a string_view
        // needn't end in a zero; it also ignores the locale's decimal comma.
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), x);
        if (ec != std::errc() || end == text.data()) return std::nullopt;
        v[static_cast<std::size_t>(k)] = x;
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    }
    return v;
}

} // namespace mb::sdl::svgtext
