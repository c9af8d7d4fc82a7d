/*
 * Turns shader bodies into a linked GL program and sets its uniforms. A build prefixes each body
 * for the target, compiles the vertex stage and then the fragment stage, links them, and stores
 * the program only once all of that has succeeded. The setters write to whichever program is
 * current, so use() must come before them.
 */
#include "platform/render/shader.h"

#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "platform/render/gl.h"

namespace lw {

std::string glslSource(GlslTarget target, bool fragment, std::string_view body) {
    std::string s = target == GlslTarget::Desktop330 ? "#version 330 core\n" : "#version 300 es\n";
    if (target == GlslTarget::Es300) {
        // ES gives fragment shaders no default float precision, so without this line a body
        // declaring a plain float would not compile.
        s += fragment ? "precision highp float;\nprecision mediump sampler2D;\n"
                      : "precision highp float;\n";
    }
    s += body;
    return s;
}

namespace {

GLuint compile(GLenum kind, const std::string& source, std::string& error) {
    GLuint sh = gl::CreateShader(kind);
    const char* text = source.c_str();
    gl::ShaderSource(sh, 1, &text, nullptr);
    gl::CompileShader(sh);
    GLint ok = 0;
    gl::GetShaderiv(sh, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // A longer log is cut to 2047 characters plus the terminator.
        char log[2048] = {};
        gl::GetShaderInfoLog(sh, sizeof log, nullptr, log);
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        gl::DeleteShader(sh);
        return 0;
    }
    return sh;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    // The entry point is a pointer, tested so that destruction is harmless when it is null.
    if (m_program && gl::DeleteProgram) gl::DeleteProgram(m_program);
}

bool ShaderProgram::build(GlslTarget target, std::string_view vertexBody,
                          std::string_view fragmentBody, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, glslSource(target, false, vertexBody), error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, glslSource(target, true, fragmentBody), error);
    if (!fs) {
        gl::DeleteShader(vs);
        return false;
    }
    GLuint p = gl::CreateProgram();
    gl::AttachShader(p, vs);
    gl::AttachShader(p, fs);
    gl::LinkProgram(p);
    // Attached shaders are only flagged here; GL frees them along with the program.
    gl::DeleteShader(vs);
    gl::DeleteShader(fs);
    GLint ok = 0;
    gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl::GetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        gl::DeleteProgram(p);
        return false;
    }
    // Replaced only after a successful link, so a failed rebuild leaves the earlier program
    // usable.
    if (m_program) gl::DeleteProgram(m_program);
    m_program = p;
    return true;
}

void ShaderProgram::use() const {
    gl::UseProgram(m_program);
}

// Gives -1 for a name that is not an active uniform, and GL silently ignores a set to that
// location.
int ShaderProgram::uniform(const char* name) const {
    return gl::GetUniformLocation(m_program, name);
}

void ShaderProgram::set(const char* name, int v) const {
    gl::Uniform1i(uniform(name), v);
}
void ShaderProgram::set(const char* name, float v) const {
    gl::Uniform1f(uniform(name), v);
}
void ShaderProgram::set(const char* name, Vec2 v) const {
    gl::Uniform2f(uniform(name), v.x, v.y);
}
void ShaderProgram::set(const char* name, Vec3 v) const {
    gl::Uniform3f(uniform(name), v.x, v.y, v.z);
}
void ShaderProgram::set(const char* name, Vec4 v) const {
    gl::Uniform4f(uniform(name), v.x, v.y, v.z, v.w);
}
void ShaderProgram::set(const char* name, const Mat4& m) const {
    // No transpose: glm stores matrices by column, as GL expects.
    gl::UniformMatrix4fv(uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace lw
