/*
 * Turns a JSON text or file into the briefing lists of two modes, or into one failure. Both public
 * functions create a JsonCheck and pass it with the parsed root to readObjectives, which reads the
 * standard list and then the gunship list through readList. That check is the shared state:
 * helpers record a problem in it and stop early, and its verdict decides whether the lists are
 * handed out.
 */
#include "mission/objectives_file.h"

#include <optional>
#include <utility>

#include "core/app_controller.h"
#include "core/json_check.h"

namespace lw {
namespace {

using content::JsonCheck;
using nlohmann::json;

// The result is never null, but after a problem it may be empty or cut short, so the caller must
// ask the check before using it.
std::shared_ptr<const LevelObjectives> readList(JsonCheck& check, const json& root,
                                                std::string_view key, int mode,
                                                ObjectivesRule rule) {
    auto out = std::make_shared<LevelObjectives>();
    const json* list = check.required(root, "", key, "a list of briefings");
    if (!list) return out;
    const std::string at = JsonCheck::member("", key);
    if (!list->is_array()) {
        check.fail(at, "expected a list of briefings");
        return out;
    }
    const std::size_t levels = static_cast<std::size_t>(levelCountOfMode(mode));
    const std::string count = std::to_string(levels);
    // With 40 levels, EveryLevel refuses 39 entries, while the looser rule below takes anything
    // from 1 to 40.
    if (rule == ObjectivesRule::EveryLevel && list->size() != levels) {
        check.fail(at, "expected a list of " + count + " briefings, one per level (it has " +
                           std::to_string(list->size()) + ")");
        return out;
    }
    if (list->empty() || list->size() > levels) {
        check.fail(at, "expected a list of 1 to " + count + " briefings, one per level");
        return out;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string entry = JsonCheck::index(at, i);
        const json* o = check.object((*list)[i], entry);
        if (!o || !check.onlyKeys(*o, entry, {"headline", "briefing"})) break;
        std::optional<std::string> headline = check.requiredText(*o, entry, "headline");
        if (!headline) break;
        std::optional<std::string> briefing = check.requiredText(*o, entry, "briefing");
        if (!briefing) break;
        // The values go in by position, briefing first, which is the reverse of the order they are
        // read in.
        out->LevelsObjects.push_back({std::move(*briefing), std::move(*headline)});
    }
    return out;
}

Result<Objectives> readObjectives(JsonCheck& check, const std::optional<json>& root,
                                  ObjectivesRule rule) {
    Objectives out;
    if (root && check.object(*root, "") && check.onlyKeys(*root, "", {"standard", "gunship"})) {
        out.standard = readList(check, *root, "standard", kStandardMode, rule);
        // Skipped once the standard list has failed, so the failure returned concerns that list
        // alone.
        if (!check.failed()) out.gunship = readList(check, *root, "gunship", kGunshipMode, rule);
    }
    if (check.failed()) return Failure{check.error()};
    return out;
}

}  // namespace

Result<Objectives> parseObjectives(std::string_view text, std::string label, ObjectivesRule rule) {
    JsonCheck check(std::move(label));
    return readObjectives(check, check.parse(text), rule);
}

Result<Objectives> loadObjectives(const std::filesystem::path& file, std::string label,
                                  ObjectivesRule rule) {
    JsonCheck check(std::move(label));
    return readObjectives(check, check.readFile(file), rule);
}

}  // namespace lw
