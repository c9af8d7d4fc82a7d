#pragma once
// GLSL programs. Sources are written once, without a #version line, in the common subset of
// GLSL 3.30 core and GLSL ES 3.00; the prefix for the running context is added at compile time.

#include <string>
#include <string_view>

#include "platform/engine/math.h"

namespace lw {

enum class GlslTarget { Desktop330, Es300 };

// The full source for `target`: its #version line and default precision, then `body`.
std::string glslSource(GlslTarget target, bool fragment, std::string_view body);

class ShaderProgram {
  public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles and links; on failure returns false and `error` holds the driver's log.
    bool build(GlslTarget target, std::string_view vertexBody, std::string_view fragmentBody,
               std::string& error);
    void use() const;
    unsigned id() const { return m_program; }
    int uniform(const char* name) const;

    void set(const char* name, int v) const;
    void set(const char* name, float v) const;
    void set(const char* name, Vec2 v) const;
    void set(const char* name, Vec3 v) const;
    void set(const char* name, Vec4 v) const;
    void set(const char* name, const Mat4& m) const;

  private:
    unsigned m_program = 0;
};

}  // namespace lw
