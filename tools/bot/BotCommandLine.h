// The bot's command line, shared by moonbrook-bot and the playtest's workers:
//   --level N [--levels DIR] [--seed S] [--continues N] [--boost TYPE]... [--think SECONDS]
//   [--strength random|points|goal|lookahead]
#pragma once

#include "Bot.h"

#include <filesystem>
#include <string>
#include <vector>

namespace mb::bot {

struct BotRequest {
    int level = 0;
    std::filesystem::path levels;
    BotOptions options;
};

// Reads the options in `args` (the words after the program name). False with `error` set when
// an option is unknown, lacks its value or has a bad one.
bool ParseBotArgs(const std::vector<std::string>& args, BotRequest& request, std::string& error);

// The shipped level folder, found as the game finds its assets.
std::filesystem::path DefaultLevelFolder();

} // namespace mb::bot
