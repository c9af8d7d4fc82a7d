/*
 * Turns the promotion JSON into a list of apps and draws one app's picture into an image. The
 * readers nest as the JSON does: read walks the apps, picture reads one app's picture, and shape
 * reads one element of it, with color and pair for the small arrays. They share one JsonCheck: a
 * reader may leave a default in place after a bad field, because the check's failed state decides
 * in the end whether anything is returned. So a caller gets a complete list or a failure, not a
 * partial list. showPicture works apart from this on a finished picture and reuses the child
 * objects it made earlier.
 */
#include "ads/ad_data.h"

#include <algorithm>
#include <array>

#include "core/json_check.h"
#include "platform/engine/world.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

namespace lw {

namespace {

using content::JsonCheck;
using nlohmann::json;

// Floats of a fixed-size array, each in [low, high].
template <std::size_t N>
std::optional<std::array<float, N>> numbers(JsonCheck& check, const json& value,
                                            const std::string& path, float low, float high,
                                            std::string_view what) {
    // Built once because a wrong array length and a wrong element report the same text at the same
    // path.
    const std::string expected = "expected " + std::string(what);
    if (!value.is_array() || value.size() != N) {
        check.fail(path, expected);
        return std::nullopt;
    }
    std::array<float, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        const json& v = value[i];
        // A non-number becomes -1e30, far below the lower bounds used in this file, so the range
        // test rejects it without a branch of its own. The test is written as a negation so that
        // NaN, which fails both comparisons, is refused too.
        const double d = v.is_number() ? v.get<double>() : -1e30;
        if (!(d >= low && d <= high)) {
            check.fail(path, expected);
            return std::nullopt;
        }
        out[i] = static_cast<float>(d);
    }
    return out;
}

// The text in what serves both a missing key and a malformed value. An empty result lets the
// caller keep its default colour until it looks at check.failed().
std::optional<Color> color(JsonCheck& check, const json& object, const std::string& path,
                           std::string_view key) {
    const std::string where = JsonCheck::member(path, key);
    const char* what = "[red, green, blue, alpha], each in [0, 1]";
    const json* v = check.required(object, path, key, what);
    if (!v) return std::nullopt;
    auto c = numbers<4>(check, *v, where, 0.f, 1.f, what);
    if (!c) return std::nullopt;
    return Color{(*c)[0], (*c)[1], (*c)[2], (*c)[3]};
}

// One range applies to both components: with low 0 and high 1, [0.5, 0.2] gives a Vec2, while
// [0.5, 1.2] gives nothing.
std::optional<Vec2> pair(JsonCheck& check, const json& object, const std::string& path,
                         std::string_view key, float low, float high, std::string_view what) {
    const json* v = check.required(object, path, key, what);
    if (!v) return std::nullopt;
    auto p = numbers<2>(check, *v, JsonCheck::member(path, key), low, high, what);
    if (!p) return std::nullopt;
    return Vec2{(*p)[0], (*p)[1]};
}

// Accepts 1 to 200 characters. The explicit ASCII ranges keep the result independent of the
// locale. "tidepool-tiles" passes; "a/b" fails at the slash, so a link cannot add a path, query or
// scheme to the store prefix.
bool storeIdentifier(std::string_view s) {
    if (s.empty() || s.size() > 200) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '-' || c == '_';
    });
}

