// The marker's number label and the plain level button, on a bare engine.
#include "platform/EngineFixture.h"

#include "map/Level.h"
#include "map/MapLevelNumber.h"
#include "platform/UI.h"

#include <gtest/gtest.h>

namespace mb {
namespace {

// The label sits two levels below the marker, so the component has to take its number from the
// grandparent's name, not from its own object or its parent.
TEST(MapLevelNumber, ReadsTheNumberFromTheMarkerTwoLevelsUp) {
    struct Case {
        const char* marker;
        const char* text; // what the label shows afterwards
    };
    // "LevelLevel3" gives 3, so a repeated prefix does no harm. "Stage4" ends in a digit and still
    // counts as having no number, so the "Level" prefix matters as much as the digits.
    for (Case c : {Case{"Level7", "7"}, Case{"Level120", "120"}, Case{"LevelLevel3", "3"}, Case{"Level", "?"},
                   Case{"Stage4", "?"}}) {
        auto engine = test::MakeEngine();
        Object& marker = engine->CreateObject(c.marker);
        Object& canvas = engine->CreateObject("Label", &marker);
        Object& label = engine->CreateObject("Number", &canvas);
        label.AddComponent<Text>().text = "?";
        label.AddComponent<MapLevelNumber>();
        engine->RunFrame();
        EXPECT_EQ(label.GetComponent<Text>()->text, c.text) << c.marker;
        if (std::string(c.text) == "?") {
            EXPECT_TRUE(engine->log().Contains(std::string("The marker name '") + c.marker +
                                               "' does not end in a level number."));
        }
    }
}

// The lock and the stars come from different keys: the score of the level before decides the lock,
// the level's own star count decides the stars. The last row proves them independent, with a
// locked button that still shows three stars.
TEST(LevelButton, OpensOnThePreviousBestScoreAndShowsItsStars) {
    struct Case {
        int previousScore, stars;
        bool lockShown;
        int starsShown;
    };
    for (Case c :
         {Case{0, 0, true, 0}, Case{150, 0, false, 0}, Case{150, 2, false, 2}, Case{0, 3, true, 3}}) {
        auto engine = test::MakeEngine();
        // For button 5 the score key carries 4, the previous level, unpadded, while the star key
        // carries 5 padded to three digits.
        engine->settings().SetInt("Score4", c.previousScore);
        engine->settings().SetInt("Level.005.StarsCount", c.stars);
        Object& button = engine->CreateObject("Level5");
        Object& lock = engine->CreateObject("Lock", &button);
        Object& label = engine->CreateObject("Label", &button);
        auto& text = label.AddComponent<Text>();
        // The stars start hidden, so one found active afterwards was switched on by the button
        // itself.
        for (int i = 1; i <= 3; ++i)
            engine->CreateObject("Star" + std::to_string(i), &button).SetActive(false);
        auto& level = button.AddComponent<Level>();
        level.number = 5;
        level.label = &text;
        level.lockimage = &lock;
        engine->RunFrame();
        EXPECT_EQ(lock.activeSelf(), c.lockShown);
        EXPECT_EQ(text.text, c.lockShown ? "" : "5");
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(button.Find("Star" + std::to_string(i))->activeSelf(), i <= c.starsShown) << i;
    }
}

} // namespace
} // namespace mb
