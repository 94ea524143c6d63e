// Which handler a menu button calls, by name (and the argument it names), so that a script can
// press the button the way a player would ("ui GemsShop Buy Pack3").
#pragma once

#include "platform/Component.h"

#include <string>

namespace mb {

class MenuButton : public Component {
public:
    std::string handler;
    std::string arg;
};

} // namespace mb
