// Every clip of the sound bank heard at its moment: small levels played on the real scene, each
// step an event followed by the dump that comes right after it, whose "sounds" must name the
// clip. A clip in the bank that no step expects fails the coverage check, so a sound added to the
// bank later needs a step here too.
#include "support/GameFixture.h"

#include "ads_audio/SoundBase.h"
#include "flow/BoostIcon.h"
#include "platform/UI.h"

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace mb {
namespace {

// A clip as a step names it: "swish[0]" is that element, "destroy" any element of the field
// (the fields whose element is picked at random), "click" the single clip.
bool Covers(const std::string& expected, const std::string& played) {
    if (expected == played) return true;
    return expected.find('[') == std::string::npos && played.rfind(expected + "[", 0) == 0;
}

struct Step {
    const char* event;              // what happens, for the failure message
    const char* script;             // driver lines that make it happen
    std::vector<const char*> clips; // each sounds in the dump right after; none: nothing sounds
    // Text of the dump that marks the moment, for events that come by themselves: frames then
    // run one at a time until a dump shows it, and only that frame's sounds count.
    const char* until = nullptr;
    std::vector<const char*> absent = {}; // clips that must not sound then
    const char* shows = nullptr;          // a popup the scene itself opens (no game code does)
    const char* banner = nullptr;         // like `until`: a banner of the level screen is showing
};

struct Scenario {
    const char* name;
    const char* level; // the text of level 1
    const char* start; // profile and start-up lines; their sounds are dropped
    std::vector<Step> steps;
    const char* level2 = nullptr; // the text of level 2, for a map with a locked marker
};

#define PLAY "pref set OpenLevel int 1\npref set OpenLevelTest int 1\nstate Playing\n"
#define RICH "pref set Lauched int 1\npref set Lifes int 5\npref set Gems int 200\n"

// Five columns open at the top; the four rows make no line, the last row is each step's.
#define OPEN_LEVEL(limit)                                                                                    \
    "MODE 0\nSIZE 5/5\nLIMIT " limit "\nCOLOR LIMIT 5\nSTARS 5000/6000/7000\n"                               \
    "10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n"
#define ROWS "board\n0 1 2 3 4\n1 2 3 4 0\n2 3 4 0 1\n3 4 0 1 2\n"
#define BOTTOM_SWAP "\nend\nswap 2 4 2 3\nsettle"
#define PAIR_SWAP "\nend\nswap 1 4 2 4\nsettle"

// Closed above and below, so nothing refills: the first swap makes a line of three 2s (30
// points), the second two lines of three (60 more). Ingredients are the inert filler.
#define CLOSED_LEVEL(limit, stars)                                                                           \
    "MODE 0\nSIZE 5/5\nLIMIT " limit "\nCOLOR LIMIT 5\nSTARS " stars "\n"                                    \
    "16 16 16 16 16\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n16 16 16 16 16\n"
#define CLOSED_BOARD "board\n. . . . .\n0 1 0 I1 I1\n1 0 1 I1 I1\n2 2 3 2 I1\n. . . . .\nend\n"

const Scenario kScenarios[] = {
    {"Swaps",
     OPEN_LEVEL("0/20"),
     PLAY,
     {{"a swap that makes no line",
       ROWS "1 0 4 0 2\nend\nswap 0 0 1 0\nsettle",
       {"wrongMatch"},
       nullptr,
       {"destroy", "drop"}},
      {"a line of three, the items above falling in",
       "swap 2 4 2 3\nsettle",
       {"destroy", "drop"},
       nullptr,
       {"wrongMatch", "appearStipedColorBomb", "appearPackage"}}}},
    {"SpecialsAppear",
     OPEN_LEVEL("0/20"),
     PLAY,
     {{"a line of four leaves a striped item",
       ROWS "1 0 4 0 0" BOTTOM_SWAP,
       {"appearStipedColorBomb", "destroy"},
       nullptr,
       {"appearPackage"}},
      {"an L leaves a package",
       "board\n0 1 2 3 4\n1 2 3 4 0\n2 3 0 0 1\n3 4 0 1 2\n0 0 1 0 3\nend\nswap 2 4 3 4\nsettle",
       {"appearPackage"},
       nullptr,
       {"appearStipedColorBomb"}},
      {"a line of five leaves a colour bomb",
       ROWS "0 0 1 0 0" BOTTOM_SWAP,
       {"appearStipedColorBomb"},
       nullptr,
       {"appearPackage"}}}},
    {"SpecialsFire",
     OPEN_LEVEL("0/20"),
     PLAY,
     {{"a striped item in a line fires",
       ROWS "1 0H 4 0 2" BOTTOM_SWAP,
       {"strippedExplosion", "destroy"},
       nullptr,
       {"destroyPackage"}},
      {"a package in a line explodes",
       ROWS "1 0P 4 0 2" BOTTOM_SWAP,
       {"destroyPackage", "explosion", "destroy"},
       nullptr,
       {"strippedExplosion"}},
      {"a colour bomb swapped with a plain item",
       ROWS "1 B 4 0 2\nend\nswap 1 4 2 4\nsettle",
       {"colorBombExpl", "destroy"}}}},
    {"SpecialCombinations",
     OPEN_LEVEL("0/20"),
     PLAY,
     {{"two striped items", ROWS "1 0H 3V 0 2" PAIR_SWAP, {"strippedExplosion"}, nullptr, {"colorBombExpl"}},
      {"a striped item and a package", ROWS "1 0H 3P 0 2" PAIR_SWAP, {"destroyPackage", "strippedExplosion"}},
      {"two packages", ROWS "1 0P 3P 0 2" PAIR_SWAP, {"destroyPackage", "explosion"}},
      {"a colour bomb and a striped item",
       ROWS "1 B 3V 0 2" PAIR_SWAP,
       {"appearStipedColorBomb"},
       nullptr,
       {"colorBombExpl"}},
      {"a colour bomb and a package",
       ROWS "1 B 3P 0 2" PAIR_SWAP,
       {"appearPackage"},
       nullptr,
       {"colorBombExpl"}},
      {"two colour bombs", ROWS "1 B B 0 2" PAIR_SWAP, {"destroy"}}}},
    {"BlockHits",
     "MODE 0\nSIZE 5/5\nLIMIT 0/20\nCOLOR LIMIT 5\nSTARS 5000/6000/7000\n"
     "10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 14 10 10\n10 10 10 13 10\n",
     PLAY,
     // The line runs under the solid block and through the wired cell.
     {{"a line next to a solid block and through a wire",
       "board\n0 1 2 3 4\n1 2 3 4 0\n2 3 4 0 1\n3 4 . 1 2\n0 4 0 0 2\nend\nswap 0 4 1 4\nsettle",
       {"block_destroy", "destroy"}}}},
    {"IngredientReachesTheBottom",
     "MODE 2\nSIZE 4/4\nLIMIT 0/5\nCOLOR LIMIT 5\nSTARS 30/60/90\nCOLLECT COUNT 2/0\nCOLLECT ITEMS 1/0\n"
     "16 16 16 16\n10 10 10 10\n10 10 10 10\n10 10 10 10\n",
     PLAY,
     {{"the ingredient falls into the bottom row and leaves",
       "board\n. . . .\n0 1 3 4\nI1 0 1 4\n2 2 3 2\nend\nswap 2 3 3 3\nsettle",
       {"destroy", "drop"},
       R"("ingrCountTarget":[1,0])"}}},
    {"Boosts",
     OPEN_LEVEL("0/20"),
     RICH "pref set Bomb int 0\npref set Random_color int 1\n" PLAY ROWS "1 0 4 0 2\nend\n",
     {{"the bomb boost with none in stock opens its shop", "boost Bomb\nframes 30", {"click", "swish[0]"}},
      {"a bomb pack bought with gems", "ui BoostShop BuyBoost 1", {"click", "cash", "swish[1]"}},
      {"the bomb boost used on an item",
       "frames 30\nboost Bomb\ntap 3 1",
       {"boostBomb"},
       nullptr,
       {"explosion"}},
      {"its effect finishes", "settle", {"explosion"}},
      {"the colour boost used on an item",
       "boost Random_color\ntap 1 1",
       {"boostColorReplace"},
       nullptr,
       {"explosion"}},
      {"its effect finishes", "settle", {"explosion"}}}},
    {"NoMoveLeft",
     OPEN_LEVEL("0/20"),
     PLAY,
     {{"a board without a move is reshuffled",
       "board\n0 1 2 3 4\n2 3 4 0 1\n4 0 1 2 3\n1 2 3 4 0\n3 4 0 1 2\nend",
       {"noMatch"},
       R"("state":"RegenLevel")"}}},
    {"MovesRunOut",
     OPEN_LEVEL("0/6"),
     PLAY,
     {{"the move that leaves five", ROWS "1 0 4 0 2" BOTTOM_SWAP, {"alert"}},
      {"the next move", "swap 0 0 1 0\nsettle", {"wrongMatch"}, nullptr, {"alert"}}}},
    {"TimeRunsOut",
     OPEN_LEVEL("1/60"),
     PLAY,
     {{"thirty seconds left", "", {"timeOut"}, R"("Limit":"00:30")"}, {"the next seconds", "wait 5", {}}}},
    {"WinWithThreeStars",
     CLOSED_LEVEL("0/2", "30/60/90"),
     PLAY,
     {{"the first star's score", CLOSED_BOARD "swap 2 3 3 3\nsettle", {"getStarIngr", "destroy"}},
      {"the second and third stars' score", "swap 1 2 1 3\nsettle", {"getStarIngr"}},
      {.event = "the pre-win banner", .script = "", .clips = {"complete[0]"}, .banner = "PreCompleteBanner"},
      {"the win popup opens", "", {"complete[1]", "swish[0]"}, R"("state":"Win")"},
      {"the first star", "", {"star[0]"}, "Image/Star1", {"star[1]"}},
      {"the second star", "", {"star[1]"}, "Image/Star2", {"star[2]"}},
      {"the third star", "", {"star[2]"}, "Image/Star3"},
      {"the popup is closed", "ui MenuComplete CloseMenu", {"click", "swish[1]"}}}},
    {"Loss",
     CLOSED_LEVEL("0/1", "300/600/900"),
     PLAY,
     {{"the last move is used up: the continue offer",
       CLOSED_BOARD "swap 2 3 3 3",
       {"gameOver[0]", "swish[0]"},
       R"("popups":["PreFailed"])"},
      {"the player gives up",
       "wait 0.8\nui PreFailed GiveUp",
       {"swish[0]"},
       R"("state":"GameOver")",
       {"gameOver[0]"}},
      {.event = "the continue-before-game-over popup opens",
       .script = "frames 30",
       .clips = {"swish[0]"},
       .shows = "MenuPreGameOver"},
      {"it is closed: the game-over screen", "ui MenuPreGameOver CloseMenu", {"click", "gameOver[1]"}},
      {"the failed popup is closed", "ui MenuFailed CloseMenu", {"click", "swish[1]"}}}},
    {"ContinueBought",
     CLOSED_LEVEL("0/1", "300/600/900"),
     RICH PLAY,
     {{"the last move is used up", CLOSED_BOARD "swap 2 3 3 3", {"gameOver[0]"}, R"("popups":["PreFailed"])"},
      {"the continue bought with gems", "wait 0.8\nui PreFailed BuyFailed", {"cash"}}}},
    {"Menus",
     OPEN_LEVEL("0/20"),
     RICH "pref set Lifes int 3\nframes 30\n",
     {{"a marker tapped: the pre-play popup opens", "select 1", {"swish[0]"}, R"("popups":["MenuPlay"])"},
      {"the life shop opened from it",
       "frames 40\nui MenuPlay BuyLifeShop\nframes 40",
       {"click", "swish[0]"}},
      {"lives bought with gems", "ui LiveShop BuyLife", {"click", "cash", "swish[1]"}},
      {"the pre-play popup closed", "ui MenuPlay CloseMenu", {"click", "swish[1]"}, nullptr, {"cash"}},
      {"the level started from it", "select 1\nframes 40\nui MenuPlay Play\nstate Playing", {"click"}},
      {"the pause popup", "key Escape", {"swish[0]"}, R"("popups":["MenuPause"])"},
      {"it is closed", "frames 40\nui MenuPause CloseMenu", {"click", "swish[1]"}}}},
    {"LockedMarker",
     OPEN_LEVEL("0/20"),
     "frames 30\n",
     {{"a tap on a locked marker", "select 2", {"locked"}, nullptr, {"swish[0]"}}},
     OPEN_LEVEL("0/20")},
    {"LifeTimer",
     OPEN_LEVEL("0/20"),
     "pref set Lauched int 1\npref set Lifes int 4\npref set Gems int 200\nframes 30\n",
     // The bank has no clip for a life coming back: the counter only changes.
     {{"a life comes back with the clock", "pause\nclock +960\nresume\nframes 2", {}, R"("lifes":5)"}}},
};

#undef PLAY
#undef RICH
#undef OPEN_LEVEL
#undef ROWS
#undef BOTTOM_SWAP
#undef PAIR_SWAP
#undef CLOSED_LEVEL
#undef CLOSED_BOARD

void PrintTo(const Scenario& sc, std::ostream* os) {
    *os << sc.name;
}

// The clips named in the "sounds" member of a dump, in the order they were played.
std::vector<std::string> SoundsOf(const std::string& dump) {
    std::vector<std::string> out;
    const std::string key = "\"sounds\":[";
    auto at = dump.find(key);
    if (at == std::string::npos) return out;
    for (at += key.size(); at < dump.size() && dump[at] != ']';) {
        if (dump[at] == '"') {
            auto close = dump.find('"', at + 1);
            out.push_back(dump.substr(at + 1, close - at - 1));
            at = close + 1;
        } else {
            ++at;
        }
    }
    return out;
}

std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v)
        s += (s.empty() ? "" : " ") + x;
    return s.empty() ? "<nothing>" : s;
}

