// The real scene with helpers to read what reached the disk and to restart the game on the same
// data folder.
#pragma once

#include "support/GameFixture.h"

#include "platform/Settings.h"
#include "profile/InitScript.h"

#include <string>

namespace mb::test {

class ProfileFixture : public GameFixture {
protected:
    // The stored settings as a new start of the game would read them from disk.
    SettingsStore Disk() {
        SettingsStore disk;
        disk.Open(dataDir);
        return disk;
    }
    InitScript& profile() { return *InitScript::Instance; }
    // Quits the running game as the player would and starts it again on the same data folder.
    void Restart() {
        engine->NotifyQuit();
        engine->Shutdown();
        Make(1);
    }
    // Builds and wakes the scene without running a frame.
    void StartScene() { Run("frames 0"); }
};

} // namespace mb::test
