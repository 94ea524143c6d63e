/*
 * Turns resource paths into files and looks up registered object templates. Text lookups go
 * through FileOf, which validates the path before joining it to an override folder or the asset
 * folder; a refused path or missing file comes back as an empty optional. Templates sit in a
 * separate map whose keys are not validated. The asset folder search is static and stores nothing,
 * so its result counts only once passed to SetAssetFolder.
 */
#include "platform/Resources.h"

#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace mb {

namespace fs = std::filesystem;

bool Resources::IsValidPath(std::string_view path) {
    if (path.empty() || path.size() > 200) return false;
    std::size_t start = 0;
    // The bound includes path.size() so that a trailing slash is caught: for "a/" the second pass
    // starts at 2, finds an empty part and refuses the path.
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part) {
            bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-' || c == '.' || c == ' ';
            if (!ok) return false;
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

void Resources::SetOverride(const std::string& prefix, fs::path folder) {
    overrides_[prefix] = std::move(folder);
}

std::optional<fs::path> Resources::FileOf(std::string_view path) const {
    if (!IsValidPath(path)) return std::nullopt;
    std::size_t slash = path.find('/');
    if (slash != std::string_view::npos) {
        // The override replaces the first part rather than adding to it: with "Levels" mapped to a
        // folder, "Levels/7" becomes <folder>/7. A path without a slash always resolves in the
        // asset folder.
        auto it = overrides_.find(path.substr(0, slash));
        if (it != overrides_.end()) return it->second / fs::path(std::string(path.substr(slash + 1)));
    }
    return assets_ / fs::path(std::string(path));
}

std::optional<std::string> Resources::LoadText(std::string_view path, std::uintmax_t maxBytes,
                                               bool* tooLarge) const {
    // Cleared before any early return, so a caller can tell a missing resource from an oversized
    // one.
    if (tooLarge) *tooLarge = false;
    auto file = FileOf(path);
    if (!file) return std::nullopt;
    std::error_code ec;
    if (!fs::is_regular_file(*file, ec)) return std::nullopt;
    const std::uintmax_t size = fs::file_size(*file, ec);
    if (ec) return std::nullopt;
    if (size > maxBytes) {
        if (tooLarge) *tooLarge = true;
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    // At most one byte past the cap, in case the file grew since its size was read.
    std::string text;
    char buf[8192];
    while (in && text.size() <= maxBytes) {
        in.read(buf, static_cast<std::streamsize>(sizeof buf));
        // The last read usually fills only part of the buffer and fails the stream; gcount keeps
        // just the bytes that arrived.
        text.append(buf, static_cast<std::size_t>(in.gcount()));
    }
    if (text.size() > maxBytes) {
        if (tooLarge) *tooLarge = true;
        return std::nullopt;
    }
    return text;
}

bool Resources::Exists(std::string_view path) const {
    auto file = FileOf(path);
    std::error_code ec;
    return file && fs::is_regular_file(*file, ec);
}

void Resources::RegisterTemplate(const std::string& path, TemplatePtr t) {
    templates_[path] = std::move(t);
}

TemplatePtr Resources::LoadTemplate(std::string_view path) const {
    auto it = templates_.find(path);
    return it == templates_.end() ? nullptr : it->second;
}

fs::path Resources::FindAssetFolder(const char* argv0) {
    std::error_code ec;
    std::vector<fs::path> candidates;
    if (argv0 && *argv0) {
        fs::path exe = fs::weakly_canonical(fs::path(argv0), ec);
        fs::path dir = exe.parent_path();
        candidates.push_back(dir / "assets");
        candidates.push_back(dir.parent_path() / "assets");
        candidates.push_back(dir / ".." / "share" / "moonbrook" / "assets");
    }
#ifdef MOONBROOK_SOURCE_ASSETS
    candidates.push_back(MOONBROOK_SOURCE_ASSETS);
#endif
    // The first candidate holding a "Levels" folder wins. When none does, the last candidate is
    // returned without being known to exist.
    for (auto& c : candidates)
        if (fs::is_directory(c / "Levels", ec)) return c;
    return candidates.empty() ? fs::path("assets") : candidates.back();
}

} // namespace mb
