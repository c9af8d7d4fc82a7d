#include "platform/render/render_view.h"

#include <algorithm>

namespace lw {

Mat4 RenderView::viewMatrix() const {
    // The world is left-handed (+Z forward); GL eye space looks down -Z, so mirror Z after the
    // inverse camera pose.
    const Mat4 pose = glm::translate(Mat4(1.f), position) * glm::mat4_cast(rotation);
    return glm::scale(Mat4(1.f), Vec3(1.f, 1.f, -1.f)) * glm::inverse(pose);
}

Mat4 RenderView::projectionMatrix(float aspect) const {
    const float fov = std::clamp(fieldOfView, 0.01f, 179.f);
    const float n = std::max(nearClip, 1e-4f);
    const float f = std::max(farClip, n * 1.001f);
    return glm::perspective(glm::radians(fov), std::max(aspect, 1e-4f), n, f);
}

}  // namespace lw