std::optional<AdShape> shape(JsonCheck& check, const json& value, const std::string& path) {
    if (!check.object(value, path) ||
        !check.onlyKeys(value, path,
                        {"shape", "color", "center", "size", "rotation", "cornerRadius"})) {
        return std::nullopt;
    }
    AdShape s;
    const char* kinds = "one of \"rectangle\", \"roundedRectangle\", \"ellipse\"";
    if (const json* k = check.required(value, path, "shape", kinds)) {
        // A value that is not a string matches none of the three kinds and so ends in the same
        // failure as an unknown name.
        const std::string kind = k->is_string() ? k->get<std::string>() : "";
        if (kind == "rectangle") {
            s.shape = ImageShape::Rectangle;
        } else if (kind == "roundedRectangle") {
            s.shape = ImageShape::RoundedRectangle;
        } else if (kind == "ellipse") {
            s.shape = ImageShape::Ellipse;
        } else {
            check.fail(JsonCheck::member(path, "shape"), std::string("expected ") + kinds);
        }
    }
    if (auto c = color(check, value, path, "color")) s.color = *c;
    if (auto c = pair(check, value, path, "center", 0.f, 1.f, "[x, y], each in [0, 1]")) {
        s.center = *c;
    }
    // Zero and negative sizes are refused by the small positive lower bound. The upper bound of 2
    // lets a shape be larger than the picture, which showPicture then cuts at the edge.
    if (auto z = pair(check, value, path, "size", 0.001f, 2.f, "[width, height], each in (0, 2]")) {
        s.size = *z;
    }
    // An absent key is no error and leaves the default of 0; a present one must still pass the
    // range check.
    if (auto it = value.find("rotation"); it != value.end()) {
        if (auto r = check.number(*it, JsonCheck::member(path, "rotation"), -360.f, 360.f)) {
            s.rotation = *r;
        }
    }
    // The limit is 0.5 because the value is a fraction of the shorter side: at half of it, two
    // neighbouring corners already meet.
    if (auto it = value.find("cornerRadius"); it != value.end()) {
        if (auto r = check.number(*it, JsonCheck::member(path, "cornerRadius"), 0.f, 0.5f)) {
            s.cornerRadius = *r;
        }
    }
    // The fields above are read without stopping at the first bad one, so this test is what keeps
    // a shape with leftover defaults from being returned.
    if (check.failed()) return std::nullopt;
    return s;
}

std::optional<AdPicture> picture(JsonCheck& check, const json& value, const std::string& path) {
    if (!check.object(value, path) ||
        !check.onlyKeys(value, path, {"id", "background", "shapes"})) {
        return std::nullopt;
    }
    AdPicture p;
    if (const json* id = check.required(value, path, "id", "a non-empty string")) {
        if (auto s = check.nonEmptyString(*id, JsonCheck::member(path, "id"))) p.id = *s;
    }
    if (auto c = color(check, value, path, "background")) p.background = *c;
    const std::string shapesPath = JsonCheck::member(path, "shapes");
    if (const json* shapes = check.required(value, path, "shapes", "an array of shapes")) {
        if (!shapes->is_array()) {
            check.fail(shapesPath, "expected an array of shapes");
        } else {
            // Stops at the first faulty shape. The shapes gathered until then are dropped with p
            // by the test below.
            for (std::size_t i = 0; i < shapes->size() && !check.failed(); ++i) {
                if (auto s = shape(check, (*shapes)[i], JsonCheck::index(shapesPath, i))) {
                    p.shapes.push_back(*s);
                }
            }
        }
    }
    if (check.failed()) return std::nullopt;
    return p;
}

using AdList = std::shared_ptr<const Kv_CustomAdData>;

// With no root the whole body is skipped and the state of the check alone decides between the list
// and the failure.
Result<AdList> read(JsonCheck& check, const std::optional<json>& root) {
    auto data = std::make_shared<Kv_CustomAdData>();
    if (root && check.object(*root, "") && check.onlyKeys(*root, "", {"ads"})) {
        if (const json* ads = check.required(*root, "", "ads", "a non-empty array of apps")) {
            if (!ads->is_array() || ads->empty())
                check.fail("ads", "expected a non-empty array of apps");
            // The failed test comes first, so after the failure above a value that is no array, or
            // is empty, is not walked.
            for (std::size_t i = 0; !check.failed() && i < ads->size(); ++i) {
                const json& a = (*ads)[i];
                const std::string path = JsonCheck::index("ads", i);
                if (!check.object(a, path) ||
                    !check.onlyKeys(a, path, {"name", "link", "color", "picture"})) {
                    break;
                }
                AdData ad;
                if (const json* n = check.required(a, path, "name", "a non-empty string")) {
                    if (auto s = check.nonEmptyString(*n, JsonCheck::member(path, "name")))
                        ad._name = *s;
                }
                const char* linkWhat = "a store identifier of letters, digits, '.', '-' and '_'";
                if (const json* l = check.required(a, path, "link", linkWhat)) {
                    if (l->is_string() && storeIdentifier(l->get<std::string>())) {
                        ad._link = l->get<std::string>();
                    } else {
                        check.fail(JsonCheck::member(path, "link"),
                                   std::string("expected ") + linkWhat);
                    }
                }
                if (auto c = color(check, a, path, "color")) ad._color = *c;
                if (const json* p = check.required(a, path, "picture", "a picture object")) {
                    if (auto pic = picture(check, *p, JsonCheck::member(path, "picture"))) {
                        ad._bannerSprite = std::move(*pic);
                    }
                }
                // An entry with a failed field is pushed as well, but the loop then ends and the
                // failure is returned in place of the list.
                data->_ads.push_back(std::move(ad));
            }
        }
    }
    if (check.failed()) return Failure{check.error()};
    // The conversion to a pointer to const lets several components share one list that none of
    // them can change through it.
    return AdList(std::move(data));
}

