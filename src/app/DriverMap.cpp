// The driver's commands and dump members for this subsystem.
#include "app/Driver.h"

namespace mb {

void InstallMapCommands(Driver&, Engine&) {}

} // namespace mb
