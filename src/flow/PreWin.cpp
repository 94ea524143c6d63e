// The pre-win sequence: the moves left (or eight items on a timed level) become striped items,
// every special item left on the board is fired, the best result is stored, and the level is won.
#include "flow/Item.h"
#include "flow/LevelManager.h"
#include "platform/Engine.h"
#include "profile/InitScript.h"

namespace mb {

void LevelManager::StartPreWinAnimations() {
    // One sequence at a time: a second entry (the developer key) leaves the running one alone
    // rather than start another that would give the life back again and win twice.
    if (preWinSequence.running()) return;
    preWinSequence = StartRoutine(PreWinAnimationsCor());
}

Routine LevelManager::PreWinAnimationsCor() {
    if (InitScript::Instance && !InitScript::Instance->losingLifeEveryGame) InitScript::Instance->AddLife(1);
    if (Object* label = FindInLevelCanvas("CompleteLabel")) label->SetActive(true);
    co_await WaitSeconds(1);
    // The win may come while the last move's cascade still runs (a collected piece landing, the
    // clock, the developer key): the leftover moves wait until that cascade has settled the board.
    while (!IsBoardStill())
        co_await NextPhysicsStep();

    int n = limitType == LIMIT::MOVES ? Limit : 8;
    std::vector<Ref<Item>> picked;
    for (Item* it : GetRandomItems(n))
        picked.emplace_back(it);
    for (Ref<Item>& item : picked) {
        if (limitType == LIMIT::MOVES) Limit -= 1;
        ItemsTypes kind = engine().random().Range(0, 2) == 0 ? ItemsTypes::VERTICAL_STRIPPED
                                                             : ItemsTypes::HORIZONTAL_STRIPPED;
        if (item) {
            item->NextType(kind);
            item->ChangeType();
        }
        co_await WaitSeconds(0.5);
    }
    co_await WaitSeconds(0.3);

    while (true) {
        // Each special is fired on a board at rest, so the cascade it starts is the only one.
        while (!IsBoardStill())
            co_await NextPhysicsStep();
        std::vector<Item*> extra = GetAllExtaItems();
        if (extra.empty()) {
            co_await WaitSeconds(1);
            break;
        }
        extra.front()->DestroyItem(false, "", false);
        DragBlocked(true);
        co_await WaitSeconds(0.1);
        FindMatches();
        co_await WaitSeconds(1);
        while (DragBlocked() || cascadeRoutine.running())
            co_await NextPhysicsStep();
    }
    while (DragBlocked() || !GetMatches(FindSeparating::NONE, 3).empty())
        co_await WaitSeconds(0.2);

    if (Object* label = FindInLevelCanvas("CompleteLabel")) label->SetActive(false);
    PlaySound("complete[0]");
    Ref<Object> banner = FindInLevelCanvas("PreCompleteBanner");
    if (banner) banner->SetActive(true);
    co_await WaitSeconds(3);
    if (banner) banner->SetActive(false);

    // The best result only: a replay with fewer stars or a lower score keeps the stored one.
    // Flushed at once, like lives and gems: a win the app loses on its way out is lost progress.
    SettingsStore& st = engine().settings();
    std::string starsKey = InitScript::GetLevelKey(currentLevel);
    if (stars > st.GetInt(starsKey, 0)) st.SetInt(starsKey, stars);
    std::string scoreKey = InitScript::ScoreKey(currentLevel);
    if (Score > st.GetInt(scoreKey, 0)) st.SetInt(scoreKey, Score);
    st.Flush();
    gameStatus(GameState::Win);
}

} // namespace mb
