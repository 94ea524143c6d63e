/*
 * Renders text with SDL_ttf and keeps the results as textures, found by a hash of text, size,
 * outline and alignment. One font file is read into memory at the start, and FontsFor opens it at
 * each pixel size needed, once for the fill and once for the outline. Get and Measure go through
 * FontsFor, while Preload and MakeSome open the sizes a screen will want, one a call. EndFrame
 * ages both textures and fonts, and pictures handed out by Get may be gone after it.
 */
#include "platform/sdl/TextCache.h"

#include "platform/Log.h"
#include "platform/sdl/DrawList.h"
#include "platform/sdl/SpriteCache.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace mb::sdl {

namespace {
constexpr int kMaxPx = 512;
constexpr std::uint64_t kMaxIdleFrames = 300; // five seconds: text renders again in well under a millisecond
constexpr std::size_t kBudgetBytes = std::size_t{32} << 20;
// This limits only the sizes not wished for; those marked by Preload or MakeSome are not counted.
constexpr std::size_t kOpenSizes = 4;
// Colour isn't part of the cache key: pictures are rendered white, and a colour multiplied onto
// white comes out as itself.
const SDL_Color kWhite{255, 255, 255, 255};

int WrappedAlign(Text::Align a) {
    switch (a) {
    case Text::Align::Left:
        return TTF_WRAPPED_ALIGN_LEFT;
    case Text::Align::Right:
        return TTF_WRAPPED_ALIGN_RIGHT;
    default:
        return TTF_WRAPPED_ALIGN_CENTER;
    }
}
} // namespace

// Tries the bundled fonts folder first, then a list of known bold fonts, and last searches the
// system's font folder. Nullopt means that none of them gave a font.
std::optional<std::filesystem::path> TextCache::FindFont(const std::filesystem::path& assetFolder) {
    namespace fs = std::filesystem;
    // Passing an error code keeps the filesystem calls that take it from throwing: a folder that
    // can't be read simply yields no font.
    std::error_code ec;
    auto firstTtf = [&](const fs::path& dir, bool recursive) -> std::optional<fs::path> {
        std::vector<fs::path> found;
        if (!fs::is_directory(dir, ec)) return std::nullopt;
        auto consider = [&](const fs::directory_entry& e) {
            auto ext = e.path().extension().string();
            if (e.is_regular_file(ec) && (ext == ".ttf" || ext == ".TTF")) found.push_back(e.path());
        };
        if (recursive) {
            for (auto it =
                     fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
                 !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
                consider(*it);
        } else {
            for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
                 it.increment(ec))
                consider(*it);
        }
        if (found.empty()) return std::nullopt;
        // Directory order is unspecified, so sorting makes the choice the same on each run: of
        // b.ttf and a.ttf, a.ttf is taken.
        std::sort(found.begin(), found.end());
        return found.front();
    };
    if (!assetFolder.empty())
        if (auto bundled = firstTtf(assetFolder / "fonts", false)) return bundled;
    for (const char* p :
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
          "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
          "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
          "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf"})
        if (fs::is_regular_file(p, ec)) return fs::path(p);
    return firstTtf("/usr/share/fonts", true);
}

TextCache::TextCache(SDL_Renderer* renderer, const std::filesystem::path& assetFolder)
    : renderer_(renderer), scaleMode_(SpriteCache::ScaleModeFor(renderer)),
      eviction_(kMaxIdleFrames, kBudgetBytes) {
    // A file that can't be read leaves font_ empty, just as finding none does, and Get and Measure
    // take an empty font_ to mean that there is no text to draw.
    if (auto path = FindFont(assetFolder)) {
        std::ifstream in(*path, std::ios::binary);
        font_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!font_.empty()) fontPath_ = *path;
    }
}

// The fonts must be closed before SDL_ttf shuts down, and the textures freed while their renderer
// still lives.
TextCache::~TextCache() {
    for (auto& [key, e] : entries_)
        Free(e);
    for (auto& [px, f] : fonts_) {
        if (f.fill) TTF_CloseFont(f.fill);
        if (f.outline) TTF_CloseFont(f.outline);
    }
}

