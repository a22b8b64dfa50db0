#include "base/rng.h"

namespace morvel {

// Distributions of the standard library differ between implementations; these
// hand-rolled mappings keep a seeded run identical everywhere.
int Rng::intIn(int low, int high) {
    if (high <= low) return low;
    uint64_t span = static_cast<uint64_t>(high - low) + 1;
    return low + static_cast<int>(engine_() % span);
}

double Rng::unit() { return (engine_() >> 11) * (1.0 / 9007199254740992.0); }

}  // namespace morvel
