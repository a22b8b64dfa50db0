#include "studio/outline/outline_extraction.h"

namespace morvel::studio {

// Stand-in until the tracing of painted pictures comes: nothing traced, so a save keeps the
// slot's outlines.
std::optional<TracedShapes> traceOutlines(const std::string&, const std::string&, int, const std::function<void()>&) {
    return std::nullopt;
}

}  // namespace morvel::studio
