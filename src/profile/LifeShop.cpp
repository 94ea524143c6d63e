/*
 * Puts CostIfRefill on the button as plain decimal digits, a form ParseShopNumber can read back; a
 * missing price object is skipped.
 */
#include "profile/LifeShop.h"

#include "platform/Object.h"
#include "platform/UI.h"

#include <string>

namespace mb {

void LifeShop::OnEnable() {
    if (Object* price = gameObject().Find("Image/BuyLife/Price"))
        if (auto* text = price->GetComponent<Text>()) text->text = std::to_string(CostIfRefill);
}

} // namespace mb
