#include "flow/BoostIcon.h"

#include "platform/Object.h"

namespace mb {

namespace {
void Show(Object& root, const char* path, bool show) {
    if (Object* o = root.Find(path)) o->SetActive(show);
}
} // namespace

void BoostIcon::LockBoost() {
    Show(gameObject(), "Lock", true);
    Show(gameObject(), "Indicator", false);
}

void BoostIcon::UnLockBoost() {
    Show(gameObject(), "Lock", false);
    Show(gameObject(), "Indicator", true);
}

bool BoostIcon::IsLocked() const {
    Object* lock = gameObject().Find("Lock");
    return lock && lock->activeSelf();
}

} // namespace mb
