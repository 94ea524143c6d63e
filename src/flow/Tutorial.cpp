/*
 * Pages through a list of pictures: Next and Back move the index, then ShowPage puts that picture
 * into the image and resizes it to the box its SVG declares.
 */
#include "flow/Tutorial.h"

#include "platform/Engine.h"
#include "platform/UI.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace mb {

namespace {
// A picture's natural size is the box of its vector drawing (the viewBox of the SVG).
std::optional<Vector2> NaturalSize(const Resources& res, const Sprite& sprite) {
    if (sprite.empty()) return std::nullopt;
    auto svg = res.LoadText("sprites/" + sprite.name + ".svg");
    if (!svg) return std::nullopt;
    auto at = svg->find("viewBox=\"");
    if (at == std::string::npos) return std::nullopt;
    float box[4] = {};
    // Skips the 9 characters of the search text, up to the first number; "0 0 640 480" then yields
    // 640 by 480.
    const char* p = svg->data() + at + 9;
    const char* end = svg->data() + svg->size();
    for (float& v : box) {
        while (p < end && *p == ' ')
            ++p;
        auto [next, ec] = std::from_chars(p, end, v);
        if (ec != std::errc()) return std::nullopt;
        p = next;
    }
    return Vector2{box[2], box[3]};
}
} // namespace

void Tutorial::Next() {
    // Paging stops at the last picture instead of wrapping; the inner max keeps the upper bound at
    // 0 for an empty list.
    i = std::clamp(i + 1, 0, std::max(0, static_cast<int>(sprites.size()) - 1));
    ShowPage();
}

void Tutorial::Back() {
    i = std::clamp(i - 1, 0, std::max(0, static_cast<int>(sprites.size()) - 1));
    ShowPage();
}

void Tutorial::ShowPage() {
    if (!image || sprites.empty()) return;
    const Sprite& page = sprites[static_cast<std::size_t>(i)];
    image->sprite = page;
    // Without a readable size the rect keeps the one it had.
    if (auto size = NaturalSize(engine().resources(), page))
        if (auto* rect = image->gameObject().GetComponent<Rect>()) rect->size = *size;
}

} // namespace mb
