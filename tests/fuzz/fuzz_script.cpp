// The driver's script reader and commands on any text, against the real game scene on the
// headless backend, with a frame budget so that no input can run for long.
#include "app/Driver.h"
#include "platform/Engine.h"
#include "platform/headless/HeadlessBackend.h"
#include "scene/GameScene.h"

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
    mb::Engine engine(std::make_unique<mb::HeadlessBackend>(),
                      std::make_unique<mb::ManualClock>(mb::DateTime{2030, 1, 1, 12, 0, 0}), 1);
    engine.resources().SetAssetFolder(MOONBROOK_SOURCE_ASSETS);
    engine.app().dataFolder = dir;
    engine.settings().Open(dir);
    mb::RegisterGameScene(engine);
    std::ostringstream out;
    mb::Driver driver(
        engine, [&] { engine.LoadSceneNow("game"); }, out);
    driver.frameBudget = 600;
    (void)driver.Run(mb::ParseScript(text));
    return 0;
}
