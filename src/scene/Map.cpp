// The level map: background stretches stacked bottom to top, one marker per level file along a
// winding path of stepping stones, the avatar, and the camera bounds that fit it all.
#include "board/LevelPlayability.h"
#include "flow/LevelManager.h"
#include "map/LevelsMap.h"
#include "map/MapCamera.h"
#include "map/MapLevel.h"
#include "map/MapLevelNumber.h"
#include "map/Path.h"
#include "map/SplineCurve.h"
#include "map/WaypointsMover.h"
#include "map/WorldLabel.h"
#include "platform/Engine.h"
#include "platform/Physics2D.h"
#include "platform/Render.h"
#include "platform/UI.h"
#include "scene/GameScene.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace mb::scene {

namespace {

// A background stretch is the 720 x 1280 reference screen seen at the map's camera size (7).
constexpr float kStretchHeight = 14.0f;
constexpr float kMapWidth = kStretchHeight * 720.0f / 1280.0f;
constexpr int kBackgrounds = 4;
constexpr float kMarkerSize = 0.95f;
constexpr float kMarkerSpacing = 1.6f; // height gained per level
constexpr float kFirstMarkerY = -kStretchHeight / 2 + 1.5f;
constexpr float kTopMargin = 2.0f;     // above the last marker: its stars and the avatar
constexpr float kViewAboveLast = 3.5f; // how much map the camera shows above the last marker
constexpr float kSwing = 2.25f;        // how far the path winds to either side
constexpr float kSwingStep = 0.72f;    // radians of the winding per level
constexpr float kDotSpacing = 0.42f;
constexpr float kDotClearance = 0.62f; // no stepping stone under a marker

// Drawing order on the map, back to front.
enum Order { kBackground = -10, kCloud = -7, kDot = -5, kMarker = 0, kStars = 2, kLock = 3, kAvatar = 6 };

// The level numbers that have a level file, ascending.
std::vector<int> LevelNumbers(const Resources& res) {
    std::vector<int> numbers;
    auto first = res.FileOf("Levels/1");
    if (!first) return numbers;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(first->parent_path(), ec)) {
        std::string name = entry.path().filename().string();
        // The same names as the level checker takes for levels.
        const std::optional<std::int32_t> n = LevelNumberOfFileName(name);
        if (!n) continue;
        auto file = res.FileOf("Levels/" + name);
        if (file && std::filesystem::is_regular_file(*file, ec)) numbers.push_back(*n);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

Object& SpriteObject(Engine& e, Object& parent, const std::string& name, const std::string& sprite,
                     Vector2 size, int order, Vector3 position = {}) {
    Object& o = e.CreateObject(name, &parent);
    o.localPosition = position;
    auto& sr = o.AddComponent<SpriteRenderer>();
    sr.sprite = {sprite};
    sr.size = size;
    sr.sortingOrder = order;
    return o;
}

Vector2 MarkerPosition(std::size_t index) {
    auto i = static_cast<float>(index);
    return {kSwing * std::sin(i * kSwingStep), kFirstMarkerY + i * kMarkerSpacing};
}

// Three small stars in an arc over the marker, on or off.
void StarArc(Engine& e, Object& parent, const std::string& prefix, int lit, bool offToo) {
    const Vector3 at[3] = {{-0.36f, 0.46f, 0}, {0, 0.58f, 0}, {0.36f, 0.46f, 0}};
    for (int i = 0; i < 3; ++i) {
        bool on = i < lit;
        if (!on && !offToo) continue;
        SpriteObject(e, parent, prefix + std::to_string(i + 1), on ? "star_small_on" : "star_small_off",
                     {0.36f, 0.36f}, kStars, at[i]);
    }
}

Object& Marker(Engine& e, Object& levels, int number, Vector2 at) {
    Object& o = SpriteObject(e, levels, "Level" + std::to_string(number), "marker_open",
                             {kMarkerSize, kMarkerSize}, kMarker, {at.x, at.y, 0});
    auto& col = o.AddComponent<Collider2D>();
    col.shape = Collider2D::Shape::Circle;
    col.radius = kMarkerSize / 2;
    auto& m = o.AddComponent<MapLevel>();
    m.Number = number;
    m.OpenSprite = {"marker_open"};
    m.LockedSprite = {"marker_locked"};
    m.CurrentSprite = {"marker_current"};

    m.PathPivot = &e.CreateObject("PathPivot", &o);
    m.Lock = &SpriteObject(e, o, "Lock", "lock", {0.46f, 0.46f}, kLock, {0.31f, -0.3f, 0});

    // Separated stars: one picture per earned star.
    Object& stars = e.CreateObject("Stars", &o);
    StarArc(e, stars, "Star", 3, false);
    m.StarsHoster = &stars;
    // Solid stars: one picture per count; an unplayed level shows none.
    Object& solid = e.CreateObject("SolidStars", &o);
    for (int n = 0; n <= 3; ++n) {
        Object& pic = e.CreateObject("SolidStars" + std::to_string(n), &solid);
        if (n > 0) StarArc(e, pic, "Slot", n, true);
    }
    m.SolidStarsHoster = &solid;

    // The number is interface text kept over the marker (parent's parent is this marker).
    Object& label = e.CreateObject("Label", &o);
    auto& canvas = label.AddComponent<Canvas>();
    canvas.sortingOrder = 1;
    canvas.receivesInput = false;
    label.AddComponent<Rect>().stretch = true;
    Object& num = e.CreateObject("Number", &label);
    auto& r = num.AddComponent<Rect>();
    r.anchor = {0, 0};
    r.size = {110, 56};
    auto& t = num.AddComponent<Text>();
    t.fontSize = 36;
    t.color = Color::White();
    t.outlineColor = Color::Rgb(0x0b1030);
    num.AddComponent<MapLevelNumber>();
    auto& follow = num.AddComponent<WorldLabel>();
    follow.Target = &o;
    follow.WorldOffset = {0, 0.02f};
    return o;
}

void StepStones(Engine& e, Object& parent, const Path& path) {
    int n = static_cast<int>(path.Waypoints.size());
    for (int i = 0; i + 1 < n; ++i) {
        auto c = path.GetSplinePointIndexes(i, true);
        auto at = [&](int k) { return path.Waypoints[static_cast<std::size_t>(k)]->position().xy(); };
        Vector2 a = at(c[0]), b = at(c[1]), cc = at(c[2]), d = at(c[3]);
        // Walk the curve finely and drop a stone every kDotSpacing of its length.
        constexpr int kSteps = 64;
        std::vector<Vector2> pts;
        std::vector<float> len{0};
        for (int s = 0; s <= kSteps; ++s) {
            pts.push_back(SplineCurve::GetPoint(a, b, cc, d, static_cast<float>(s) / kSteps));
            if (s > 0) len.push_back(len.back() + (pts[s] - pts[s - 1]).magnitude());
        }
        float total = len.back();
        float usable = total - 2 * kDotClearance;
        if (usable <= 0) continue;
        int stones = std::max(1, static_cast<int>(std::lround(usable / kDotSpacing)) + 1);
        for (int k = 0; k < stones; ++k) {
            float want =
                stones == 1 ? total / 2 : kDotClearance + usable * static_cast<float>(k) / (stones - 1);
            auto it = std::lower_bound(len.begin(), len.end(), want);
            auto j = static_cast<std::size_t>(std::max<std::ptrdiff_t>(1, it - len.begin()));
            float f = (want - len[j - 1]) / std::max(len[j] - len[j - 1], 1e-6f);
            Vector2 p = pts[j - 1] + (pts[j] - pts[j - 1]) * f;
            float size = 0.3f + 0.04f * static_cast<float>((i + k) % 2);
            SpriteObject(e, parent, "Stone", "path_dot", {size, size * 0.8f}, kDot, {p.x, p.y, 0});
        }
    }
}

} // namespace

void BuildMap(Engine& e, Object& levelsMap, LevelManager& lm) {
    std::vector<int> numbers = LevelNumbers(e.resources());
    if (numbers.empty()) e.log().Write("No level files: the map has no markers.");

    float top = numbers.empty() ? kStretchHeight / 2 : MarkerPosition(numbers.size() - 1).y + kTopMargin;
    int stretches =
        std::max(1, static_cast<int>(std::ceil((top + kStretchHeight / 2) / kStretchHeight - 1e-4f)));

    Object& backgrounds = e.CreateObject("Backgrounds", &levelsMap);
    Object& clouds = e.CreateObject("Clouds", &levelsMap);
    for (int s = 0; s < stretches; ++s) {
        float y = static_cast<float>(s) * kStretchHeight;
        SpriteObject(e, backgrounds, "Background" + std::to_string(s),
                     "map_bg" + std::to_string(s % kBackgrounds), {kMapWidth, kStretchHeight}, kBackground,
                     {0, y, 0});
        for (auto [x, dy, w] : {std::tuple{-3.2f, 3.9f, 2.4f}, std::tuple{3.3f, -2.6f, 2.0f}}) {
            Object& c = SpriteObject(e, clouds, "Cloud", "map_cloud", {w, w / 2}, kCloud,
                                     {s % 2 ? -x : x, y + dy, 0});
            c.GetComponent<SpriteRenderer>()->color = {1, 1, 1, 0.55f};
        }
    }

    Object& pathObj = e.CreateObject("Path", &levelsMap);
    auto& path = pathObj.AddComponent<Path>();
    path.IsCurved = true;
    Object& stones = e.CreateObject("PathDots", &levelsMap);
    // Only markers live under "Levels": its child count is the number of levels.
    Object& levels = e.CreateObject("Levels", &levelsMap);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        Object& marker = Marker(e, levels, numbers[i], MarkerPosition(i));
        path.Waypoints.emplace_back(marker.GetComponent<MapLevel>()->PathPivot);
    }
    StepStones(e, stones, path);

