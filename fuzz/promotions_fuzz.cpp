// content/promotions.json: the cross-promoted apps and their pictures.

#include <cmath>

#include "ads/ad_data.h"
#include "fuzz/content_fuzz.h"

using namespace lw;

namespace {

// The range test is negated rather than written as two "outside" tests because a NaN makes both
// comparisons false and so is refused here.
bool unitColour(const Color& c) {
    for (float v : {c.r, c.g, c.b, c.a}) {
        if (!(v >= 0.f && v <= 1.f)) return false;
    }
    return true;
}

// Accepts only ASCII letters, digits, dot, hyphen and underscore, so a slash, colon, space or any
// non-ASCII byte fails. The ranges are spelled out, which keeps the answer independent of the
// locale.
bool plainLink(const std::string& link) {
    if (link.empty()) return false;
    for (char c : link) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto read = parseCustomAdData(fuzz::text(data, size), std::string(fuzz::kLabel));
    if (!read) {
        fuzz::requireRefusal(read);
        return 0;
    }
    // The first dereference opens the result and the second the list it holds; the reference is
    // valid only as long as read is.
    const Kv_CustomAdData& list = **read;
    fuzz::require(!list._ads.empty(), "no promoted app");
    for (const AdData& ad : list._ads) {
        fuzz::require(plainLink(ad._link), "a store identifier that is not plain", ad._link);
        fuzz::require(unitColour(ad._color) && unitColour(ad._bannerSprite.background),
                      "a colour outside [0, 1]");
        // A banner without shapes passes, as the loop then asks nothing.
        for (const AdShape& s : ad._bannerSprite.shapes) {
            fuzz::require(unitColour(s.color), "a shape colour outside [0, 1]");
            // Centre, size, rotation and corner radius need only be finite; no range is asked of
            // them here.
            fuzz::require(std::isfinite(s.center.x) && std::isfinite(s.center.y) &&
                              std::isfinite(s.size.x) && std::isfinite(s.size.y) &&
                              std::isfinite(s.rotation) && std::isfinite(s.cornerRadius),
                          "a shape that is not a number");
        }
    }
    return 0;
}
