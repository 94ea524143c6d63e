/*
 * Keeps finished pictures as single binary files, a fixed header followed by the raw 32-bit
 * pixels. A caller gets a key from KeyFor and tries Load with it; after a miss it can make the
 * picture itself and hand it to Save under the same key. Load renews a file's time stamp, and
 * Trim, which ends each successful Save, deletes by those stamps. An empty folder_ is the off
 * switch that Load and Save both test through enabled().
 */
#include "platform/sdl/PictureStore.h"

#include "platform/sdl/DrawList.h"

#include <SDL2/SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace mb::sdl {

namespace fs = std::filesystem;

namespace {
// Bump when the layout of a file or the way pictures are made changes.
constexpr char kMagic[8] = {'M', 'B', 'P', 'X', '0', '0', '0', '1'};

// Goes to disk as raw bytes, so this layout is the file format: 8 + 4 * 4 + 8 + 8 = 40 bytes, with
// no padding between the fields.
struct Header {
    char magic[8];
    std::uint32_t w, h;
    std::uint32_t opaque, reserved;
    std::uint64_t key;
    std::uint64_t checksum;
};
static_assert(sizeof(Header) == 40);

// Cheap and word-wide: catches a file cut short or damaged, not an attacker (there is nothing to
// gain from a cache of one's own pictures).
std::uint64_t Checksum(const std::vector<std::uint32_t>& px) {
    // Starting from the pixel count and multiplying after each xor makes the length and the order
    // of the pixels matter, not just their values.
    std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ px.size();
    for (std::uint32_t v : px)
        h = (h ^ v) * 0x100000001B3ULL;
    return h;
}
} // namespace

PictureStore::PictureStore(fs::path folder, std::uintmax_t budgetBytes)
    : folder_(std::move(folder)), budget_(budgetBytes) {}

fs::path PictureStore::DefaultFolder() {
    // XDG asks to ignore a relative XDG_CACHE_HOME.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "moonbrook" / "pictures";
    if (const char* home = std::getenv("HOME"); home && *home && fs::path(home).is_absolute())
        return fs::path(home) / ".cache" / "moonbrook" / "pictures";
    return {};
}

std::uint64_t PictureStore::KeyFor(std::string_view svg, int w, int h) {
    const SDL_version* image = IMG_Linked_Version();
    Hasher k;
    // With kMagic in the key, a bump also changes the file names: files of the former layout are
    // no longer asked for and stay until Trim reaches them.
    k.Bytes(kMagic, sizeof kMagic).Add(w).Add(h).Add(image->major).Add(image->minor).Add(image->patch);
    k.Add(svg.size()).Bytes(svg.data(), svg.size());
    return k.value();
}

fs::path PictureStore::FileFor(std::uint64_t key) const {
    char name[32];
    // Zero-padded to 16 hex digits: key 0xabc gives 0000000000000abc.px.
    std::snprintf(name, sizeof name, "%016llx.px", static_cast<unsigned long long>(key));
    return folder_ / name;
}

bool PictureStore::Load(std::uint64_t key, int w, int h, PixelBuffer& out) {
    if (!enabled() || w <= 0 || h <= 0) return false;
    fs::path file = FileFor(key);
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    auto bad = [&] {
        in.close();
        std::error_code ec;
        fs::remove(file, ec);
        return false;
    };
    std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    std::error_code ec;
    // Checked before the pixel buffer is allocated: a 100 x 50 picture must be exactly 40 + 5000 *
    // 4 = 20040 bytes long.
    if (fs::file_size(file, ec) != sizeof(Header) + count * 4 || ec) return bad();
    Header head{};
    if (!in.read(reinterpret_cast<char*>(&head), sizeof head)) return bad();
    if (std::memcmp(head.magic, kMagic, sizeof kMagic) != 0 || head.key != key ||
        head.w != static_cast<std::uint32_t>(w) || head.h != static_cast<std::uint32_t>(h))
        return bad();
    std::vector<std::uint32_t> px(count);
    if (!in.read(reinterpret_cast<char*>(px.data()), static_cast<std::streamsize>(count * 4))) return bad();
    if (Checksum(px) != head.checksum) return bad();
    // The caller's buffer is touched only from here on, so a miss leaves it as it was.
    out.w = w;
    out.h = h;
    out.px = std::move(px);
    Seal(out);
    // Used now: the budget lets the longest unused go first.
    fs::last_write_time(file, fs::file_time_type::clock::now(), ec);
    return true;
}

void PictureStore::Save(std::uint64_t key, const PixelBuffer& pixels) {
    if (!enabled() || pixels.px.empty()) return;
    std::error_code ec;
    if (!folderReady_) {
        fs::create_directories(folder_, ec);
        if (ec) {
            folder_.clear(); // no cache here: stop trying
            return;
        }
        folderReady_ = true;
    }
    Header head{};
    std::memcpy(head.magic, kMagic, sizeof kMagic);
    head.w = static_cast<std::uint32_t>(pixels.w);
    head.h = static_cast<std::uint32_t>(pixels.h);
    head.opaque = pixels.opaque ? 1 : 0;
    head.key = key;
    head.checksum = Checksum(pixels.px);
    fs::path file = FileFor(key);
    fs::path temp = file;
    // The temporary file sits in the same folder, so the rename stays within one file system, and
    // the process id keeps two running games from writing to the same one.
    temp += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream outFile(temp, std::ios::binary | std::ios::trunc);
        outFile.write(reinterpret_cast<const char*>(&head), sizeof head);
        outFile.write(reinterpret_cast<const char*>(pixels.px.data()),
                      static_cast<std::streamsize>(pixels.px.size() * 4));
        // A full disk shows up here at the latest, before the rename could put a cut-short file in
        // place.
        if (!outFile.flush()) {
            outFile.close();
            fs::remove(temp, ec);
            return;
        }
    }
    fs::rename(temp, file, ec);
    if (ec) {
        fs::remove(temp, ec);
        return;
    }
    Trim();
}

void PictureStore::Trim() {
    struct File {
        fs::file_time_type used;
        std::uintmax_t size;
        fs::path path;
    };
    std::vector<File> files;
    std::uintmax_t total = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
        // A temporary file such as 0000000000000abc.px.tmp42 has the extension .tmp42, so one
        // still being written is neither counted nor removed.
        if (entry.path().extension() != ".px" || !entry.is_regular_file(ec)) continue;
        File f{entry.last_write_time(ec), entry.file_size(ec), entry.path()};
        if (ec) continue;
        total += f.size;
        files.push_back(std::move(f));
    }
    if (total <= budget_) return;
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.used < b.used; });
    // With a budget of 100 and files of 50, 40 and 30, oldest first, the total of 120 drops to 70
    // after the first removal and the loop stops. A file that can't be removed still counts, so
    // the next one goes instead.
    for (const File& f : files) {
        if (total <= budget_) break;
        if (fs::remove(f.path, ec)) total -= f.size;
    }
}

} // namespace mb::sdl
