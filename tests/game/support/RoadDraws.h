#pragma once

#include "game/webgame/gameHelp/MathUtils.h"

#include <cmath>
#include <deque>
#include <memory>

namespace game::testing {

/// The game's random numbers, told in advance: each spawn opportunity of the road game draws
/// them in a fixed order, so a test says which obstacle comes next. With nothing queued every
/// opportunity is a gap in the traffic.
class RoadDraws {
public:
    /// What an opportunity draws when nothing is queued: a gap (the second draw is above 0.9).
    static constexpr double GAP = 0.95;

    /// Makes these the game's random numbers (until `MathUtils::setRandom({})`).
    void install() {
        MathUtils::setRandom([queue = m_queue] {
            if (queue->empty())
                return GAP;
            const double r = queue->front();
            queue->pop_front();
            return r;
        });
    }

    /// The next opportunity brings a barrier `x` across the road (−1000 < x ≤ 800).
    void standard(double x) { push({(800 - x) / 1800, 0.5, 0.5, 0.0}); }
    /// The next opportunity brings an oncoming car `x` across the road (−600 < x < 600).
    void oncoming(double x) { push({0.5, 0.5, 0.9, (std::abs(x) + 0.5) / 600, x < 0 ? 0.9 : 0.1}); }
    /// The next opportunity brings nothing.
    void gap() { push({0.5, GAP}); }
    /// Draws any other random choice will make (a ball's look, a fallen cone's pose).
    void push(std::initializer_list<double> draws) { m_queue->insert(m_queue->end(), draws); }

    bool empty() const { return m_queue->empty(); }

private:
    std::shared_ptr<std::deque<double>> m_queue = std::make_shared<std::deque<double>>();
};

} // namespace game::testing
