/*
 * At start, gives the object's particle effect its layer and order, if it has one.
 */
#include "ads_audio/ParticleSorting.h"

#include "platform/Render.h"

namespace mb {

void ParticleSorting::Start() {
    if (auto* fx = gameObject().GetComponent<ParticleEffect>()) {
        fx->sortingLayer = 0;
        fx->sortingOrder = sortingOrder;
    }
}

} // namespace mb
