// Score and stars: the score bar, the star marks with their sound, the floating numbers.
#include "FlowFixture.h"

#include "flow/ProgressBarScript.h"
#include "platform/Render.h"

namespace mb {
namespace {

using test::LevelText;

class Score : public test::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        Play(LevelText(0, 5, 5, 0, 20, 1000, 2000, 3000));
        Sounds();
    }
    float Bar() { return ProgressBarScript::Instance->slider->fillAmount; }
    bool Lit(Object* mark) { return mark && mark->activeSelf(); }
    std::vector<Object*> FloatingNumbers() {
        Object* canvas = engine->FindRoot("CanvasScore");
        std::vector<Object*> out;
        for (Object* c : canvas->children())
            if (!c->destroyRequested()) out.push_back(c);
        return out;
    }
};

TEST_F(Score, JumpOverTwoThresholdsLightsTwoStarsWithTwoSoundsAndTheBarFollows) {
    LevelManager& l = lm();
    l.PopupScore(900, {}, 0);
    EXPECT_EQ(l.stars, 0);
    EXPECT_FLOAT_EQ(Bar(), 0.3f);
    Sounds();
    l.PopupScore(1200, {}, 0);
    EXPECT_EQ(LevelManager::Score, 2100);
    EXPECT_EQ(l.stars, 2);
    EXPECT_TRUE(Lit(l.star1Anim));
    EXPECT_TRUE(Lit(l.star2Anim));
    EXPECT_FALSE(Lit(l.star3Anim));
    EXPECT_EQ(Count(Sounds(), "getStarIngr"), 2);
    EXPECT_FLOAT_EQ(Bar(), 0.7f);

    // The same score again sounds nothing; past the third star the bar stays full.
    l.PopupScore(0, {}, 0);
    EXPECT_EQ(Count(Sounds(), "getStarIngr"), 0);
    l.PopupScore(1400, {}, 0);
    EXPECT_EQ(l.stars, 3);
    EXPECT_EQ(Count(Sounds(), "getStarIngr"), 1);
    EXPECT_FLOAT_EQ(Bar(), 1.0f);
}

TEST_F(Score, StarMarksAndScoreAreResetForTheNextLevel) {
    lm().PopupScore(2500, {}, 0);
    ASSERT_EQ(lm().stars, 2);
    Play(LevelText(0, 5, 5, 0, 20, 100, 200, 300), 2);
    EXPECT_EQ(LevelManager::Score, 0);
    EXPECT_EQ(lm().stars, 0);
    EXPECT_FALSE(Lit(lm().star1Anim));
    EXPECT_FALSE(Lit(lm().star2Anim));
    EXPECT_FLOAT_EQ(Bar(), 0.0f);
}

TEST_F(Score, FloatingNumberShowsTheValueInTheItemsColoursAndGoesAfterAThirdOfASecond) {
    LevelManager& l = lm();
    Vector3 at = l.GetSquare(2, 2)->gameObject().position();
    l.PopupScore(10, at, 2);
    auto numbers = FloatingNumbers();
    ASSERT_EQ(numbers.size(), 1u);
    Text* t = numbers[0]->GetComponentInChildren<Text>(true);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, "10");
    EXPECT_EQ(t->color, l.scoresColors[2]);
    EXPECT_EQ(t->outlineColor, l.scoresColorsOutline[2]);
    EXPECT_FLOAT_EQ(numbers[0]->localScale.x, 1 / 1.5f);
    // It starts over the cell it scored for.
    ScreenRect r = UIBounds(*numbers[0]);
    Vector2 cell = engine->mainCamera()->WorldToScreenPoint(at);
    EXPECT_NEAR(r.x + r.w / 2, cell.x, 1.0);
    EXPECT_NEAR(r.y + r.h / 2, cell.y, 1.0);

    // An ingredient's colour is past the table: the template's own colours stay.
    l.PopupScore(10, at, 1001);
    Text* ingr = FloatingNumbers().back()->GetComponentInChildren<Text>(true);
    Text plain;
    EXPECT_EQ(ingr->color, plain.color);
    Seconds(0.35);
    EXPECT_TRUE(FloatingNumbers().empty());
}

