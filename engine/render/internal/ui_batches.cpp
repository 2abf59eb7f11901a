/*
 * Splits a pixel rectangle into two triangles along the diagonal from `lo` to `hi`; Use precedes
 * Add, so the six vertices land in a batch with this texture.
 */
#include "engine/render/internal/ui_batches.h"

namespace engine {

void UiBatches::AddQuad(GLuint texture, Vec2 lo, Vec2 hi, Color c) {
  const UiVertexData v[6] = {
      {lo.x, lo.y, 0, 0, c.r, c.g, c.b, c.a}, {hi.x, lo.y, 1, 0, c.r, c.g, c.b, c.a},
      {hi.x, hi.y, 1, 1, c.r, c.g, c.b, c.a}, {hi.x, hi.y, 1, 1, c.r, c.g, c.b, c.a},
      {lo.x, hi.y, 0, 1, c.r, c.g, c.b, c.a}, {lo.x, lo.y, 0, 0, c.r, c.g, c.b, c.a}};
  Use(texture);
  for (const UiVertexData& vertex : v)
    Add(vertex);
}

}  // namespace engine
