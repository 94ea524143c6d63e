#include "profile/Store.h"

#include "platform/Engine.h"
#include "platform/UI.h"
#include "profile/InitScript.h"

#include <string>

namespace mb {

Store* Store::Of(const Engine& engine) {
    auto stores = engine.All<Store>();
    return stores.empty() ? nullptr : stores.front();
}

void Store::RequestPurchase() {
    requested_ = true;
    if (confirmation == PurchaseConfirmation::NextFrame) return; // Update confirms it
    if (cardText)
        cardText->text = "Add " + std::to_string(InitScript::waitedPurchaseGems) +
                         " gems?\nThis is a local test store:\nno payment is taken.";
    if (card) card->SetActive(true);
}

void Store::Update() {
    if (requested_ && confirmation == PurchaseConfirmation::NextFrame) Confirm();
}

void Store::Confirm() {
    requested_ = false;
    if (card) card->SetActive(false);
    if (InitScript::Instance) InitScript::Instance->PurchaseSucceded();
}

void Store::Cancel() {
    // The pack stays pending, as a store would keep an unfinished purchase; nothing is credited.
    requested_ = false;
    if (card) card->SetActive(false);
}

} // namespace mb
