// The driver's commands and dump members for this subsystem.
#include "app/Driver.h"

namespace mb {

void InstallFlowCommands(Driver&, Engine&) {}

} // namespace mb
