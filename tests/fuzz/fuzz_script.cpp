// The driver's script reader and commands on any text, against the real game scene on the
// headless backend, with a frame budget so that no input can run for long.
#include "app/Driver.h"
#include "app/MakeGame.h"
#include "platform/Engine.h"

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("moonbrook_fuzz_script_" + std::to_string(::getpid()));
    std::string text(reinterpret_cast<const char*>(data), size);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    mb::GameConfig config = mb::HeadlessGame(1, dir);
    config.assets = MOONBROOK_SOURCE_ASSETS;
    const std::unique_ptr<mb::Engine> game = mb::MakeGame(std::move(config));
    mb::Engine& engine = *game;
    std::ostringstream out;
    mb::Driver driver(
        engine, [&] { mb::StartGame(engine); }, out);
    driver.frameBudget = 600;
    (void)driver.Run(mb::ParseScript(text));
    return 0;
}
