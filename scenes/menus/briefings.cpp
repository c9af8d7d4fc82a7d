// The level selection's view of content/objectives.json, the one asset of the level briefings that
// the mission's objective panel types too. Read apart from the rest of the menu content so that a
// program can check it without building the menus; stricter than the mission's reader, which
// needs only the level it plays: here every level of both modes has a headline and a text.
#include <optional>

#include "core/json_check.h"
#include "scenes/menus/menu_content.h"

namespace lw::scenes {
namespace {

using content::JsonCheck;
using nlohmann::json;

// The level counts of the two modes that have per-level briefings.
constexpr std::size_t kStandardLevels = 40;
constexpr std::size_t kGunshipLevels = 10;

std::shared_ptr<const LevelObjectives> readList(JsonCheck& check, const json& root,
                                                std::string_view key, std::size_t count) {
    auto out = std::make_shared<LevelObjectives>();
    const json* list = check.required(root, "", key, "an array of briefings");
    if (!list) return out;
    const std::string at = JsonCheck::member("", key);
    if (!list->is_array() || list->size() != count) {
        check.fail(at,
                   "expected an array of " + std::to_string(count) + " briefings, one per level");
        return out;
    }
    for (std::size_t i = 0; i < list->size() && !check.failed(); ++i) {
        const std::string entry = JsonCheck::index(at, i);
        const json* o = check.object((*list)[i], entry);
        if (!o || !check.onlyKeys(*o, entry, {"headline", "briefing"})) break;
        const json* head = check.required(*o, entry, "headline", "the headline");
        const json* text = check.required(*o, entry, "briefing", "the briefing");
        if (!head || !text) break;
        auto h = check.nonEmptyString(*head, JsonCheck::member(entry, "headline"));
        auto t = check.nonEmptyString(*text, JsonCheck::member(entry, "briefing"));
        if (!h || !t) break;
        out->LevelsObjects.push_back({std::move(*t), std::move(*h)});
    }
    return out;
}

Result<Briefings> readBriefings(JsonCheck& check, const std::optional<json>& root) {
    Briefings b;
    if (root && check.object(*root, "") && check.onlyKeys(*root, "", {"standard", "gunship"})) {
        b.standard = readList(check, *root, "standard", kStandardLevels);
        if (!check.failed()) b.gunship = readList(check, *root, "gunship", kGunshipLevels);
    }
    if (check.failed()) return Failure{check.error()};
    return b;
}

}  // namespace

Result<Briefings> parseBriefings(std::string_view text, std::string label) {
    JsonCheck check(std::move(label));
    return readBriefings(check, check.parse(text));
}

Result<Briefings> loadBriefings(const std::filesystem::path& file, std::string label) {
    JsonCheck check(std::move(label));
    return readBriefings(check, check.readFile(file));
}

}  // namespace lw::scenes
