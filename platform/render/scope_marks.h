#pragma once
// Where the scope's drop marks and their distances go, in pixels of the screen (y down): a tick
// across the vertical line for every mark, and its distance beside it where that stays legible.
// Marks bunch together at low zoom, so the distances take two columns, right of the ticks first
// and left of them when the right one has no room, each keeping a clear line between labels.

#include <string>
#include <vector>

#include "platform/render/painter2d.h"
#include "platform/visual/scope_view.h"

namespace lw {

struct DropMarkLayout {
    struct Tick {
        float y = 0.f;
        float halfWidth = 0.f;
    };
    struct Label {
        std::string text;
        Rect2 box;             // the text is centred on its tick's line inside this box
        bool right = true;     // right of the ticks, aligned to their end; else left of them
        std::size_t mark = 0;  // index into the marks laid out
    };
    std::vector<Tick> ticks;
    std::vector<Label> labels;
};

// `scale` is the screen's height over 720; `textSize` the labels' size in pixels.
DropMarkLayout layoutDropMarks(const std::vector<ScopeMark>& marks, Vec2 centre, float radius,
                               float scale, float textSize);

}  // namespace lw
