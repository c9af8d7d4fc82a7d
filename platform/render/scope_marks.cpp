#include "platform/render/scope_marks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lw {

DropMarkLayout layoutDropMarks(const std::vector<ScopeMark>& marks, Vec2 centre, float radius,
                               float scale, float textSize) {
    DropMarkLayout out;
    // A label's box is a line of text; the next label in its column starts a clear third of a
    // line below it.
    const float lineHeight = 1.2f * textSize;
    const float spacing = lineHeight + 0.35f * textSize;
    const float width = 4.f * textSize;  // "1000" with room to spare
    const float gap = 4.f * scale;
    float lastRight = -std::numeric_limits<float>::infinity();
    float lastLeft = lastRight;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const ScopeMark& m = marks[i];
        if (!(m.offset > 0.f) || m.offset >= 0.98f) continue;
        const float y = centre.y + m.offset * radius;
        const float half = std::max(6.f * scale, 0.07f * radius * (1.f - 0.5f * m.offset));
        out.ticks.push_back({y, half});
        // Below the circle's edge a label would be cut by the mask.
        if (y + 0.5f * lineHeight > centre.y + 0.97f * radius) continue;
        bool right;
        if (y - lastRight >= spacing) {
            right = true;
            lastRight = y;
        } else if (y - lastLeft >= spacing) {
            right = false;
            lastLeft = y;
        } else {
            continue;
        }
        DropMarkLayout::Label label;
        label.text =
            m.label.empty() ? std::to_string(static_cast<int>(std::lround(m.distance))) : m.label;
        const float top = y - 0.5f * lineHeight;
        label.box = right ? Rect2{{centre.x + half + gap, top},
                                  {centre.x + half + gap + width, top + lineHeight}}
                          : Rect2{{centre.x - half - gap - width, top},
                                  {centre.x - half - gap, top + lineHeight}};
        label.right = right;
        label.mark = i;
        out.labels.push_back(std::move(label));
    }
    return out;
}

}  // namespace lw
