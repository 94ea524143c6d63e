// The local store layer for gem packs. Real money is out of reach here: choosing a pack records
// the pending gems (InitScript::waitedPurchaseGems), and this layer confirms the purchase the way a
// platform store would report success, then credits it through PurchaseSucceded. No payment is
// taken or implied: headless runs confirm on the next frame, a window asks on a confirmation card.
#pragma once

#include "platform/Behaviour.h"

namespace mb {

class Engine;
class Text;

class Store : public Behaviour {
public:
    Object* card = nullptr;   // the confirmation card (windowed runs)
    Text* cardText = nullptr; // its message

    // The store of the running scene, if it has one.
    static Store* Of(const Engine& engine);

    // The player chose a pack: confirm the pending gems.
    void RequestPurchase();
    // The card's buttons.
    void Confirm();
    void Cancel();
    bool awaitingConfirmation() const { return requested_; }

    void Update() override;

private:
    bool requested_ = false;
};

} // namespace mb
