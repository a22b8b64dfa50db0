#pragma once
#include <memory>

#include "render/renderer.h"

namespace morvel::render {

/// A renderer that draws nothing: textures and targets keep their sizes, draw calls are
/// counted with the same batching rule as the GL renderer, readPixels fails.
/// For the no-draw mode and logic tests.
std::unique_ptr<Renderer> createNullRenderer();

}  // namespace morvel::render