class SoundEvents : public test::GameFixture, public ::testing::WithParamInterface<Scenario> {
protected:
    // Runs one step and returns the dump right after its event.
    std::string Event(const Step& step) {
        if (step.shows) {
            EXPECT_TRUE(lm().ShowPopup(step.shows)) << step.shows;
        }
        Run(step.script);
        std::string dump = Dump();
        auto pending = [&] {
            if (step.until) return dump.find(step.until) == std::string::npos;
            Object* banner = step.banner ? lm().FindInLevelCanvas(step.banner) : nullptr;
            return step.banner && !(banner && banner->activeSelf());
        };
        for (int frame = 0; pending(); ++frame) {
            if (frame > 60 * 60) {
                ADD_FAILURE() << "never came: " << (step.until ? step.until : step.banner);
                break;
            }
            Run("frames 1");
            dump = Dump();
        }
        return dump;
    }
};

TEST_P(SoundEvents, EachClipSoundsInTheDumpRightAfterItsEvent) {
    const Scenario& sc = GetParam();
    WriteLevel(1, sc.level);
    if (sc.level2) WriteLevel(2, sc.level2);
    Run(sc.start);
    Dump();
    for (const Step& step : sc.steps) {
        SCOPED_TRACE(step.event);
        std::string dump = Event(step);
        if (HasFatalFailure()) return;
        std::vector<std::string> heard = SoundsOf(dump);
        auto sounded = [&](const char* clip) {
            return std::any_of(heard.begin(), heard.end(),
                               [&](const std::string& h) { return Covers(clip, h); });
        };
        if (step.clips.empty()) {
            EXPECT_TRUE(heard.empty()) << "heard " << Joined(heard);
        }
        for (const char* clip : step.clips)
            EXPECT_TRUE(sounded(clip)) << clip << " not played; heard " << Joined(heard);
        for (const char* clip : step.absent)
            EXPECT_FALSE(sounded(clip)) << clip << " played; heard " << Joined(heard);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, SoundEvents, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return info.param.name; });

