// The date-time reader on any text: it takes exactly the text form, and whatever it takes writes
// back to the same text, counts to the same second and stays inside the years the form can hold.
#include "platform/Clock.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto t = mb::DateTime::Parse(text);
    if (!t) return 0;
    if (t->ToString() != text) std::abort();
    if (*t < mb::DateTime::First() || *t > mb::DateTime::Last()) std::abort();
    const std::int64_t seconds = t->ToSeconds();
    if (mb::DateTime::FromSeconds(seconds) != *t) std::abort();
    // A step of up to a day either way lands on a moment that reads back too.
    std::int64_t step = 0;
    std::memcpy(&step, data, size < sizeof step ? size : sizeof step);
    step %= 86400;
    const mb::DateTime moved = t->AddSeconds(step);
    if (moved.ToSeconds() != seconds + step) std::abort();
    if (moved >= mb::DateTime::First() && moved <= mb::DateTime::Last() &&
        mb::DateTime::Parse(moved.ToString()) != moved)
        std::abort();
    return 0;
}
