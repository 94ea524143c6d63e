/*
 * Fills a marker's label once, at Start, from the name of its grandparent object; a name that does
 * not parse is logged and the text stays as it was.
 */
#include "map/MapLevelNumber.h"

#include "platform/Engine.h"
#include "platform/UI.h"

#include <charconv>
#include <string>

namespace mb {

void MapLevelNumber::Start() {
    Object* parent = gameObject().parent();
    Object* owner = parent ? parent->parent() : nullptr;
    if (!owner) {
        engine().log().Write("The level number label '" + gameObject().name + "' has no marker above it.");
        return;
    }
    std::string digits = owner->name;
    for (std::size_t at = digits.find("Level"); at != std::string::npos; at = digits.find("Level"))
        digits.erase(at, 5);
    int number = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The whole remainder must be digits: "Level12" gives 12, while "Level12b" stops early and is
    // refused.
    if (ec != std::errc() || end != digits.data() + digits.size()) {
        engine().log().Write("The marker name '" + owner->name + "' does not end in a level number.");
        return;
    }
    if (auto* text = gameObject().GetComponent<Text>()) text->text = std::to_string(number);
}

} // namespace mb