TEST_F(Score, WithoutFloatingNumbersTheScoreStillCountsAndTheBarMoves) {
    lm().showPopupScores = false;
    lm().PopupScore(1500, {}, 0);
    EXPECT_EQ(LevelManager::Score, 1500);
    EXPECT_FLOAT_EQ(Bar(), 0.5f);
    EXPECT_TRUE(FloatingNumbers().empty());
}

TEST_F(Score, BrokenBlockOnACollectLevelAddsAHundredInColourZero) {
    Play(LevelText(1, 5, 5, 0, 20, 1000, 2000, 3000, "COLLECT COUNT 5/0\nCOLLECT ITEMS 1/0\n",
                   "20 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n"),
         2);
    lm().GetSquare(0, 0)->DestroyBlock();
    EXPECT_EQ(LevelManager::Score, 100);
    auto numbers = FloatingNumbers();
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_EQ(numbers[0]->GetComponentInChildren<Text>(true)->color, lm().scoresColors[0]);
}

TEST_F(Score, BarMarksSitAtTheirThresholdsInWholePercent) {
    auto* bar = ProgressBarScript::Instance;
    bar->gameObject().GetComponent<Rect>()->size.x = 300;
    bar->PlaceStarMarks();
    EXPECT_FLOAT_EQ(bar->stars[0]->localPosition.x, -51); // 300 × 33 ÷ 100 − 150
    EXPECT_FLOAT_EQ(bar->stars[1]->localPosition.x, 48);  // 300 × 66 ÷ 100 − 150
}

TEST_F(Score, BarMarksFollowTheLevelJustLoadedNotThePreviousOne) {
    // The level screen (and its bar) shows before the level file is read.
    auto* bar = ProgressBarScript::Instance;
    float w = bar->gameObject().GetComponent<Rect>()->size.x;
    Play(LevelText(0, 5, 5, 0, 20, 500, 1500, 2000), 2);
    EXPECT_FLOAT_EQ(bar->stars[0]->localPosition.x, w * 25 / 100 - w / 2);
    EXPECT_FLOAT_EQ(bar->stars[1]->localPosition.x, w * 75 / 100 - w / 2);
}

TEST_F(Score, LevelWithoutStarThresholdsIsRefusedAndTheBarNeverDividesByZero) {
    // No "STARS" line on the first level of a run: every threshold is 0, so any score would earn
    // all three stars. The game does not start such a level.
    Make(1);
    const std::string grid = "10 10 10 10\n10 10 10 10\n10 10 10 10\n10 10 10 10\n";
    WriteLevel(3, "MODE 0\nSIZE 4/4\nLIMIT 0/5\nCOLOR LIMIT 4\n" + grid);
    Run("pref set OpenLevel int 3\npref set OpenLevelTest int 1\nframes 120");
    EXPECT_EQ(lm().gameStatus(), GameState::Map);
    EXPECT_NE(Dump().find("Levels/3:0: the first star must be above 0"), std::string::npos) << Dump();
    // Thresholds of 0 reached some other way still leave the bar empty rather than crash it.
    Make(1);
    WriteLevel(3, "MODE 0\nSIZE 4/4\nLIMIT 0/5\nCOLOR LIMIT 4\nSTARS 100/200/300\n" + grid);
    PlayLevel(3);
    lm().star1 = lm().star2 = lm().star3 = 0;
    EXPECT_FLOAT_EQ(Bar(), 0.0f);
    lm().PopupScore(10, {}, 0);
    EXPECT_FLOAT_EQ(Bar(), 1.0f);
}

} // namespace
} // namespace mb
