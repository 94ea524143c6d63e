// Building the board of a level from its cell records: chequered cells, holes, block layers,
// obstacles, the outline along the playable area, and the field's entry animation.
#include "flow/GameFieldAnim.h"
#include "flow/Item.h"
#include "flow/LevelManager.h"
#include "flow/Square.h"
#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/UI.h"

namespace mb {

// Refuses the level, leaving squaresArray alone, unless there is exactly one non-null record per
// cell; CreateSquare dereferences its record without a check. Records and squares share one
// row-major index, col + row * maxCols, so on a 9-column board cell (2, 1) is entry 11.
bool LevelManager::GenerateLevel() {
    std::size_t cells = static_cast<std::size_t>(maxCols) * static_cast<std::size_t>(maxRows);
    if (maxCols < 1 || maxRows < 1 || levelSquaresFile.size() != cells) return false;
    for (auto& rec : levelSquaresFile)
        if (!rec) return false;
    squaresArray.assign(cells, nullptr);
    bool chess = false;
    for (int row = 0; row < maxRows; ++row) {
        // An even row flips chess an even number of times and ends as it began, so without this
        // extra flip the colours would form stripes. With 4 columns row 0 starts true and row 1
        // false; with 5 columns the row's own flips already shift the next one.
        if (maxCols % 2 == 0) chess = !chess;
        for (int col = 0; col < maxCols; ++col) {
            CreateSquare(col, row, chess);
            chess = !chess;
        }
    }
    AnimateField(Vector3{-maxCols / 2.75f, maxRows / 2.75f, -10});
    return true;
}

// Row 0 is the top row: y falls as row grows. The record's block digit sets the type first, then
// CreateObstacles may overwrite it, so the obstacle call has to come last in each case.
void LevelManager::CreateSquare(int col, int row, bool chessColor) {
    Vector3 local{firstSquarePosition.x + col * squareWidth, firstSquarePosition.y - row * squareHeight, 0};
    Object& cell = engine().Instantiate(*squarePrefab, GameField);
    cell.localPosition = local;
    auto* sr = cell.GetComponent<SpriteRenderer>();
    if (chessColor && sr) sr->sprite = squareSprite1;
    Square* sq = cell.GetComponent<Square>();
    squaresArray[static_cast<std::size_t>(col + row * maxCols)] = sq;
    sq->row = row;
    sq->col = col;
    sq->type = SquareTypes::EMPTY;
    const SquareBlocks& rec = *levelSquaresFile[static_cast<std::size_t>(col + row * maxCols)];
    // Layers are appended bottom first, so the last entry of block is the topmost one.
    auto addLayer = [&]() -> Object& {
        Object& layer = engine().Instantiate(*blockPrefab, &cell);
        layer.localPosition = {0, 0, -0.01f};
        sq->block.emplace_back(&layer);
        return layer;
    };
    switch (rec.block) {
    case SquareTypes::EMPTY:
        // NONE here means that CreateObstacles should look the obstacle up in the cell's own
        // record.
        CreateObstacles(col, row, *sq, SquareTypes::NONE);
        break;
    case SquareTypes::NONE:
        // A hole keeps its Square and only hides its picture, because SetOutline still needs the
        // cell to hang border pieces on. Its obstacle is not read.
        if (sr) sr->enabled = false;
        sq->type = SquareTypes::NONE;
        break;
    case SquareTypes::BLOCK:
        addLayer();
        sq->type = SquareTypes::BLOCK;
        CreateObstacles(col, row, *sq, SquareTypes::NONE);
        break;
    case SquareTypes::DOUBLEBLOCK: {
        addLayer();
        Object& upper = addLayer();
        // A double block has the same type as a single one; only the two entries in block tell
        // them apart.
        sq->type = SquareTypes::BLOCK;
        if (auto* usr = upper.GetComponent<SpriteRenderer>()) {
            usr->sprite = doubleBlock;
            usr->sortingOrder = 1;
        }
        CreateObstacles(col, row, *sq, SquareTypes::NONE);
        break;
    }
    default:
        break; // any other digit: a plain cell
    }
}

// A type other than NONE is placed as given, while NONE falls back to the level record. Kinds
// without an obstacle prefab leave the square as it was.
void LevelManager::CreateObstacles(int col, int row, Square& square, SquareTypes type) {
    SquareTypes kind = type;
    if (kind == SquareTypes::NONE) {
        std::size_t i = static_cast<std::size_t>(col + row * maxCols);
        kind = i < levelSquaresFile.size() && levelSquaresFile[i] ? levelSquaresFile[i]->obstacle
                                                                  : SquareTypes::NONE;
    }
    const Template* t = nullptr;
    // -1 keeps the sorting order the prefab came with.
    int order = -1;
    switch (kind) {
    case SquareTypes::WIREBLOCK:
        t = wireBlockPrefab.get();
        order = 3;
        break;
    case SquareTypes::SOLIDBLOCK:
        t = solidBlockPrefab.get();
        order = 3;
        break;
    case SquareTypes::UNDESTROYABLE:
        t = undesroyableBlockPrefab.get();
        break;
    case SquareTypes::THRIVING:
        t = thrivingBlockPrefab.get();
        order = 3;
        break;
    default:
        return;
    }
    if (!t) return;
    // A thriving block takes the item's place, so an item already in the square is destroyed and
    // the reference cleared with it.
    if (kind == SquareTypes::THRIVING) {
        if (Item* it = square.item.get()) {
            engine().Destroy(&it->gameObject());
            square.item = nullptr;
        }
    }
    Object& o = engine().Instantiate(*t, square.gameObject().position());
    if (auto* sr = o.GetComponent<SpriteRenderer>(); sr && order >= 0) sr->sortingOrder = order;
    o.SetParent(&square.gameObject());
    // Set after SetParent, because the offset is measured from the cell.
    o.localPosition = {0, 0, -0.5f};
    // The obstacle lies above any block layers and its kind hides theirs: a double block under
    // wire ends with three entries in block and the type WIREBLOCK.
    square.block.emplace_back(&o);
    square.type = kind;
}

// Run this once every square has its type, since each piece depends on the neighbours. The four
// walks pass the rotation of their side: left 0, bottom 90, right 180, top 270. A corner cell is
// met by two walks, and when filled it gets the corner piece in both.
void LevelManager::GenerateOutline() {
    for (int row = 0; row < maxRows; ++row)
        SetOutline(0, row, 0);
    for (int col = 0; col < maxCols; ++col)
        SetOutline(col, maxRows - 1, 90);
    for (int row = maxRows - 1; row >= 0; --row)
        SetOutline(maxCols - 1, row, 180);
    for (int col = maxCols - 1; col >= 0; --col)
        SetOutline(col, 0, 270);
    if (maxRows >= 3 && maxCols >= 3)
        for (int row = 1; row < maxRows - 1; ++row)
            for (int col = 1; col < maxCols - 1; ++col)
                SetOutline(col, row, 0);
}

Object& LevelManager::CreateOutline(Square& square) {
    Object& o = engine().CreateObject("outline", &square.gameObject());
    auto& sr = o.AddComponent<SpriteRenderer>();
    sr.sprite = outline1;
    sr.sortingOrder = 1;
    sr.size = {squareWidth, squareHeight};
    return o;
}

// A filled inner cell draws only its protruding corners, a filled border cell draws the board's
// edge, and a hole draws the edges of the filled cells around it. Straight edges inside the board
// therefore come from the hole's side alone. zRot matters only for filled border cells.
void LevelManager::SetOutline(int col, int row, float zRot) {
    Square* s = GetSquare(col, row, true);
    if (!s) return;
    // A position without a square counts as a hole, so cells at the rim can ask about neighbours
    // off the board.
    auto filled = [&](int c, int r) {
        Square* n = GetSquare(c, r, true);
        return n && n->type != SquareTypes::NONE;
    };
    auto hole = [&](int c, int r) { return !filled(c, r); };
    auto piece = [&](const Sprite& pic, float rot, Vector2 offset) {
        Object& o = CreateOutline(*s);
        o.GetComponent<SpriteRenderer>()->sprite = pic;
        o.localRotation = rot;
        o.localPosition = {offset.x, offset.y, 0};
        return &o;
    };
    bool border = col == 0 || row == 0 || col == maxCols - 1 || row == maxRows - 1;
    if (s->type != SquareTypes::NONE && !border) {
        // A corner protrudes when the diagonal cell and both cells beside it are holes: for (3, 3)
        // the upper left one needs holes at (2, 2), (3, 2) and (2, 3).
        if (hole(col - 1, row - 1) && hole(col, row - 1) && hole(col - 1, row))
            piece(outline3, 180, {-0.015f, 0.015f});
        if (hole(col + 1, row - 1) && hole(col, row - 1) && hole(col + 1, row))
            piece(outline3, 90, {0.015f, 0.015f});
        if (hole(col - 1, row + 1) && hole(col, row + 1) && hole(col - 1, row))
            piece(outline3, 270, {-0.015f, -0.015f});
        if (hole(col + 1, row + 1) && hole(col, row + 1) && hole(col + 1, row))
            piece(outline3, 0, {0.015f, -0.015f});
        return;
    }
    if (s->type != SquareTypes::NONE) {
        // Shifts the piece from the cell's centre to the side being walked; the bottom is negative
        // y because rows run downwards.
        Vector2 off = zRot == 0     ? Vector2{-0.425f, 0}
                      : zRot == 90  ? Vector2{0, -0.425f}
                      : zRot == 180 ? Vector2{0.425f, 0}
                                    : Vector2{0, 0.425f};
        Object* o = piece(outline1, zRot, off);
        // Turns the straight piece just made into a corner instead of adding a second object.
        auto corner = [&](float rot, Vector2 offset) {
            o->GetComponent<SpriteRenderer>()->sprite = outline3;
            o->localRotation = rot;
            o->localPosition = {offset.x, offset.y, 0};
        };
        if (col == 0 && row == 0) corner(180, {-0.015f, 0.015f});
        if (row == 0 && col == maxCols - 1) corner(90, {0.015f, 0.015f});
        if (col == 0 && row == maxRows - 1) corner(-90, {-0.015f, -0.015f});
        if (row == maxRows - 1 && col == maxCols - 1) corner(0, {0.015f, -0.015f});
        return;
    }
    // A hole: inner corners where two filled neighbours meet, else straight pieces.
    bool any = false;
    // The four tests are independent: a hole filled on the left, above and on the right gets two
    // inner corners. piece returns a non-null pointer, which sets any to true. With only left and
    // right filled no test matches, and two straight pieces follow below.
    if (filled(col - 1, row) && filled(col, row - 1)) any = piece(outline2, 0, {0, 0});
    if (filled(col + 1, row) && filled(col, row + 1)) any = piece(outline2, 180, {0, 0});
    if (filled(col + 1, row) && filled(col, row - 1)) any = piece(outline2, 270, {0, 0});
    if (filled(col - 1, row) && filled(col, row + 1)) any = piece(outline2, 90, {0, 0});
    if (any) return;
    if (filled(col, row - 1)) piece(outline1, 90, {0, 0.395f});
    if (filled(col, row + 1)) piece(outline1, 90, {0, -0.395f});
    if (filled(col - 1, row)) piece(outline1, 0, {-0.395f, 0});
    if (filled(col + 1, row)) piece(outline1, 0, {0.395f, 0});
}

// The field enters from 15 units to the right, overshoots its place by 0.2 at 0.7 and settles at
// 0.8. The event at 1.0 is what starts play, through GameFieldAnim, so removing or renaming it
// would leave the level waiting. Ingredient levels sit 0.3 higher.
void LevelManager::AnimateField(Vector3 pos) {
    float d = target == Target::INGREDIENT ? 0.3f : 0;
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "appear1";
    clip->curves.push_back(
        {"", AnimProperty::PositionX, Curve::Flat({{0, pos.x + 15}, {0.7f, pos.x - 0.2f}, {0.8f, pos.x}})});
    clip->curves.push_back({"", AnimProperty::PositionY, Curve::Flat({{0, pos.y + d}, {1.0f, pos.y + d}})});
    clip->events.push_back({1.0f, "EndAnimGamField"});
    auto* anim = GameField->GetComponent<LegacyAnimation>();
    if (!anim) anim = &GameField->AddComponent<LegacyAnimation>();
    anim->AddClip(clip, "appear1");
    anim->Play("appear1");
    // Matches the clip's first key, so the field does not stand elsewhere before the animation
    // first moves it.
    GameField->localPosition = {pos.x + 15, pos.y + d, 0};
}

// ---------------------------------------------------------------- field and cell start-up

void GameFieldAnim::Awake() {
    // The name has to equal the event string in AnimateField's clip, spelling included.
    OnMessage("EndAnimGamField", [this] { EndAnimGamField(); });
}

void GameFieldAnim::EndAnimGamField() {
    if (LevelManager::THIS) LevelManager::THIS->gameStatus(GameState::Playing);
}

// Gives each picture 20 levels. The 0.01 keeps the last level of a group in it: level 20 gives
// 0.99 and so 0, level 21 gives 1.04 and so 1.
int Background::PictureIndex(int level) {
    return static_cast<int>(level / 20.0f - 0.01f);
}

void Background::OnEnable() {
    LevelManager* lm = LevelManager::THIS;
    // An empty list has to stop here, as the modulo below would divide by zero.
    if (!lm || pictures.empty()) return;
    int i = PictureIndex(lm->currentLevel);
    if (i < 0) i = 0;
    // Past the last picture the sequence starts again, so every level has a background.
    auto& pic = pictures[static_cast<std::size_t>(i) % pictures.size()];
    if (auto* img = gameObject().GetComponent<Image>()) img->sprite = pic;
}

// On levels that ask for Ingredient1 or Ingredient2, each bottom-row square hangs an arrow beneath
// itself. It relies on the row that CreateSquare stored.
void Square::Start() {
    LevelManager* lm = LevelManager::THIS;
    if (!lm || row != lm->maxRows - 1 || lm->target != Target::INGREDIENT) return;
    bool wanted = false;
    for (auto t : lm->ingrTarget)
        wanted = wanted || t == Ingredients::Ingredient1 || t == Ingredients::Ingredient2;
    if (!wanted) return;
    if (auto t = engine().resources().LoadTemplate("Prefabs/arrow_ingredients")) {
        Object& arrow = engine().Instantiate(*t, &gameObject());
        arrow.localPosition = {0, -0.8f, 0};
    }
}

} // namespace mb