    Object& character = e.CreateObject("Character", &levelsMap);
    if (!numbers.empty()) character.localPosition = Vector3(MarkerPosition(0));
    auto& mover = character.AddComponent<WaypointsMover>();
    mover.Path = &path;
    mover.Speed = 4;
    // The fox stands beside the marker, its lantern towards the number, clear of the marker's
    // star arc.
    SpriteObject(e, character, "Avatar", "avatar", {1.05f, 1.05f}, kAvatar, {-1.02f, 0.02f, 0});

    // The camera may look at every stretch and nothing beyond them.
    auto& mapCamera = lm.gameObject().AddComponent<MapCamera>();
    mapCamera.Camera = lm.gameObject().GetComponent<Camera>();
    // The view stops a little above the last marker rather than at the end of the last stretch.
    float bottom = -kStretchHeight / 2;
    float height = static_cast<float>(stretches) * kStretchHeight;
    if (!numbers.empty())
        height = std::clamp(MarkerPosition(numbers.size() - 1).y + kViewAboveLast - bottom, kStretchHeight,
                            height);
    mapCamera.Bounds = {{0, bottom + height / 2, 0}, {kMapWidth, height, 0}};

    // Added last, so that every marker is awake when the map first shows.
    auto& map = levelsMap.AddComponent<LevelsMap>();
    map.IsGenerated = !numbers.empty();
    map.WaypointsMover = &mover;
    map.TranslationType = TranslationType::Walk;
    map.IsClickEnabled = true;
    map.IsConfirmationEnabled = false;
    map.StarsEnabled = true;
    map.SetStarsType(StarsType::Solid);
}

} // namespace mb::scene
