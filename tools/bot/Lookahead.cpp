/*
 * Picks a swap by playing many sampled lines of play from the current board and keeping statistics
 * in a tree of swaps. Each line starts on fresh copies of the board and goal, walks down the tree
 * by trying new swaps or the child with the best bound, then plays on greedily past the tree's
 * depth. Its summed worth is added to every node it passed, which steers the lines after it.
 * Refills are drawn anew each time, so a node stands for a sequence of swaps and not for one
 * board.
 */
#include "Lookahead.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mb::bot {

namespace {

struct Node {
    Move move;
    int visits = 0;
    double total = 0;
    std::vector<Node> children;
    double Mean() const { return visits ? total / visits : 0; }
};

// A score goal is never met early, so such a line stops only when its moves run out.
bool Finished(const Goal& g) {
    return g.Met() || (g.limitType == LIMIT::MOVES && g.limitLeft <= 0);
}

// The swaps the goal-aware weights rate best on this board, best first, at most `count`.
std::vector<Move> Best(const board::Board& board, const Goal& goal, const Weights& weights,
                       std::size_t count) {
    std::vector<std::pair<double, Move>> rated;
    for (const Move& m : AcceptedMoves(board))
        rated.push_back({Value(Predict(board, m, goal), goal, board, m, weights), m});
    const std::size_t keep = std::min(count, rated.size());
    std::partial_sort(rated.begin(), rated.begin() + static_cast<std::ptrdiff_t>(keep), rated.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Move> out;
    for (std::size_t i = 0; i < keep; ++i)
        out.push_back(rated[i].second);
    return out;
}

} // namespace

std::optional<Move> ChooseLookahead(const board::Board& board, const Goal& goal, Random& random,
                                    const std::vector<Move>& refused, const Weights& weights,
                                    const LookaheadOptions& o) {
    std::vector<Move> first = AcceptedMoves(board);
    std::erase_if(
        first, [&](const Move& m) { return std::find(refused.begin(), refused.end(), m) != refused.end(); });
    // With one swap left there is nothing to compare, so no line is played and nothing is drawn
    // from the generator.
    if (first.empty()) return std::nullopt;
    if (first.size() == 1) return first.front();

    Node root;
    double low = std::numeric_limits<double>::max(), high = std::numeric_limits<double>::lowest();
    const int lines = std::clamp(o.perMove * static_cast<int>(first.size()), o.minLines, o.maxLines);
    std::vector<Node*> path;
    for (int line = 0; line < lines; ++line) {
        board::Board b = board;
        Goal g = goal;
        Node* node = &root;
        path.assign(1, node);
        double worth = 0, share = 1;
        for (int d = 0; d < o.depth + o.rollout && !Finished(g); ++d) {
            // Below the root the tree keeps to the few swaps the weights rate best on the drawn
            // board; past its depth the line goes on with the best one alone.
            const std::vector<Move> legal =
                d == 0 ? first : Best(b, g, weights, d < o.depth ? static_cast<std::size_t>(o.width) : 1);
            if (legal.empty()) break;
            const bool inTree = d < o.depth;
            // A swap not tried yet at this node first, in board order; then the best bound.
            Node* next = nullptr;
            for (const Move& m : inTree ? legal : std::vector<Move>{})
                if (std::none_of(node->children.begin(), node->children.end(),
                                 [&](const Node& c) { return c.move == m; })) {
                    // Growing this vector may move the node's children, but the path holds only
                    // the node and its ancestors, which live in other vectors.
                    node->children.push_back(Node{m, 0, 0, {}});
                    next = &node->children.back();
                    break;
                }
            if (!next && inTree) {
                const double range = high > low ? high - low : 1;
                double best = std::numeric_limits<double>::lowest();
                for (Node& c : node->children) {
                    if (std::find(legal.begin(), legal.end(), c.move) == legal.end()) continue;
                    // A child is visited in the line that adds it, so its visits are at least 1
                    // here. With 9 visits to the node and 2 to the child, the root is sqrt(ln 10 /
                    // 2), about 1.07, and it shrinks as the child is tried more. The range scales
                    // it to the spread of worths seen so far.
                    const double bound =
                        c.Mean() + o.exploration * range * std::sqrt(std::log(node->visits + 1.0) / c.visits);
                    if (bound > best) {
                        best = bound;
                        next = &c;
                    }
                }
            }
            const Move move = inTree ? next->move : legal.front();
            // PlaySampled takes the swap's gains off the goal, so the earlier state is kept for
            // rating them.
            const Goal before = g;
            const Forecast f = PlaySampled(b, g, move, random);
            worth += share * Value(f, before, b, move, weights);
            // Meeting the goal ends the loop, so the bonus is added at most once per line.
            if (g.Met()) worth += share * (o.winBonus + o.perMoveLeft * std::max(0, g.limitLeft));
            share *= o.laterMove;
            if (!inTree) continue; // the rollout's swaps are not kept in the tree
            node = next;
            path.push_back(node);
        }
        low = std::min(low, worth);
        high = std::max(high, worth);
        for (Node* n : path) {
            ++n->visits;
            n->total += worth;
        }
    }
    // Needs a root child, so the goal must be unfinished at the start, with at least one line and
    // a depth of 1 or more.
    const Node* best = &root.children.front();
    for (const Node& c : root.children)
        if (c.visits > best->visits || (c.visits == best->visits && c.Mean() > best->Mean())) best = &c;
    return best->move;
}

} // namespace mb::bot
