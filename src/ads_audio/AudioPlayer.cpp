/*
 * Finds or adds the one audio source on a behaviour's object, first hanging a parentless object at
 * the main camera's position when there is a camera.
 */
#include "ads_audio/AudioPlayer.h"

#include "platform/Engine.h"
#include "platform/Render.h"

namespace mb {

AudioSource& AttachAudioPlayer(Behaviour& owner) {
    Object& o = owner.gameObject();
    if (!o.parent())
        if (Camera* cam = owner.engine().mainCamera()) {
            o.SetParent(&cam->gameObject(), false);
            o.localPosition = {};
        }
    if (auto* s = o.GetComponent<AudioSource>()) return *s;
    return o.AddComponent<AudioSource>();
}

} // namespace mb
