// The command line of the game: picks a backend and runs the game scene.
#pragma once

namespace mb {
int RunApp(int argc, char** argv);
}
