// Stored values applied to the profile and the life timer: any values in the store, any moves of
// the wall clock. Start-up brings each value into its range, the lives stay between 0 and the
// cap, the countdown stays a finite time of at most two periods and every life label reads as
// minutes and seconds (or "Full").
#include "app/MakeGame.h"
#include "flow/LevelManager.h"
#include "platform/Engine.h"
#include "platform/UI.h"
#include "profile/InitScript.h"
#include "profile/LIFESAddCounter.h"
#include "profile/StoredProfile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    template <class T> T Take() {
        T v{};
        const std::size_t n = size < sizeof v ? size : sizeof v;
        std::memcpy(&v, data, n);
        data += n;
        size -= n;
        return v;
    }
};

bool LabelReads(const std::string& text) {
    if (text == mb::LIFESAddCounter::kFullText) return true;
    // "mm:ss" or "hh:mm:ss", each field two digits or more.
    std::size_t fields = 0, digits = 0;
    for (char c : text) {
        if (c == ':') {
            if (digits < 2) return false;
            ++fields;
            digits = 0;
        } else if (c >= '0' && c <= '9') {
            ++digits;
        } else {
            return false;
        }
    }
    return digits >= 2 && (fields == 1 || fields == 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in{data, size};
    mb::StoredProfile stored;
    stored.RestLifeTimer = in.Take<float>();
    stored.Lifes = in.Take<std::int32_t>();
    stored.Gems = in.Take<std::int32_t>();
    stored.Music = in.Take<std::int32_t>();
    stored.Sound = in.Take<std::int32_t>();
    const auto clockSteps = in.Take<std::uint32_t>();
    stored.DateOfExit.assign(reinterpret_cast<const char*>(in.data), in.size < 40 ? in.size : 40);

    // The rules on their own: every value ends in range, and a second pass changes nothing.
    const mb::DateTime start{2030, 1, 1, 12, 0, 0};
    mb::StoredProfile ranged = stored;
    mb::BringIntoRange(ranged, {5, 960, start});
    if (!(ranged.RestLifeTimer >= 0 && ranged.RestLifeTimer <= 960) || ranged.Lifes < 0 || ranged.Lifes > 5 ||
        ranged.Gems < 0 || ranged.Gems > mb::kMostGems || ranged.Music < 0 || ranged.Music > 1)
        std::abort();
    if (!mb::BringIntoRange(ranged, {5, 960, start}).empty()) std::abort();

    // The same values in the store of the real game, on its map with the life counter running.
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("moonbrook_fuzz_profile_" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    auto clock = std::make_unique<mb::ManualClock>(start);
    mb::ManualClock* wall = clock.get();
    mb::GameConfig config = mb::HeadlessGame(1, dir);
    config.clock = std::move(clock);
    config.assets = MOONBROOK_SOURCE_ASSETS;
    const std::unique_ptr<mb::Engine> game = mb::MakeGame(std::move(config));
    mb::Engine& engine = *game;
    mb::SettingsStore& st = engine.settings();
    st.SetInt("Lauched", 1);
    st.SetFloat("RestLifeTimer", stored.RestLifeTimer);
    st.SetString("DateOfExit", stored.DateOfExit);
    st.SetInt("Lifes", stored.Lifes);
    st.SetInt("Gems", stored.Gems);
    st.SetInt("Music", stored.Music);
    st.SetInt("Sound", stored.Sound);
    mb::StartGame(engine);
    mb::InitScript* profile = mb::InitScript::Instance;
    if (!profile) std::abort();
    const float period = profile->RefillPeriod();
    for (int step = 0; step < 8; ++step) {
        // The clock jumps forward or back by up to about two days between runs of frames.
        const int jump = static_cast<int>((clockSteps >> (step * 4)) & 0xf) - 7;
        wall->Advance(jump * 25000.0);
        for (int f = 0; f < 3; ++f)
            engine.RunFrame();
        const int lifes = mb::InitScript::lifes();
        const float rest = mb::InitScript::RestLifeTimer;
        if (lifes < 0 || lifes > profile->CapOfLife) std::abort();
        if (!std::isfinite(rest) || rest > 2 * period + 1 || rest < -1) std::abort();
        if (mb::InitScript::Gems < 0 || mb::InitScript::Gems > mb::kMostGems) std::abort();
        for (mb::LIFESAddCounter* c : engine.All<mb::LIFESAddCounter>())
            if (auto* t = c->gameObject().GetComponent<mb::Text>(); t && c->gameObject().activeInHierarchy())
                if (!LabelReads(t->text)) std::abort();
    }
    engine.Shutdown();
    return 0;
}
