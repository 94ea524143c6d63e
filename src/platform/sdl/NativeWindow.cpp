// Kept apart: the X11 headers that SDL_syswm.h pulls in define macros (None, Bool, Status) that
// clash with ordinary names elsewhere.
#include "platform/sdl/SdlWindowBackend.h"

#include <SDL2/SDL_syswm.h>

namespace mb::sdl {

std::uint64_t SdlWindowBackend::nativeWindowId() const {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) return static_cast<std::uint64_t>(info.info.x11.window);
#endif
    return 0;
}

} // namespace mb::sdl
