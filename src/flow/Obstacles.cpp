// Hits on obstacles, their spreading to touching solid and thriving blocks, and the growth of
// thriving blocks at the end of a cascade.
#include "flow/Item.h"
#include "flow/LevelManager.h"
#include "flow/Square.h"
#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/Physics2D.h"

namespace mb {

// Scans from this square's own row up to row 0, so a solid, undestroyable or thriving square also
// counts as being under itself. Places without a square are skipped and do not end the scan.
bool Square::IsHaveSolidAbove() const {
    for (int r = row; r >= 0; --r) {
        Square* s = lm().GetSquare(col, r);
        if (!s) continue;
        if (s->type == SquareTypes::SOLIDBLOCK || s->type == SquareTypes::UNDESTROYABLE ||
            s->type == SquareTypes::THRIVING)
            return true;
    }
    return false;
}

// Takes one layer off the square per call. The hit first spreads to touching solid and thriving
// blocks, even when this square has no block of its own. Those two kinds do not spread further, so
// a hit reaches direct neighbours and never runs along a chain.
void Square::DestroyBlock() {
    const SquareTypes kind = type;
    if (kind == SquareTypes::UNDESTROYABLE) return;
    if (kind != SquareTypes::SOLIDBLOCK && kind != SquareTypes::THRIVING)
        for (Square* n : GetAllNeghbors())
            if (n->type == SquareTypes::SOLIDBLOCK || n->type == SquareTypes::THRIVING) n->DestroyBlock();
    // References whose object is gone are dropped first, so that `back()` below is a live layer.
    std::erase_if(block, [](const Ref<Object>& o) { return !o; });
    if (block.empty()) return;
    Object* top = block.back().get();
    LevelManager& level = lm();
    Vector3 at = gameObject().position();
    switch (kind) {
    case SquareTypes::BLOCK: {
        Object* layer = nullptr;
        for (std::size_t i = 0; i < gameObject().childCount() && !layer; ++i)
            if (gameObject().child(i)->name == "Block(Clone)") layer = gameObject().child(i);
        level.CheckCollectedTarget(layer);
        level.PopupScore(level.scoreForBlock, at, 0);
        level.TargetBlocks(level.TargetBlocks() - 1);
        if (auto* sr = top->GetComponent<SpriteRenderer>()) sr->enabled = false;
        break;
    }
    case SquareTypes::WIREBLOCK:
        level.PopupScore(level.scoreForWireBlock, at, 0);
        break;
    case SquareTypes::SOLIDBLOCK:
        level.PopupScore(level.scoreForSolidBlock, at, 0);
        break;
    case SquareTypes::THRIVING:
        level.PopupScore(level.scoreForThrivingBlock, at, 0);
        level.thrivingBlockDestroyed = true;
        break;
    default:
        break;
    }
    // Every kind but BLOCK is thrown off as a physics body: sideways by a random signed amount,
    // plus a separate positive push along its own y axis. A BLOCK layer has only had its sprite
    // switched off.
    if (kind != SquareTypes::BLOCK) {
        level.PlaySound("block_destroy");
        if (auto* anim = top->GetComponent<LegacyAnimation>()) anim->Play("BrickRotate");
        if (auto* sr = top->GetComponent<SpriteRenderer>()) sr->sortingOrder = 4;
        auto& body = top->AddComponent<Rigidbody2D>();
        Random& rnd = engine().random();
        float u = rnd.InsideUnitCircle().x;
        int a = rnd.Range(30, 200);
        int b = rnd.Range(100, 150);
        body.AddRelativeForce({u * static_cast<float>(a), static_cast<float>(b)});
    }
    // The object lives on for 1.5 seconds to finish its effect, but it leaves the list below at
    // once, so the next hit meets the layer under it.
    engine().Destroy(top, 1.5);
    // The size is tested before the pop. With two layers the type becomes BLOCK and one layer
    // stays; the next hit finds size 1, pops it and sets EMPTY.
    if (block.size() > 1) type = SquareTypes::BLOCK;
    block.pop_back();
    if (block.empty()) type = SquareTypes::EMPTY;
}

// Adds at most one thriving block per call, and none if one was destroyed since the last call.
// Every path clears the flag, so a destruction holds growth back once.
void LevelManager::GrowThrivingBlocks() {
    if (!thrivingBlockDestroyed) {
        for (int col = 0; col < maxCols; ++col)
            for (int row = maxRows - 1; row >= 0; --row) {
                Square* s = GetSquare(col, row);
                if (!s || s->type != SquareTypes::THRIVING) continue;
                for (Square* n : s->GetAllNeghbors()) {
                    if (!n->CanGoInto()) continue;
                    // The number is drawn before the type is tested, so neighbours that are not
                    // EMPTY also use up a draw.
                    int draw = engine().random().Range(0, 5);
                    if (draw == 0 && n->type == SquareTypes::EMPTY) {
                        CreateObstacles(n->col, n->row, *n, SquareTypes::THRIVING);
                        thrivingBlockDestroyed = false;
                        return;
                    }
                }
            }
    }
    thrivingBlockDestroyed = false;
}

} // namespace mb