// Marks the children that showPicture made, so that it can find them again.
class PictureShape : public Component {};

}  // namespace

Result<AdList> parseCustomAdData(std::string_view text, std::string label) {
    JsonCheck check(std::move(label));
    return content::readGuarded(check, check.parse(text), read);
}

// Without a label the file's own path, written with forward slashes, takes its place.
Result<AdList> loadCustomAdData(const std::filesystem::path& file, std::string label) {
    JsonCheck check(label.empty() ? file.generic_string() : std::move(label));
    return content::readGuarded(check, check.readFile(file), read);
}

void showPicture(Image& target, const AdPicture& picture) {
    target.sprite = picture.id;
    target.color = picture.background;
    // Shapes may reach past the edge (a wave, a horizon): the picture ends at its rectangle.
    if (!target.gameObject().getComponent<RectMask>()) target.gameObject().addComponent<RectMask>();
    // Only marked children are collected, so other objects placed under the image are neither
    // reused nor switched off.
    std::vector<GameObject*> made;
    for (Transform* child : target.transform().children()) {
        if (child->gameObject().getComponent<PictureShape>()) made.push_back(&child->gameObject());
    }
    const RectTransform* frame = target.rectTransform();
    // The extent is needed for the corner radius alone, since the anchors below are fractions. An
    // image without a rectangle counts as 100 by 100.
    const Vec2 extent = frame ? frame->size() : Vec2{100.f, 100.f};
    for (std::size_t i = 0; i < picture.shapes.size(); ++i) {
        const AdShape& s = picture.shapes[i];
        // The i-th shape takes the i-th marked child; a new child is made only when the picture
        // has more shapes than earlier ones needed.
        GameObject* o = i < made.size() ? made[i] : nullptr;
        if (!o) {
            RectTransform& r =
                createUiObject("Picture shape " + std::to_string(i), &target.transform());
            r.gameObject().addComponent<PictureShape>();
            Image& img = r.gameObject().addComponent<Image>();
            img.raycastTarget = false;  // taps go to the picture's own button
            o = &r.gameObject();
        }
        // A reused child may have been switched off by an earlier picture with fewer shapes.
        o->setActive(true);
        RectTransform& r = *o->getComponent<RectTransform>();
        // The anchors are the shape's box in fractions of the picture: centre 0.5 and size 0.6
        // give 0.2 to 0.8. The zero offsets below make the rectangle match that box exactly, and a
        // reused child loses its old layout.
        r.setAnchors(s.center - s.size * 0.5f, s.center + s.size * 0.5f);
        r.sizeDelta = {0.f, 0.f};
        r.anchoredPosition = {0.f, 0.f};
        r.transform().setLocalEulerAngles({0.f, 0.f, s.rotation});
        Image& img = *o->getComponent<Image>();
        img.shape = s.shape;
        img.color = s.color;
        // Turns the fraction into units of the frame. In a 200 by 100 frame, a size of (0.5, 0.8)
        // is 100 by 80, so a cornerRadius of 0.25 gives 0.25 * 80 = 20.
        img.cornerRadius = s.cornerRadius * std::min(extent.x * s.size.x, extent.y * s.size.y);
    }
    // Surplus children are kept for a later picture: with five made and three shapes, children 3
    // and 4 are switched off.
    for (std::size_t i = picture.shapes.size(); i < made.size(); ++i) made[i]->setActive(false);
}

}  // namespace lw
