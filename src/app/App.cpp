#include "app/App.h"

#include <cstdio>

namespace mb {
int RunApp(int, char**) {
    std::fprintf(stderr, "moonbrook: the game scene is not built yet\n");
    return 1;
}
} // namespace mb