// Every clip of the bank the scene builds is expected by some step above.
class SoundBankCoverage : public test::GameFixture {};

TEST_F(SoundBankCoverage, EveryClipOfTheBankIsHeardAtSomeStep) {
    Run("frames 1");
    ASSERT_NE(SoundBase::Instance, nullptr);
    std::set<std::string> expected;
    for (const Scenario& sc : kScenarios)
        for (const Step& step : sc.steps)
            expected.insert(step.clips.begin(), step.clips.end());
    for (const auto& [field, clips] : SoundBase::Instance->clips) {
        ASSERT_FALSE(clips.empty()) << field;
        for (const auto& clip : clips) {
            ASSERT_TRUE(clip) << field;
            bool covered = std::any_of(expected.begin(), expected.end(),
                                       [&](const std::string& e) { return Covers(e, clip->name); });
            EXPECT_TRUE(covered) << "no step expects " << clip->name;
        }
    }
}

// Every button a popup shows clicks when it is pressed, whatever its handler does. The boost
// pickers are the exception: a press clicks only when it opens the boost shop, as in play.
class PopupButtons : public test::GameFixture {
protected:
    // A fresh profile on the map with `popup` shown and opened.
    Object& Open(const std::string& popup) {
        Make(1);
        std::filesystem::remove_all(dataDir);
        engine->settings().Open(dataDir);
        WriteLevel(1, "MODE 0\nSIZE 3/3\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100/200/300\n");
        Run("pref set Lauched int 1\npref set Lifes int 3\npref set Gems int 200\nframes 1");
        // The boost shop is opened for a boost, as the boost buttons open it.
        if (popup == "BoostShop")
            lm().ShowBoostShop(BoostType::Bomb);
        else
            EXPECT_TRUE(lm().ShowPopup(popup)) << popup;
        Run("frames 40");
        return *lm().FindPopup(popup);
    }
    static void Buttons(Object& o, const std::string& path, std::vector<std::string>& out) {
        for (Object* c : o.children()) {
            if (!c->activeSelf()) continue;
            std::string p = path.empty() ? c->name : path + "/" + c->name;
            if (c->GetComponent<Button>() && !c->GetComponent<BoostIcon>()) out.push_back(p);
            Buttons(*c, p, out);
        }
    }
};

TEST_F(PopupButtons, EveryShownButtonClicksWhenPressed) {
    for (const char* popup :
         {"MenuPlay", "MenuPause", "Settings", "MenuComplete", "MenuFailed", "MenuPreGameOver", "GemsShop",
          "LiveShop", "BoostShop", "BoostInfo", "Tutorial", "Reward", "PreFailed", "Rate"}) {
        std::vector<std::string> paths;
        Buttons(Open(popup), "", paths);
        EXPECT_FALSE(paths.empty()) << popup;
        for (const std::string& path : paths) {
            Object* button = Open(popup).Find(path);
            ASSERT_NE(button, nullptr) << popup << " " << path;
            engine->TakeNewSounds();
            button->GetComponent<Button>()->onClick();
            std::vector<std::string> heard;
            for (const PlayedSound& s : engine->TakeNewSounds())
                heard.push_back(s.name);
            EXPECT_TRUE(std::find(heard.begin(), heard.end(), "click") != heard.end())
                << popup << " " << path << ": heard " << Joined(heard);
        }
    }
}

} // namespace
} // namespace mb
