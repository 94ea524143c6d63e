/*
 * Fills the boost popup from the product table and turns a tapped offer back into a purchase.
 * SetBoost writes pack size and price into each offer's labels, and BuyBoost reads those labels
 * again instead of the table. The label format is therefore shared by both methods: a change to
 * the "x" prefix in one has to be made in the other.
 */
#include "profile/BoostShop.h"

#include "platform/Engine.h"
#include "platform/UI.h"
#include "profile/ShopText.h"

namespace mb {

namespace {
// Null when the path or its Text is missing, so callers can skip that label.
Text* TextAt(Object& root, const std::string& path) {
    Object* o = root.Find(path);
    return o ? o->GetComponent<Text>() : nullptr;
}
} // namespace

void BoostShop::SetBoost(BoostType _boostType) {
    boostType = _boostType;
    gameObject().SetActive(true);
    auto index = static_cast<std::size_t>(boostType);
    // Also keeps a type with no table entry from indexing past the end.
    if (index >= boostProducts.size()) {
        engine().log().Write("Boost shop: no offers for " + std::string(ToString(boostType)));
        return;
    }
    const BoostProduct& p = boostProducts[index];
    if (icon) icon->sprite = p.icon;
    if (description) description->text = p.description;
    // The loop below reads three entries from both lists, so each length is checked.
    if (p.count.size() < 3 || p.GemPrices.size() < 3) {
        engine().log().Write("Boost shop: " + std::string(ToString(boostType)) +
                             " has fewer than three offers");
        return;
    }
    // Object names count from 1 and the lists from 0: BuyBoost2 shows count[1] and GemPrices[1].
    for (std::size_t i = 1; i <= 3; ++i) {
        std::string offer = "Image/BuyBoost" + std::to_string(i);
        if (Text* t = TextAt(gameObject(), offer + "/Count")) t->text = "x" + std::to_string(p.count[i - 1]);
        if (Text* t = TextAt(gameObject(), offer + "/Price")) t->text = std::to_string(p.GemPrices[i - 1]);
    }
}

void BoostShop::BuyBoost(Object& button) {
    Text* countText = TextAt(button, "Count");
    Text* priceText = TextAt(button, "Price");
    // The label "x5" is parsed as 5; a missing label gives nullopt and ends in the log line below.
    auto count = countText ? ParseShopNumber(RemoveAll(countText->text, "x")) : std::nullopt;
    auto price = priceText ? ParseShopNumber(priceText->text) : std::nullopt;
    if (!count || !price) {
        engine().log().Write("Boost shop: the offer " + button.name + " has no decimal count and price");
        return;
    }
    // Without a BoostBuyer on the shop's own object the tap does nothing.
    if (auto* menu = gameObject().GetComponent<BoostBuyer>()) menu->BuyBoost(boostType, *price, *count);
}

} // namespace mb
