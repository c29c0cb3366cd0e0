/*
 * Collects quads as vertices in memory and sends them to GL in as few draw calls as the atlas
 * textures allow. begin() sets the GL state and the shader, the drawing methods append vertices,
 * and flush() uploads and draws them when a glyph needs another texture or when end() is called.
 * Each vertex says whether it is textured or radially filled, which lets plain quads share a draw
 * call with glyphs. flush() binds only the vertex array, the buffer and the texture, so other GL
 * code must not change the program or blending between begin() and end().
 */
#include "render/UiBatch.hpp"

#include <algorithm>
#include <cstddef>

namespace platform {

namespace {

// Maps window pixels to clip space: in a viewport 800 wide, x 600 becomes 600 / 800 * 2 - 1 = 0.5.
constexpr const char* kVertexShader = R"(layout(location = 0) in vec4 aPositionUv;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec4 aShape;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
void main() {
  vUv = aPositionUv.zw;
  vColor = aColor;
  vShape = aShape;
  gl_Position = vec4(aPositionUv.xy / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// `vShape` carries the position in the rect (x, y), the fill amount (z) and the textured flag (w).
// A point straight right has an angle of a quarter turn, and one straight left comes out negative
// and is raised to three quarters, so a fill of 0.5 keeps the first and discards the second.
constexpr const char* kFragmentShader = R"(in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
  float alpha = vShape.w > 0.5 ? texture(uAtlas, vUv).r : 1.0;
  if (vShape.z >= 0.0) {
    // Clockwise from the top: atan(x, y) is 0 straight up and grows toward the right.
    float angle = atan(vShape.x, vShape.y);
    if (angle < 0.0) angle += 6.28318531;
    if (angle > vShape.z * 6.28318531) discard;
  }
  fragColor = vec4(vColor.rgb, vColor.a * alpha);
}
)";

}  // namespace

UiBatch::UiBatch()
    : program_(kVertexShader, kFragmentShader),
      viewportLocation_(program_.uniform("uViewport")),
      atlasLocation_(program_.uniform("uAtlas")) {
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &buffer_);
  // The buffer must be bound before the attribute pointers are set, since the vertex array records
  // the buffer bound at that moment.
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  constexpr auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  // Each attribute reads four floats in a row from the named field, so the order of the fields in
  // Vertex must match the shader's inputs.
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, r)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, localX)));
  glBindVertexArray(0);
}

UiBatch::~UiBatch() {
  glDeleteBuffers(1, &buffer_);
  glDeleteVertexArrays(1, &vao_);
}

void UiBatch::begin(PixelSize viewport) {
  viewport_ = viewport;
  vertices_.clear();
  texture_ = 0;
  glViewport(0, 0, viewport.width, viewport.height);
  // Quads cover one another purely in the order they were added, so depth testing is off.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  program_.use();
  glUniform2f(viewportLocation_, static_cast<float>(viewport.width), static_cast<float>(viewport.height));
  glUniform1i(atlasLocation_, 0);
  // flush() binds the atlas to whichever unit is active, which has to be unit 0 as the sampler was
  // told.
  glActiveTexture(GL_TEXTURE0);
}

void UiBatch::quad(const Vertex& bottomLeft, const Vertex& bottomRight, const Vertex& topRight, const Vertex& topLeft) {
  // Two triangles sharing the diagonal from bottom left to top right, six vertices without an
  // index buffer.
  vertices_.insert(vertices_.end(), {bottomLeft, bottomRight, topRight, bottomLeft, topRight, topLeft});
}

void UiBatch::rect(const Rect& rect, const Color& color) {
  if (color.a <= 0.0f || rect.size.x <= 0.0f || rect.size.y <= 0.0f) return;
  Vec2 a = rect.min;
  Vec2 b = rect.max();
  // A fill of -1 and a textured flag of 0 switch off both the radial test and the atlas lookup.
  auto corner = [&](float x, float y) { return Vertex{x, y, 0, 0, color.r, color.g, color.b, color.a, 0, 0, -1, 0}; };
  quad(corner(a.x, a.y), corner(b.x, a.y), corner(b.x, b.y), corner(a.x, b.y));
}

void UiBatch::radial(const Rect& rect, const Color& color, float amount) {
  if (amount <= 0.0f || color.a <= 0.0f || rect.size.x <= 0.0f || rect.size.y <= 0.0f) return;
  Vec2 a = rect.min;
  Vec2 b = rect.max();
  float fill = std::min(amount, 1.0f);
  auto corner = [&](float x, float y, float lx, float ly) {
    return Vertex{x, y, 0, 0, color.r, color.g, color.b, color.a, lx, ly, fill, 0};
  };
  // The local corners are ±1 whatever the rect's proportions, so a fill of 0.125 ends exactly at
  // the top right corner even in a wide rect.
  quad(corner(a.x, a.y, -1, -1), corner(b.x, a.y, 1, -1), corner(b.x, b.y, 1, 1), corner(a.x, b.y, -1, 1));
}

void UiBatch::outline(const Rect& r, const Color& color, float width) {
  // Capping the width at half the smaller side keeps opposite strips from overlapping.
  float w = std::min({width, r.size.x * 0.5f, r.size.y * 0.5f});
  if (w <= 0.0f) return;
  rect(Rect{r.min, Vec2(r.size.x, w)}, color);
  rect(Rect{Vec2(r.min.x, r.max().y - w), Vec2(r.size.x, w)}, color);
  // The side strips leave out the corners, which a translucent colour would otherwise blend twice:
  // a 20 × 10 rect with width 2 gets sides 6 tall.
  rect(Rect{Vec2(r.min.x, r.min.y + w), Vec2(w, r.size.y - 2 * w)}, color);
  rect(Rect{Vec2(r.max().x - w, r.min.y + w), Vec2(w, r.size.y - 2 * w)}, color);
}

void UiBatch::glyph(GLuint texture, const Rect& q, Vec2 uvTopLeft, Vec2 uvBottomRight, const Color& color,
                    float slant) {
  if (color.a <= 0.0f) return;
  if (texture != texture_) {
    // The waiting glyphs belong to the old texture and must be drawn before it is replaced.
    flush();
    texture_ = texture;
  }
  Vec2 a = q.min;
  Vec2 b = q.max();
  auto corner = [&](float x, float y, float u, float v) {
    return Vertex{x, y, u, v, color.r, color.g, color.b, color.a, 0, 0, -1, 1};
  };
  // The atlas's v grows downward, so the lower corners take the bottom right's v. Only the top
  // corners are shifted by the slant.
  quad(corner(a.x, a.y, uvTopLeft.x, uvBottomRight.y), corner(b.x, a.y, uvBottomRight.x, uvBottomRight.y),
       corner(b.x + slant, b.y, uvBottomRight.x, uvTopLeft.y), corner(a.x + slant, b.y, uvTopLeft.x, uvTopLeft.y));
}

void UiBatch::flush() {
  if (vertices_.empty()) return;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  // Fresh storage on each upload leaves the data of earlier draw calls in the frame untouched.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  vertices_.clear();
}

void UiBatch::end() {
  flush();
  glBindVertexArray(0);
  // Depth testing and face culling stay off; code that draws afterwards and needs them must enable
  // them.
  glDisable(GL_BLEND);
}

}  // namespace platform
