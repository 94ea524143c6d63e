// The shops on the real scene: what they show, what a purchase costs and delivers, and what
// happens when the gems do not reach.
#include "flow/MenusFixture.h"

#include "profile/BoostShop.h"
#include "profile/ShopText.h"
#include "profile/Store.h"

namespace mb {
namespace {

// Buys boosts, lives and gem packs through the popups' own buttons, then checks the gems in
// memory, the stored settings, the popups left showing and the sounds played. Each test seeds a
// balance, opens a shop, presses an offer and reads the outcome; several start a new game for
// every row of a table. Gem packs take two steps: the press records a waiting amount, and the
// store credits it later. That amount is static, so it carries over between games and has to be
// reset before each test.
class Shop : public test::MenusFixture {
protected:
    void SetUp() override {
        MenusFixture::SetUp();
        InitScript::waitedPurchaseGems = 0; // class-wide: left over from an earlier test otherwise
    }
    void StartWithGems(int gems, int lifes = 5) {
        // Lauched at 1 keeps the start from writing any defaults, so Sound and Music have to be
        // seeded along with the gems and lives.
        StartOnMap("pref set Lauched int 1\npref set Sound int 1\npref set Music int 1\npref set Gems int " +
                   std::to_string(gems) + "\npref set Lifes int " + std::to_string(lifes));
    }
    BoostShop& OpenBoostShop(BoostType type) {
        auto& shop = *Popup("BoostShop").GetComponent<BoostShop>();
        // Picks the offers and brings up the popup as well, so no separate call opens it. The
        // frames that follow give it time to settle before a button is pressed.
        shop.SetBoost(type);
        engine->RunFrames(30);
        return shop;
    }
};

TEST_F(Shop, BoostPurchaseSpendsTheOfferPriceOrOpensTheGemShop) {
    struct Case {
        BoostType type;
        int offer, gems;
        int gemsAfter, stockAfter;
        bool bought;
    };
    // Offer 2 for the bomb costs 30 and delivers 5, so 40 gems become 10. The two ExtraMoves rows
    // sit on either side of the price: 14 is refused, and exactly 15 is enough and leaves 0.
    for (Case c : {Case{BoostType::Bomb, 2, 40, 10, 5, true},
                   Case{BoostType::ExtraMoves, 1, 14, 14, 0, false}, // priced 15
                   Case{BoostType::ExtraMoves, 1, 15, 0, 3, true},   // exactly the price
                   Case{BoostType::Colorful_bomb, 3, 69, 69, 0, false}}) {
        // The new game uses the same data folder, and only gems, lives and the switches are seeded
        // again. Boost stock carries over, so the refused ExtraMoves row, which expects 0, must
        // come before the one that buys 3.
        Make(1);
        StartWithGems(c.gems);
        OpenBoostShop(c.type);
        // Empties the list of sounds so that the counts below belong to the purchase alone.
        Sounds();
        Run("ui BoostShop BuyBoost " + std::to_string(c.offer));
        std::string what = std::string(ToString(c.type)) + " offer " + std::to_string(c.offer);
        EXPECT_EQ(InitScript::Gems, c.gemsAfter) << what;
        EXPECT_EQ(Setting("Gems"), c.gemsAfter) << what;
        EXPECT_EQ(Setting(std::string(ToString(c.type))), c.stockAfter) << what;
        EXPECT_EQ(Showing("BoostShop"), !c.bought) << what;
        // A refused purchase leaves the boost shop open and brings up the gem shop too; a
        // successful one shows neither.
        EXPECT_EQ(Showing("GemsShop"), !c.bought) << what;
        auto sounds = Sounds();
        EXPECT_EQ(Count(sounds, "cash"), c.bought ? 1 : 0) << what;
        EXPECT_GE(Count(sounds, "click"), 1) << what;
    }
}

TEST_F(Shop, BoostShopWritesTheOffersOfTheChosenBoost) {
    StartWithGems(0);
    BoostShop& shop = OpenBoostShop(BoostType::Bomb);
    EXPECT_EQ(shop.shownBoost(), BoostType::Bomb);
    const char* expected[][2] = {{"x3", "20"}, {"x5", "30"}, {"x10", "50"}};
    // Offers are numbered from 1 in the scene, while the expected rows start at 0.
    for (int i = 1; i <= 3; ++i) {
        std::string offer = "Image/BuyBoost" + std::to_string(i);
        EXPECT_EQ(TextOf("BoostShop", offer + "/Count"), expected[i - 1][0]);
        EXPECT_EQ(TextOf("BoostShop", offer + "/Price"), expected[i - 1][1]);
    }
    EXPECT_EQ(shop.icon->sprite.name, "boost_bomb");
    EXPECT_FALSE(shop.description->text.empty());
}

TEST_F(Shop, EveryBoostHasThreeOffersThatReadBackAsNumbers) {
    StartWithGems(0);
    // None follows the last real boost, so a boost added before it is covered without touching
    // this loop.
    for (int t = 0; t < static_cast<int>(BoostType::None); ++t) {
        auto type = static_cast<BoostType>(t);
        OpenBoostShop(type);
        for (int i = 1; i <= 3; ++i) {
            std::string offer = "Image/BuyBoost" + std::to_string(i);
            // Counts are shown as "x3", so the x is removed before parsing; prices are bare
            // numbers.
            EXPECT_TRUE(ParseShopNumber(RemoveAll(TextOf("BoostShop", offer + "/Count"), "x")))
                << ToString(type) << " " << i;
            EXPECT_TRUE(ParseShopNumber(TextOf("BoostShop", offer + "/Price"))) << ToString(type) << " " << i;
        }
        Run("ui BoostShop CloseMenu");
    }
}

TEST_F(Shop, LifeRefillCostsTheShownPrice) {
    struct Case {
        int gems, gemsAfter, lifesAfter;
        bool bought;
    };
    // At a price of 12, a balance of 12 ends at 0 and 30 ends at 18, both with the lives refilled
    // to 5. With 11 nothing changes and the 2 lives stay.
    for (Case c : {Case{12, 0, 5, true}, Case{11, 11, 2, false}, Case{30, 18, 5, true}}) {
        Make(1);
        StartWithGems(c.gems, 2);
        Open("LiveShop");
        EXPECT_EQ(TextOf("LiveShop", "Image/BuyLife/Price"), "12");
        Tap("LiveShop", "Image/BuyLife");
        EXPECT_EQ(InitScript::Gems, c.gemsAfter) << c.gems;
        EXPECT_EQ(InitScript::lifes(), c.lifesAfter) << c.gems;
        EXPECT_EQ(Setting("Lifes"), c.lifesAfter) << c.gems;
        EXPECT_EQ(Showing("LiveShop"), !c.bought) << c.gems;
        EXPECT_EQ(Showing("GemsShop"), !c.bought) << c.gems;
    }
}

TEST_F(Shop, LifeShopOpensOnlyBelowTheCap) {
    for (int lifes : {5, 4}) {
        Make(1);
        StartWithGems(20, lifes);
        Open("MenuPlay");
        Popup("MenuPlay").GetComponent<AnimationManager>()->BuyLifeShop();
        EXPECT_EQ(Showing("LiveShop"), lifes < 5) << lifes;
    }
}

TEST_F(Shop, GemPackIsPendingUntilTheStoreConfirmsIt) {
    StartWithGems(20);
    Open("GemsShop");
    EXPECT_EQ(TextOf("GemsShop", "Image/Pack3/Count"), "500");
    EXPECT_EQ(TextOf("GemsShop", "Image/Pack3/Buy/Price"), "$7.99");
    EXPECT_EQ(TextOf("GemsShop", "Image/Pack1/Buy/Price"), "$0.99");
    EXPECT_EQ(TextOf("GemsShop", "Image/Pack4/Buy/Price"), "$14.99");
    // Press the pack's button; the driver's call stops before the store's next frame.
    Run("ui GemsShop Buy Pack3");
    // The press has closed the shop and recorded the 500, but the balance is still 20. One frame
    // later the store confirms, giving 520 and clearing the waiting amount.
    EXPECT_EQ(InitScript::waitedPurchaseGems, 500);
    EXPECT_EQ(InitScript::Gems, 20);
    EXPECT_FALSE(Showing("GemsShop"));
    engine->RunFrame();
    EXPECT_EQ(InitScript::Gems, 520);
    EXPECT_EQ(Setting("Gems"), 520);
    EXPECT_EQ(InitScript::waitedPurchaseGems, 0);
}

TEST_F(Shop, PackWhoseCountIsNotANumberRecordsNothing) {
    StartWithGems(20);
    Open("GemsShop");
    // The pack's size is read from this label, so text that is no number must stop the order
    // before anything is recorded.
    Popup("GemsShop").Find("Image/Pack2/Count")->GetComponent<Text>()->text = "lots";
    engine->log().TakeNew();
    // The two frames matter: an order wrongly accepted would have been credited by then, as a
    // single frame is enough for the store to confirm.
    Run("ui GemsShop Buy Pack2\nframes 2");
    EXPECT_EQ(InitScript::waitedPurchaseGems, 0);
    EXPECT_EQ(InitScript::Gems, 20);
    EXPECT_TRUE(Showing("GemsShop"));
    EXPECT_FALSE(engine->log().TakeNew().empty());
}

TEST_F(Shop, ContinueBeforeGameOverCostsTwelveGems) {
    struct Case {
        int gems;
        bool continues;
    };
    for (Case c : {Case{12, true}, Case{11, false}}) {
        Make(1);
        StartWithGems(c.gems);
        Open("MenuPreGameOver");
        Run("ui MenuPreGameOver Play");
        EXPECT_EQ(InitScript::Gems, c.continues ? 0 : c.gems) << c.gems;
        // The popup was opened from the map, so a refused continue leaves the state at Map.
        EXPECT_EQ(lm().gameStatus(), c.continues ? GameState::WaitAfterClose : GameState::Map) << c.gems;
        EXPECT_EQ(Showing("MenuPreGameOver"), !c.continues) << c.gems;
        EXPECT_EQ(Showing("GemsShop"), !c.continues) << c.gems;
    }
}

TEST_F(Shop, DecliningTheContinueShowsTheGameOverScreen) {
    PlayLevel(1);
    Open("MenuPreGameOver");
    Sounds();
    Run("ui MenuPreGameOver CloseMenu");
    EXPECT_FALSE(Showing("MenuPreGameOver"));
    EXPECT_TRUE(Showing("MenuGameOver"));
    // Clip names count from 0, so this is the second of the gameOver clips.
    EXPECT_EQ(Count(Sounds(), "gameOver[1]"), 1);
}

// The store as players have it: nothing chosen for the purchase, so a run that changed the
// default (a pack credited without the player's answer) fails here.
class PlayersStore : public Shop {
protected:
    void MakePlayersGame() {
        GameConfig config;
        config.data = dataDir;
        config.levels = levelsDir;
        config.scene.makeSounds = false; // nothing here listens
        Make(std::move(config));
    }
};

TEST_F(PlayersStore, CardConfirmsOrCancelsThePendingPack) {
    // SetUp runs once for both passes, so the second may begin with the 50 that Cancel left
    // waiting. It must still end at 70 and not 120: a new order replaces the waiting amount.
    for (const char* answer : {"Cancel", "Confirm"}) {
        MakePlayersGame();
        StartWithGems(20);
        Open("GemsShop");
        Tap("GemsShop", "Image/Pack1/Buy");
        Store* store = Store::Of(*engine);
        ASSERT_NE(store, nullptr);
        engine->RunFrames(10);
        ASSERT_TRUE(store->card->activeInHierarchy());
        EXPECT_NE(store->cardText->text.find("50 gems"), std::string::npos) << store->cardText->text;
        EXPECT_EQ(InitScript::Gems, 20);
        Tap(*store->card->Find("Image/" + std::string(answer)));
        EXPECT_FALSE(store->card->activeInHierarchy()) << answer;
        bool confirmed = std::string(answer) == "Confirm";
        EXPECT_EQ(InitScript::Gems, confirmed ? 70 : 20) << answer;
        // Cancelling credits nothing and leaves the 50 recorded; confirming turns 20 into 70 and
        // clears it.
        EXPECT_EQ(InitScript::waitedPurchaseGems, confirmed ? 0 : 50) << answer;
    }
}

} // namespace
} // namespace mb
