// moonbrook-levels check FILE|DIR: see LevelsTool.h.
#include "LevelsTool.h"

#include <iostream>
#include <string>
#include <vector>

// Skips the program name only when there is one; with argc 0 the list is empty.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return mb::RunLevelsTool(args, std::cout, std::cerr);
}
