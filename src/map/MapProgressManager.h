// Where the map reads and writes the stars of each level. The standard store keeps one integer
// per level in the stored settings, under the profile's stars key.
#pragma once

#include <string>

namespace mb {

class SettingsStore;

class IMapProgressManager {
public:
    virtual ~IMapProgressManager() = default;
    virtual int LoadLevelStarsCount(int level) = 0;
    virtual void SaveLevelStarsCount(int level, int starsCount) = 0;
    virtual void ClearLevelProgress(int level) = 0;
};

class SettingsMapProgressManager : public IMapProgressManager {
public:
    // Without a store of its own it uses the stored settings of the map in the scene.
    SettingsMapProgressManager() = default;
    explicit SettingsMapProgressManager(SettingsStore& store) : store_(&store) {}

    int LoadLevelStarsCount(int level) override;
    void SaveLevelStarsCount(int level, int starsCount) override;
    void ClearLevelProgress(int level) override;
    static std::string GetLevelKey(int number);

private:
    SettingsStore* Store() const;
    SettingsStore* store_ = nullptr;
};

} // namespace mb
