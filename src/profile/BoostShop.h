// The boost shop: sells packs of one boost for gems, three offers at a time.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Render.h"
#include "shared/Vocabulary.h"

#include <string>
#include <vector>

namespace mb {

class Image;
class Text;

// One boost's offers: pack sizes and their gem prices, parallel lists.
struct BoostProduct {
    Sprite icon;
    std::string description;
    std::vector<int> count;
    std::vector<int> GemPrices;
};

// What completes a purchase from the shop: the popup's controller on the shop's object (the level
// flow's AnimationManager) pays the gems and stocks the boost, or opens the gem shop.
class BoostBuyer {
public:
    virtual ~BoostBuyer() = default;
    virtual void BuyBoost(BoostType boostType, int price, int count) = 0;
};

class BoostShop : public Behaviour {
public:
    Image* icon = nullptr;
    Text* description = nullptr;
    // One entry per boost, indexed by the BoostType value (ExtraMoves at 0 … Random_color at 7).
    std::vector<BoostProduct> boostProducts;

    // Fills the shop for one boost and shows it.
    void SetBoost(BoostType _boostType);
    // One of the offers "Image/BuyBoost1" … "Image/BuyBoost3" was tapped.
    void BuyBoost(Object& button);

    BoostType shownBoost() const { return boostType; }

private:
    BoostType boostType = BoostType::ExtraMoves;
};

} // namespace mb
