/*
 * Animation events reach ItemAnimEvents as named messages, which tint the explosion and tell the
 * item that its destroy animation is over. The other two behaviours start an effect's clip and
 * particles, or time how long a banner stays up.
 */
#include "flow/Effects.h"

#include "flow/Item.h"
#include "flow/LevelManager.h"
#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/Render.h"

namespace mb {

void ItemAnimEvents::Awake() {
    OnMessage("SetAnimationDestroyingFinished", [this] { SetAnimationDestroyingFinished(); });
    OnMessage("Burst", [this] { Burst(); });
    OnMessage("Rest", [this] {
        // A pending burst trigger means the effect is already in use again, and stopping it here
        // would swallow that burst.
        if (auto* anim = gameObject().GetComponent<Animator>(); anim && !anim->HasTrigger("burst"))
            anim->Stop();
    });
}

void ItemAnimEvents::SetAnimationDestroyingFinished() {
    if (Item* it = item.get()) it->SetAnimationDestroyingFinished();
}

void ItemAnimEvents::Burst() {
    LevelManager* l = LevelManager::THIS;
    auto* anim = gameObject().GetComponent<Animator>();
    if (!l || !anim) return;
    const int c = anim->GetInteger("color");
    // A colour index without an entry in the table leaves the effect as it was, with no particles
    // started.
    if (c < 0 || static_cast<std::size_t>(c) >= l->scoresColors.size()) return;
    const Color tint = l->scoresColors[static_cast<std::size_t>(c)];
    if (auto* sr = gameObject().GetComponent<SpriteRenderer>())
        sr->color = {tint.r, tint.g, tint.b, sr->color.a};
    if (auto* p = gameObject().GetComponent<ParticleEffect>()) {
        p->startColor = tint;
        p->Play();
    }
}

void EffectAutoPlay::Start() {
    if (auto* a = gameObject().GetComponent<LegacyAnimation>()) a->Play();
    if (auto* p = gameObject().GetComponent<ParticleEffect>()) p->Play();
}

void ShowBriefly::OnEnable() {
    // A countdown left from an earlier showing would hide this one too soon.
    StopAllRoutines();
    if (auto* a = gameObject().GetComponent<LegacyAnimation>()) a->Play();
    StartRoutine(HideLater());
}

void ShowBriefly::OnDisable() {
    gameObject().SetActive(false);
}

Routine ShowBriefly::HideLater() {
    co_await WaitSeconds(seconds);
    gameObject().SetActive(false);
}

} // namespace mb
