// The help pages: pictures shown one at a time, paged with Next and Back.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Render.h"

#include <vector>

namespace mb {

class Image;

class Tutorial : public Behaviour {
public:
    std::vector<Sprite> sprites;
    Image* image = nullptr;
    int i = 0;

    void Next();
    void Back();

private:
    void ShowPage();
};

} // namespace mb
