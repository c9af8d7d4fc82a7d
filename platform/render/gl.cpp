/*
 * Gives the function list in gl.h its storage and its loader: one expansion defines the pointers
 * as null, another looks them up in list order.
 */
#include "platform/render/gl.h"

namespace lw::gl {

#define LW_GL_DEFINE(type, name) type name = nullptr;
LW_GL_FUNCTIONS(LW_GL_DEFINE)
#undef LW_GL_DEFINE

const char* load(ProcLoader getProc) {
#define LW_GL_LOAD(type, name)                          \
    name = reinterpret_cast<type>(getProc("gl" #name)); \
    if (!name) return "gl" #name;
    LW_GL_FUNCTIONS(LW_GL_LOAD)
#undef LW_GL_LOAD
    return "";
}

}  // namespace lw::gl
