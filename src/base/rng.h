#pragma once
#include <cstdint>
#include <random>

namespace morvel {

/// The game's one random generator. Seeded once at start-up; a headless run with a
/// fixed --seed draws the same numbers in the same order.
class Rng {
public:
    explicit Rng(uint64_t seed = 1) : engine_(seed) {}
    void seed(uint64_t s) { engine_.seed(s); }
    /// Integer in [low, high], both inclusive.
    int intIn(int low, int high);
    /// Real in [0, 1).
    double unit();
    /// Real in [low, high).
    double realIn(double low, double high) { return low + (high - low) * unit(); }

private:
    std::mt19937_64 engine_;
};

}  // namespace morvel
