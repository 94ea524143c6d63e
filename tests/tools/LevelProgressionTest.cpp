// The shipped levels teach the game one thing at a time: the first level that shows a goal, a
// limit or a cell kind shows nothing else new, and only later levels mix it with the others.
#include "board/LevelFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace mb {
namespace {

const std::filesystem::path kShipped = MOONBROOK_TEST_DATA "/../assets/Levels";

// The things a level can teach. A score goal, a move limit and plain cells are not among them:
// they are the ground the rest is added to. To add a value, give it a name in kNames and a place
// in FeaturesOf.
enum class Feature {
    CollectGoal,
    IngredientGoal,
    BlocksGoal,
    TimeLimit,
    Hole,
    BlockLayer,
    DoubleBlock,
    Wire,
    Solid,
    Indestructible,
    Thriving,
    SolidOverBlock,
    WireOverBlock,
    SixColours
};

// Every feature needs an entry. The messages look names up with at(), which throws for a missing
// one, and the last loop of the first test walks this map to find features that no level shows.
const std::map<Feature, const char*> kNames = {{Feature::CollectGoal, "collect goal"},
                                               {Feature::IngredientGoal, "ingredient goal"},
                                               {Feature::BlocksGoal, "blocks goal"},
                                               {Feature::TimeLimit, "time limit"},
                                               {Feature::Hole, "holes"},
                                               {Feature::BlockLayer, "block layer"},
                                               {Feature::DoubleBlock, "double block"},
                                               {Feature::Wire, "wire"},
                                               {Feature::Solid, "solid block"},
                                               {Feature::Indestructible, "indestructible block"},
                                               {Feature::Thriving, "thriving block"},
                                               {Feature::SolidOverBlock, "solid block over a block"},
                                               {Feature::WireOverBlock, "wire over a block"},
                                               {Feature::SixColours, "six colours"}};

// The blocks goal cannot be shown without block layers, nor double blocks taught well without it.
std::set<Feature> Companions(Feature f) {
    // A companion of f may stand beside f on the level that introduces it. The relation need not
    // hold both ways: a wire over a block may come with wire, but a level where wire itself is new
    // must not have it over a block. Block layer and double block are not companions of each other
    // either, so the two cannot be new on one level.
    switch (f) {
    case Feature::BlocksGoal:
        return {Feature::BlockLayer, Feature::DoubleBlock};
    case Feature::BlockLayer:
    case Feature::DoubleBlock:
        return {Feature::BlocksGoal};
    // A layered cell is made of two things the player already knows; what is new is the pair.
    case Feature::SolidOverBlock:
        return {Feature::Solid, Feature::BlockLayer};
    case Feature::WireOverBlock:
        return {Feature::Wire, Feature::BlockLayer};
    default:
        return {};
    }
}

std::set<Feature> FeaturesOf(const LevelFileFields& f) {
    std::set<Feature> out;
    if (f.target == Target::COLLECT) out.insert(Feature::CollectGoal);
    if (f.target == Target::INGREDIENT) out.insert(Feature::IngredientGoal);
    if (f.target == Target::BLOCKS) out.insert(Feature::BlocksGoal);
    if (f.limitType == LIMIT::TIME) out.insert(Feature::TimeLimit);
    if (f.colorLimit == 6) out.insert(Feature::SixColours);
    // A cell has two independent parts, the block below and the obstacle on it, and can add up to
    // three features. A solid block over a block adds the block layer, the solid block and the
    // pair.
    for (const auto& cell : f.levelSquaresFile) {
        if (!cell) continue;
        switch (cell->block) {
        // The continue belongs to the loop and not to the switch, so a hole skips the obstacle
        // switch below as well.
        case SquareTypes::NONE:
            out.insert(Feature::Hole);
            continue; // a hole's obstacle digit is never used
        case SquareTypes::BLOCK:
            out.insert(Feature::BlockLayer);
            break;
        case SquareTypes::DOUBLEBLOCK:
            out.insert(Feature::DoubleBlock);
            break;
        default:
            break;
        }
        switch (cell->obstacle) {
        case SquareTypes::WIREBLOCK:
            out.insert(Feature::Wire);
            // Only a single block below makes the pair. Wire over a double block counts as wire
            // and as double block, with no feature for the two together.
            if (cell->block == SquareTypes::BLOCK) out.insert(Feature::WireOverBlock);
            break;
        case SquareTypes::SOLIDBLOCK:
            out.insert(Feature::Solid);
            if (cell->block == SquareTypes::BLOCK) out.insert(Feature::SolidOverBlock);
            break;
        case SquareTypes::UNDESTROYABLE:
            out.insert(Feature::Indestructible);
            break;
        case SquareTypes::THRIVING:
            out.insert(Feature::Thriving);
            break;
        default:
            break;
        }
    }
    return out;
}

std::map<int, LevelFileFields> ShippedLevels() {
    // The folder is listed in no particular order. The map sorts by number, and the first test
    // depends on that to see the levels as a player meets them.
    std::map<int, LevelFileFields> levels;
    for (const auto& entry : std::filesystem::directory_iterator(kShipped)) {
        const std::string name = entry.path().filename().string();
        // Keeps names made of digits alone without a leading zero: "12" is a level, while "0",
        // "04" and "5.txt" are passed over. What is left can go to stoi without throwing for want
        // of a number.
        if (name.empty() || name[0] == '0' || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        LevelFileFields fields;
        EXPECT_TRUE(ParseLevelText(text.str(), fields).ok) << "level " << name;
        levels[std::stoi(name)] = fields;
    }
    return levels;
}

// Joins the names in the order of the enum: a time limit with holes gives "time limit, holes".
std::string Describe(const std::set<Feature>& features) {
    std::string out;
    for (Feature f : features)
        out += (out.empty() ? "" : ", ") + std::string(kNames.at(f));
    return out.empty() ? "nothing" : out;
}

TEST(LevelProgression, EachThingIsIntroducedOnItsOwnAndCombinedLater) {
    const std::map<int, LevelFileFields> levels = ShippedLevels();
    ASSERT_GE(levels.size(), 100u);
    std::map<Feature, int> introducedAt;
    std::map<Feature, int> combinedAt;
    // The levels come in ascending order, so the first one that has a feature is the one that
    // introduces it.
    for (const auto& [number, fields] : levels) {
        const std::set<Feature> features = FeaturesOf(fields);
        for (Feature f : features) {
            std::set<Feature> others;
            for (Feature g : features)
                if (g != f && !Companions(f).count(g)) others.insert(g);
            // For a level with the blocks goal and block layers, both new, each is the other's
            // companion, so others is empty both times and both are introduced cleanly. A later
            // level with block layers and holes, both known by then, counts as a combination for
            // both. The introducing level itself does not count as one, even when it shows too
            // much.
            if (!introducedAt.count(f)) {
                introducedAt[f] = number;
                EXPECT_TRUE(others.empty()) << "level " << number << " introduces the " << kNames.at(f)
                                            << " together with " << Describe(others);
            } else if (!others.empty() && !combinedAt.count(f)) {
                combinedAt[f] = number;
            }
        }
    }
    for (const auto& [feature, name] : kNames) {
        EXPECT_TRUE(introducedAt.count(feature)) << "no level shows the " << name;
        EXPECT_TRUE(combinedAt.count(feature)) << "the " << name << " is never combined with anything";
    }
}

// Shapes other than the rectangle recur through the set, not only on the level that shows them, and
// full rectangles stay a third of the set at most.
TEST(LevelProgression, ShapedBoardsRecur) {
    const std::map<int, LevelFileFields> levels = ShippedLevels();
    std::size_t shaped = 0;
    for (const auto& [number, fields] : levels)
        shaped += FeaturesOf(fields).count(Feature::Hole) ? 1 : 0;
    EXPECT_GE(shaped, 10u);
    // Multiplying instead of dividing avoids rounding. Of 100 levels 33 may be full rectangles, as
    // 99 is within 100, while 34 would give 102 and fail.
    EXPECT_LE(3 * (levels.size() - shaped), levels.size()) << levels.size() - shaped << " full rectangles";
}

} // namespace
} // namespace mb
