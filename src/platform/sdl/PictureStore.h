// Large rasterised pictures kept on disk between runs, in the player's cache folder: the map's
// background alone takes a tenth of a second of SVG rasterising, which every start would
// otherwise pay before its first frame. A file is named by a hash of everything that decides its
// pixels (the SVG text, the size, the rasteriser), so a changed sprite simply misses. Files are
// written whole under a temporary name and renamed; one that doesn't check out (size, header,
// checksum) is a miss and is removed. The least recently used go past the byte budget.
#pragma once

#include "platform/sdl/Compositor.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace mb::sdl {

class PictureStore {
public:
    // Empty folder: no store (every Load misses, Save does nothing).
    PictureStore(std::filesystem::path folder, std::uintmax_t budgetBytes);

    // $XDG_CACHE_HOME/moonbrook/pictures, else ~/.cache/moonbrook/pictures; empty without either.
    static std::filesystem::path DefaultFolder();
    // What names a picture of this SVG text at w x h.
    static std::uint64_t KeyFor(std::string_view svg, int w, int h);

    bool enabled() const { return !folder_.empty(); }
    bool Load(std::uint64_t key, int w, int h, PixelBuffer& out);
    void Save(std::uint64_t key, const PixelBuffer& pixels);
    std::filesystem::path FileFor(std::uint64_t key) const;

private:
    void Trim();

    std::filesystem::path folder_;
    std::uintmax_t budget_;
    bool folderReady_ = false;
};

} // namespace mb::sdl
