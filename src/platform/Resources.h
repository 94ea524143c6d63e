// Object templates and text resources by resource path. A template is a named recipe that builds
// an object tree; instantiating it names the root "<name>(Clone)". Text resources are files under
// the asset folder ("Levels/7" is <assets>/Levels/7); a path is built from validated parts only,
// so no resource path can leave the asset folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mb {

class Object;

struct Template {
    std::string name;
    std::function<void(Object& root)> build;
};
using TemplatePtr = std::shared_ptr<const Template>;

class Resources {
public:
    void SetAssetFolder(std::filesystem::path folder) { assets_ = std::move(folder); }
    const std::filesystem::path& assetFolder() const { return assets_; }
    // Files of the first path part `prefix` ("Levels") come from `folder` instead.
    void SetOverride(const std::string& prefix, std::filesystem::path folder);
    // Every part of a resource path is letters, digits, '_', '-', '.' or ' ', and not "." or "..".
    static bool IsValidPath(std::string_view path);
    std::optional<std::filesystem::path> FileOf(std::string_view path) const;
    // The text of a resource: nothing when it is missing or no regular file, and nothing when it
    // is larger than `maxBytes` (then `tooLarge` is set and none of it is read).
    std::optional<std::string> LoadText(std::string_view path, std::uintmax_t maxBytes = UINTMAX_MAX,
                                        bool* tooLarge = nullptr) const;
    // Whether the resource is a regular file, found without reading it.
    bool Exists(std::string_view path) const;

    void RegisterTemplate(const std::string& path, TemplatePtr t);
    TemplatePtr LoadTemplate(std::string_view path) const;

    // The asset folder beside the executable, in the build tree or in the source tree.
    static std::filesystem::path FindAssetFolder(const char* argv0);

private:
    std::filesystem::path assets_;
    std::map<std::string, std::filesystem::path, std::less<>> overrides_;
    std::map<std::string, TemplatePtr, std::less<>> templates_;
};

} // namespace mb
