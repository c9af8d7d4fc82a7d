#pragma once
// The promoted apps of the cross-promotion banners and icons (content/promotions.json): a name, a
// store identifier, a picture drawn from simple shapes, and an accent colour.
//
//   {"ads": [{"name": "Tidepool Tiles", "link": "tidepool-tiles", "color": [0.1, 0.6, 0.8, 1],
//             "picture": {"id": "tidepool-tiles", "background": [0.05, 0.2, 0.35, 1],
//                         "shapes": [{"shape": "ellipse", "color": [1, 1, 1, 1],
//                                     "center": [0.5, 0.5], "size": [0.6, 0.6],
//                                     "rotation": 0, "cornerRadius": 0}]}}]}
//
// Shapes are "rectangle", "roundedRectangle" or "ellipse"; centres and sizes are fractions of the
// picture; "rotation" (degrees, counter-clockwise) and "cornerRadius" (a fraction of the shape's
// shorter side) may be left out. Colours are [red, green, blue, alpha] in [0, 1]. The list holds
// at least one app; store identifiers use letters, digits, '.', '-' and '_' only, so that the store
// address built from them is always a plain one.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/result.h"
#include "platform/ui/geometry.h"
#include "platform/ui/graphic.h"

namespace lw {

struct AdShape {
    ImageShape shape = ImageShape::Rectangle;
    Color color = Color::white();
    Vec2 center{0.5f};
    Vec2 size{0.5f};
    float rotation = 0.f;
    float cornerRadius = 0.f;
};

// A picture drawn in code: a background and shapes over it.
struct AdPicture {
    std::string id;
    Color background = Color::white();
    std::vector<AdShape> shapes;
};

// One promoted app.
struct AdData {
    std::string _name;
    std::string _link;  // store identifier, appended to the store page address prefix
    AdPicture _bannerSprite;
    Color _color = Color::white();
};

// The list of promoted apps, in rotation order.
struct Kv_CustomAdData {
    std::vector<AdData> _ads;
};

// The list, or one line naming the file and the field at fault.
Result<std::shared_ptr<const Kv_CustomAdData>> parseCustomAdData(std::string_view text,
                                                                 std::string label);
Result<std::shared_ptr<const Kv_CustomAdData>> loadCustomAdData(const std::filesystem::path& file,
                                                                std::string label = {});

// `target` shows `picture`: its colour becomes the background and its children the shapes, laid
// out over its rectangle and cut at its edges. Shapes of an earlier picture are reused or
// switched off.
void showPicture(Image& target, const AdPicture& picture);

}  // namespace lw