// Returns the open fonts of a size, opening them if need be. Opening one may close another, so a
// pointer from an earlier call shouldn't be held across this one.
TextCache::Fonts* TextCache::FontsFor(int px) {
    auto it = fonts_.find(px);
    if (it != fonts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    // Each open size holds its own face and glyph cache (a few hundred kB): the game uses a
    // dozen sizes or more, but only a few at a time.
    std::size_t open = 0;
    auto oldest = fonts_.end();
    for (auto f = fonts_.begin(); f != fonts_.end(); ++f) {
        if (f->second.wished) continue;
        ++open;
        if (oldest == fonts_.end() || f->second.lastUsed < oldest->second.lastUsed) oldest = f;
    }
    // With four unwished sizes open, asking for a fifth closes the one used longest ago. Since
    // open is at least 4 here, oldest points at a real entry.
    if (open >= kOpenSizes) {
        if (oldest->second.fill) TTF_CloseFont(oldest->second.fill);
        if (oldest->second.outline) TTF_CloseFont(oldest->second.outline);
        fonts_.erase(oldest);
    }
    auto openAt = [&](int outline) -> TTF_Font* {
        // The font bytes stay ours; each size reads them in place.
        SDL_RWops* rw = SDL_RWFromConstMem(font_.data(), static_cast<int>(font_.size()));
        // The 1 gives rw to SDL_ttf, which closes it along with the font, or at once if the font
        // can't be opened.
        TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
        if (f) {
            TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
            TTF_SetFontOutline(f, outline);
        }
        return f;
    };
    // Two fonts are kept for each size because changing a font's outline empties its glyph cache;
    // switching a single one back and forth would render the glyphs again each time.
    Fonts f{openAt(0), openAt(OutlineWidth(px)), frame_, false};
    // The fill is required, but a null outline is tolerated: Measure falls back to the fill, and
    // Get draws without an outline.
    if (!f.fill) {
        if (f.outline) TTF_CloseFont(f.outline);
        if (log_) log_->Write("Font " + fontPath_.string() + " couldn't be opened: " + TTF_GetError());
        // An empty font_ makes later calls return early instead of trying to open the font each
        // frame.
        font_.clear();
        return nullptr;
    }
    return &(fonts_[px] = f);
}

SDL_Texture* TextCache::Upload(SDL_Surface* s) {
    SDL_Texture* t = s ? SDL_CreateTextureFromSurface(renderer_, s) : nullptr;
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, scaleMode_);
    }
    return t;
}

