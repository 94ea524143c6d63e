// Text pictures with SDL_ttf, as textures. Glyphs are rendered white (and the outline, when asked,
// as a second white texture) so colour and fades are a colour modulation at draw time: a label
// whose colour animates never renders again. Textures are cached by (text, pixel size, outline,
// alignment) and go between frames by the sprite cache's rule (Eviction.h).
#pragma once

#include "platform/UI.h"
#include "platform/sdl/Eviction.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mb {
class Log;
}

namespace mb::sdl {

struct TextPicture {
    SDL_Texture* fill = nullptr;
    SDL_Texture* outline = nullptr; // drawn under the fill, `pad` pixels larger on every side (or null)
    int fillW = 0, fillH = 0;
    int w = 0, h = 0; // the whole picture (outline included)
    int pad = 0;
    std::uint64_t serial = 0;
};

class TextCache {
public:
    // Without a renderer it only measures.
    TextCache(SDL_Renderer* renderer, const std::filesystem::path& assetFolder);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // A bundled font (<assets>/fonts/*.ttf) first, then DejaVu Sans Bold and a few common system
    // fonts, then any TrueType font under /usr/share/fonts.
    static std::optional<std::filesystem::path> FindFont(const std::filesystem::path& assetFolder);
    static int OutlineWidth(int px) { return std::max(1, (px + 8) / 16); }

    bool hasFont() const { return !font_.empty(); }
    const std::filesystem::path& fontPath() const { return fontPath_; }
    const TextPicture* Get(const std::string& text, int px, bool outline, Text::Align align);
    // The width of one line at `px` as Get would draw it, outline included; 0 without a font.
    float Measure(std::string_view line, int px, bool outline = true);
    // Once per drawn frame: pictures unused for a while go. True when any went.
    bool EndFrame();
    // Text sizes the screens up now will want: each is opened and its digits rendered ahead (one
    // size a frame, by MakeSome), and it stays open while wished for.
    void Preload(const std::vector<int>& px);
    void MakeSome();
    void SetLog(Log* log) { log_ = log; }
    std::size_t bytes() const { return eviction_.bytes(); }

private:
    struct Fonts {
        TTF_Font* fill = nullptr;
        TTF_Font* outline = nullptr;
        std::uint64_t lastUsed = 0;
        bool wished = false; // never closed while a screen wants it
    };
    struct Entry {
        std::string text;
        int px = 0;
        bool outline = false;
        Text::Align align = Text::Align::Center;
        TextPicture pic;
    };
    Fonts* FontsFor(int px);
    SDL_Texture* Upload(SDL_Surface* s);
    void Free(Entry& e);

    std::filesystem::path fontPath_;
    std::vector<char> font_;
    std::map<int, Fonts> fonts_; // by pixel size; only the few most recently used stay open
    std::unordered_map<std::uint64_t, Entry> entries_;
    SDL_Renderer* renderer_;
    SDL_ScaleMode scaleMode_;
    Eviction eviction_;
    std::vector<int> wishedPx_, aheadPx_;
    std::uint64_t frame_ = 1;           // for the open font sizes' own order
    std::uint64_t serial_ = 1ULL << 62; // apart from the sprite serials
    Log* log_ = nullptr;
    bool loggedMissing_ = false;
};

} // namespace mb::sdl
