// moonbrook-playtest: the bot plays every level many times; the report shows the difficulty curve.
#include "Calibrate.h"
#include "Playtest.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--worker")
        return mb::playtest::RunWorker({args.begin() + 1, args.end()}, std::cout, std::cerr);
    if (!args.empty() && args[0] == "calibrate")
        return mb::playtest::RunCalibrate({args.begin() + 1, args.end()}, std::cout, std::cerr);
    if (!args.empty() && args[0] == "merge")
        return mb::playtest::RunMerge({args.begin() + 1, args.end()}, std::cout, std::cerr);
    // Workers are this same program; the kernel's link names it even when started through PATH.
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) self = std::filesystem::absolute(argv[0]);
    if (!args.empty() && args[0] == "verify")
        return mb::playtest::RunVerify(self, {args.begin() + 1, args.end()}, std::cout, std::cerr);
    return mb::playtest::RunPlaytest(self, args, std::cout, std::cerr);
}
