#include "render/Renderer.h"

namespace engine {

// Placeholder until the software renderer lands: no drawing at all.
Renderer* Renderer::createDefault() { return nullptr; }

}  // namespace engine
