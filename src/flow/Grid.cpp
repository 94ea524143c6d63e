// Access to the cells of the board: clamped or checked lookups, rows, columns and items.
#include "flow/Item.h"
#include "flow/LevelManager.h"
#include "flow/Square.h"

#include <algorithm>

namespace mb {

// With safe set, a position off the board is pulled to the nearest edge: on 9 columns, -1 becomes
// 0 and 9 becomes 8. Without it, such a position gives null.
Square* LevelManager::GetSquare(int col, int row, bool safe) const {
    if (safe) {
        row = std::max(0, std::min(row, maxRows - 1));
        col = std::max(0, std::min(col, maxCols - 1));
    } else if (row < 0 || row >= maxRows || col < 0 || col >= maxCols) {
        return nullptr;
    }
    // Cells are stored row by row: with 9 columns, column 3 of row 2 is index 21. The size test
    // covers an array holding fewer cells than the board's dimensions call for.
    std::size_t i = static_cast<std::size_t>(col + row * maxCols);
    return i < squaresArray.size() ? squaresArray[i].get() : nullptr;
}

// Empty squares give null entries, so the index in the result remains the column number.
std::vector<Item*> LevelManager::GetRow(int row) const {
    std::vector<Item*> out;
    for (int col = 0; col < maxCols; ++col) {
        Square* s = GetSquare(col, row, true);
        out.push_back(s ? s->item.get() : nullptr);
    }
    return out;
}

std::vector<Item*> LevelManager::GetColumn(int col) const {
    std::vector<Item*> out;
    for (int row = 0; row < maxRows; ++row) {
        Square* s = GetSquare(col, row, true);
        out.push_back(s ? s->item.get() : nullptr);
    }
    return out;
}

// Missing squares are skipped but empty ones add null, so callers must test entries and can't
// derive a cell from the index.
std::vector<Item*> LevelManager::GetItems() const {
    std::vector<Item*> out;
    for (int row = 0; row < maxRows; ++row)
        for (int col = 0; col < maxCols; ++col)
            if (Square* s = GetSquare(col, row)) out.push_back(s->item.get());
    return out;
}

// The result is column and row, not a world position. An item without a square gives (0, 0), which
// is also the first cell.
Vector2 LevelManager::GetPosition(const Item& item) const {
    Square* s = item.square.get();
    return s ? GetPosition(*s) : Vector2{};
}

Vector2 LevelManager::GetPosition(const Square& square) const {
    return {static_cast<float>(square.col), static_cast<float>(square.row)};
}

// ---------------------------------------------------------------- Square geometry

LevelManager& Square::lm() const {
    return *LevelManager::THIS;
}

// In safe mode the clamping makes a square in column 0 its own left neighbour.
Square* Square::GetNeighborLeft(bool safe) const {
    if (col == 0 && !safe) return nullptr;
    return lm().GetSquare(col - 1, row, safe);
}

Square* Square::GetNeighborRight(bool safe) const {
    return lm().GetSquare(col + 1, row, safe);
}

Square* Square::GetNeighborTop(bool safe) const {
    if (row == 0 && !safe) return nullptr;
    return lm().GetSquare(col, row - 1, safe);
}

Square* Square::GetNeighborBottom(bool safe) const {
    return lm().GetSquare(col, row + 1, safe);
}

std::vector<Square*> Square::GetAllNeghbors() const {
    std::vector<Square*> out;
    for (Square* s : {GetNeighborBottom(), GetNeighborTop(), GetNeighborLeft(), GetNeighborRight()})
        if (s) out.push_back(s);
    return out;
}

// Judges the type alone; whether an item already stands there is not considered.
bool Square::CanGoInto() const {
    return type != SquareTypes::NONE && type != SquareTypes::SOLIDBLOCK &&
           type != SquareTypes::UNDESTROYABLE && type != SquareTypes::THRIVING;
}

Vector3 Square::ItemPosition() const {
    Vector3 p = gameObject().position();
    return {p.x, p.y, p.z - 0.2f};
}

} // namespace mb
