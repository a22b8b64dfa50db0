#pragma once
#include <memory>

#include "render/renderer.h"

namespace morvel::render {

/// The OpenGL ES 3.0 renderer. Needs a current ES 3 context (Window::glReady()); returns
/// null with a log line when the context is missing or the shaders do not build.
/// Textures and targets outlive it safely (they stop touching GL once it is gone).
std::unique_ptr<Renderer> createGlesRenderer();

}  // namespace morvel::render
