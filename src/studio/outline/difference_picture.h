#pragma once
#include "render/image.h"

namespace morvel::studio {

/// |A − B| per colour channel, both stretched to size × size, over black, through the levels
/// black 0, white 0.08, gamma 0.01: white where a channel differs by 0.08 or more. Opaque.
render::Image levelledDifference(const render::Image& a, const render::Image& b, int size);

/// The colour matrix that turns a levelled difference into the mask: black, with alpha the
/// sum of red, green and blue (clamped).
void differenceToMask(render::Image& levelled);

/// A picture stretched to size × size (bilinear, texel centres on texel centres).
render::Image stretchedPicture(const render::Image& picture, int size);

}  // namespace morvel::studio
