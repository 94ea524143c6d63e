// moonbrook-bot: plays one level headless and prints the result as a CSV line.
#include "BotCommandLine.h"

#include <cstdio>

// Exits with 2 for a bad command line, 1 when the game ended in an error and 0 for any other
// outcome, a lost level included.
int main(int argc, char** argv) {
    mb::bot::BotRequest request;
    std::string error;
    if (!mb::bot::ParseBotArgs(std::vector<std::string>(argv + 1, argv + argc), request, error)) {
        std::fprintf(stderr,
                     "moonbrook-bot: %s\nusage: moonbrook-bot --level N [--levels DIR] [--seed S] "
                     "[--continues N] [--boost ExtraMoves|ExtraTime]... [--think SECONDS]\n"
                     "       [--strength random|points|goal|lookahead]\n",
                     error.c_str());
        return 2;
    }
    const mb::bot::GameResult r = mb::bot::PlayOneGame(request.levels, request.level, request.options);
    // Printed before the outcome is looked at, so a failed game still leaves its header and row on
    // stdout while the message goes to stderr.
    std::printf("%s\n%s\n", mb::bot::CsvHeader().c_str(), mb::bot::ToCsv(r).c_str());
    if (r.outcome == mb::bot::Outcome::Error) {
        std::fprintf(stderr, "moonbrook-bot: level %d: %s\n", r.level, r.error.c_str());
        return 1;
    }
    return 0;
}
