// The driver's commands and dump members for the profile.
#include "app/Driver.h"
#include "profile/InitScript.h"

#include <string>

namespace mb {

void InstallProfileCommands(Driver& d, Engine&) {
    d.extraDumpMembers["lifes"] = [](Engine&) { return std::to_string(InitScript::lifes()); };
    d.extraDumpMembers["gems"] = [](Engine&) { return std::to_string(InitScript::Gems); };
}

} // namespace mb
