// What the sound bank and the music player share: each follows the view and owns one player.
#pragma once

#include "platform/Audio.h"
#include "platform/Behaviour.h"

namespace mb {

// With no parent of its own, the behaviour's object rides on the main camera; returns the
// object's audio player, adding one when it has none.
AudioSource& AttachAudioPlayer(Behaviour& owner);

} // namespace mb
