// The local store layer for gem packs. Real money is out of reach here: choosing a pack records
// the pending gems (InitScript::waitedPurchaseGems), and this layer confirms the purchase the way a
// platform store would report success, then credits it through PurchaseSucceded. No payment is
// taken or implied. How the purchase is confirmed is the policy the game is built with: players
// answer a confirmation card; scripted runs (headless) confirm on the next frame.
#pragma once

#include "platform/Behaviour.h"

namespace mb {

class Engine;
class Text;

enum class PurchaseConfirmation {
    Card,      // the card asks; nothing is credited until its Confirm (what players see)
    NextFrame, // the frame after the request confirms it, as a store answering at once would
};

class Store : public Behaviour {
public:
    Object* card = nullptr;   // the confirmation card (windowed runs)
    Text* cardText = nullptr; // its message
    PurchaseConfirmation confirmation = PurchaseConfirmation::Card;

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