float TextCache::Measure(std::string_view line, int px, bool outline) {
    if (font_.empty() || line.empty()) return 0;
    Fonts* f = FontsFor(std::clamp(px, 1, kMaxPx));
    TTF_Font* font = f ? (outline && f->outline ? f->outline : f->fill) : nullptr;
    int w = 0, h = 0;
    // SDL_ttf wants a zero-terminated string, which a string_view doesn't promise, hence the copy.
    // A failure measures as 0.
    if (!font || TTF_SizeUTF8(font, std::string(line).c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}

const TextPicture* TextCache::Get(const std::string& text, int px, bool outline, Text::Align align) {
    if (font_.empty()) {
        if (!loggedMissing_ && log_) log_->Write("No TrueType font was found: text is not drawn");
        loggedMissing_ = true;
        return nullptr;
    }
    // Clamping before the key is built lets sizes 600 and 512 share one picture.
    px = std::clamp(px, 1, kMaxPx);
    bool multiline = text.find('\n') != std::string::npos;
    if (!multiline) align = Text::Align::Center; // one line: alignment is placement, not shape
    std::uint64_t key = Hasher().Add(text).Add(px).Add(outline).Add(align).value();
    auto it = entries_.find(key);
    // Every part of the key is compared, so a hash collision leads to a new rendering and not to
    // the wrong text.
    if (it != entries_.end() && it->second.text == text && it->second.px == px &&
        it->second.outline == outline && it->second.align == align) {
        eviction_.Use(key);
        return &it->second.pic;
    }
    Fonts* f = FontsFor(px);
    if (!f) return nullptr;
    auto render = [&](TTF_Font* font) -> SDL_Surface* {
        if (!font) return nullptr;
        if (!multiline) return TTF_RenderUTF8_Blended(font, text.c_str(), kWhite);
        // The alignment stays set on the font, which other texts of this size share, so it is set
        // before each wrapped rendering.
        TTF_SetFontWrappedAlign(font, WrappedAlign(align));
        // A wrap width of 0 breaks lines only at the newlines in the text.
        return TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), kWhite, 0);
    };
    Entry e;
    e.text = text;
    e.px = px;
    e.outline = outline;
    e.align = align;
    SDL_Surface* fill = render(f->fill);
    SDL_Surface* under = outline ? render(f->outline) : nullptr;
    e.pic.fill = Upload(fill);
    bool ok = e.pic.fill != nullptr;
    std::size_t bytes = 0;
    if (ok) {
        e.pic.w = e.pic.fillW = fill->w;
        e.pic.h = e.pic.fillH = fill->h;
        bytes = static_cast<std::size_t>(fill->w) * fill->h * 4;
    }
    // A failed outline leaves a picture with the fill alone. When it works, the picture takes the
    // outline's larger size: a fill of 100 x 40 counts 16,000 bytes, an outline of 106 x 46 adds
    // 19,504, and 35,504 go to the eviction.
    if (ok && (e.pic.outline = Upload(under))) {
        e.pic.pad = OutlineWidth(px);
        e.pic.w = under->w;
        e.pic.h = under->h;
        bytes += static_cast<std::size_t>(under->w) * under->h * 4;
    }
    if (fill) SDL_FreeSurface(fill);
    if (under) SDL_FreeSurface(under);
    if (!ok) return nullptr; // nothing to draw (blank text) or out of memory
    e.pic.serial = ++serial_;
    if (it != entries_.end()) { // a hash collision: the newer one stays
        Free(it->second);
        entries_.erase(it);
    }
    eviction_.Add(key, bytes);
    return &(entries_[key] = std::move(e)).pic;
}

void TextCache::Free(Entry& e) {
    if (e.pic.fill) SDL_DestroyTexture(e.pic.fill);
    if (e.pic.outline) SDL_DestroyTexture(e.pic.outline);
    e.pic.fill = e.pic.outline = nullptr;
}

// Sizes no longer wished for stay open, but count towards the limit in FontsFor again and can be
// closed there.
void TextCache::Preload(const std::vector<int>& px) {
    if (px == wishedPx_) return;
    wishedPx_ = px;
    for (auto& [size, f] : fonts_)
        f.wished = false;
    aheadPx_.clear();
    for (int p : px) {
        p = std::clamp(p, 1, kMaxPx);
        if (auto f = fonts_.find(p); f != fonts_.end())
            f->second.wished = true;
        else
            aheadPx_.push_back(p);
    }
}

// Opens one size a call, starting from the end of the list, which spreads the cost over several
// calls.
void TextCache::MakeSome() {
    if (aheadPx_.empty() || font_.empty()) return;
    int px = aheadPx_.back();
    aheadPx_.pop_back();
    Fonts* f = FontsFor(px);
    if (!f) return;
    // FontsFor opens a size as unwished, so the mark is set afterwards; without it this size could
    // be the next one closed.
    f->wished = true;
    // The glyphs numbers are made of, into SDL_ttf's own cache of the size.
    for (TTF_Font* font : {f->fill, f->outline})
        if (SDL_Surface* s = font ? TTF_RenderUTF8_Blended(font, "+-0123456789", kWhite) : nullptr)
            SDL_FreeSurface(s);
}

bool TextCache::EndFrame() {
    // frame_ is the clock behind lastUsed, so fonts used in the same frame tie for age. The fonts
    // themselves are closed in FontsFor, not here.
    ++frame_;
    auto gone = eviction_.EndFrame();
    for (std::uint64_t key : gone) {
        auto it = entries_.find(key);
        Free(it->second);
        entries_.erase(it);
    }
    return !gone.empty();
}

} // namespace mb::sdl
