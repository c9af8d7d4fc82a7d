/*
 * Turns the JSON text of one level into a Level for one of four game modes, or into a Failure
 * carrying the recorded problem. loadLevel builds the file's path from mode and index, reads the
 * text and hands it to parseLevel. That checks the top-level keys, runs readCommon for what the
 * modes share, and then reads the parts of the given mode. The helpers write straight into the
 * Level and share one JsonCheck through Reader. They don't return errors: a half-filled Level may
 * exist after a problem, and parseLevel drops it by testing failed() at the end. Order matters,
 * because paths must be stored before actors refer to them, and spawners before waves do.
 */
#include "scenes/mission/level_file.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <set>
#include <utility>

#include "core/app_controller.h"
#include "core/json_check.h"

namespace lw::levels {

namespace {

using content::JsonCheck;
using nlohmann::json;

constexpr float kFar = 5000.f;                  // m: no coordinate of a level lies farther out
constexpr std::size_t kMaxList = 512;           // entries of any list in a level
// Heights need a limit of their own: kMaxList would stop a square grid at 22 x 22 = 484 samples,
// while this one allows 66049.
constexpr std::size_t kMaxHeights = 257 * 257;  // samples of a shaped ground

// The checks of one file; each read records the first problem and returns a neutral value.
class Reader {
  public:
    // Keeps a reference, so the JsonCheck must outlive the Reader. parseLevel also reports through
    // the same object directly, and failed() here sees those problems too.
    explicit Reader(JsonCheck& check) : m_check(check) {}
    bool failed() const { return m_check.failed(); }
    void fail(std::string_view path, std::string_view problem) { m_check.fail(path, problem); }

    // Null means either that an optional key is absent or that a problem was recorded. Callers
    // skip the block in both cases, and failed() tells the two apart.
    const json* object(const json& parent, const std::string& path, std::string_view key,
                       std::initializer_list<std::string_view> fields, bool optional = false) {
        if (optional && !parent.contains(key)) return nullptr;
        return m_check.section(parent, path, key, fields);
    }
    // Hands back a list whose length lies within least and most, both included, or null as
    // object() does. The entries themselves are unchecked, so each caller tests their types. The
    // pointer refers into the parsed document and is valid as long as that lives.
    const json* array(const json& parent, const std::string& path, std::string_view key,
                      std::size_t least, bool optional = false, std::size_t most = kMaxList) {
        if (optional && !parent.contains(key)) return nullptr;
        const json* a = m_check.required(parent, path, key, "a list");
        if (!a) return nullptr;
        const std::string at = JsonCheck::member(path, key);
        if (!a->is_array()) {
            m_check.fail(at, "expected a list");
            return nullptr;
        }
        if (a->size() < least || a->size() > most) {
            m_check.fail(at, "expected a list of " + std::to_string(least) + " to " +
                                 std::to_string(most) + " entries");
            return nullptr;
        }
        return a;
    }
    // An empty string stands for an absent optional key as well as for a failed read, so callers
    // that go on to look the text up test failed() first.
    std::string text(const json& parent, const std::string& path, std::string_view key,
                     bool optional = false) {
        if (optional && !parent.contains(key)) return {};
        return m_check.requiredText(parent, path, key).value_or(std::string());
    }
    // The fallback serves two cases: an optional key that is absent, and a required one that could
    // not be read. In the second case the problem is recorded, so the fallback doesn't reach a
    // finished level.
    float number(const json& parent, const std::string& path, std::string_view key, float low,
                 float high, float fallback, bool optional = false) {
        if (optional && !parent.contains(key)) return fallback;
        return m_check.requiredNumber(parent, path, key, low, high).value_or(fallback);
    }
    int integer(const json& parent, const std::string& path, std::string_view key, int low,
                int high, int fallback, bool optional = false) {
        if (optional && !parent.contains(key)) return fallback;
        return m_check.requiredInteger(parent, path, key, low, high).value_or(fallback);
    }
    // A flag may be left out without an error; the caller's fallback is then its default.
    bool flag(const json& parent, const std::string& path, std::string_view key, bool fallback) {
        if (!parent.contains(key)) return fallback;
        if (auto b = m_check.boolean(parent.at(key), JsonCheck::member(path, key))) return *b;
        return fallback;
    }
    // For list entries, which have an index instead of a key. A failed read gives the low bound,
    // so the result is in range either way.
    float value(const json& v, const std::string& at, float low, float high) {
        return m_check.number(v, at, low, high).value_or(low);
    }
    // Reads a bare list value. A coordinate that fails its check stays 0 while the remaining ones
    // are still read, so the caller gets a usable vector along with the recorded problem.
    Vec3 point(const json& value, const std::string& at) {
        if (!value.is_array() || value.size() != 3) {
            m_check.fail(at, "expected [x, y, z] in metres");
            return Vec3(0.f);
        }
        Vec3 p(0.f);
        for (int i = 0; i < 3; ++i) {
            if (auto n = m_check.number(value[static_cast<std::size_t>(i)],
                                        JsonCheck::index(at, static_cast<std::size_t>(i)), -kFar,
                                        kFar)) {
                p[i] = *n;
            }
        }
        return p;
    }
    Vec3 point(const json& parent, const std::string& path, std::string_view key) {
        if (const json* v = m_check.required(parent, path, key, "[x, y, z] in metres")) {
            return point(*v, JsonCheck::member(path, key));
        }
        return Vec3(0.f);
    }
    // Reads through point(), so each size is also at most kFar. The test is skipped once something
    // has failed, because the zeros of a failed read would otherwise look like bad sizes.
    Vec3 size(const json& parent, const std::string& path, std::string_view key) {
        const Vec3 s = point(parent, path, key);
        if (!failed() && (s.x <= 0.f || s.y <= 0.f || s.z <= 0.f)) {
            m_check.fail(JsonCheck::member(path, key), "expected three sizes above 0");
        }
        return s;
    }
    // Every colour is optional: a missing key gives the fallback with no error, while a malformed
    // one is a problem. Alpha is fixed at 1.
    Colour colour(const json& parent, const std::string& path, std::string_view key,
                  Colour fallback) {
        if (!parent.contains(key)) return fallback;
        const std::string at = JsonCheck::member(path, key);
        const std::string s = text(parent, path, key);
        if (failed()) return fallback;
        unsigned r = 0, g = 0, b = 0;
        char tail = 0;
        // Three pairs must be converted and nothing may be left over. With "#12345 " the third
        // pair takes just the 5, %c then catches the space, sscanf returns 4 and the text is
        // refused.
        if (s.size() != 7 || s[0] != '#' ||
            std::sscanf(s.c_str() + 1, "%2x%2x%2x%c", &r, &g, &b, &tail) != 3) {
            m_check.fail(at, "expected a colour \"#rrggbb\"");
            return fallback;
        }
        // Maps 0..255 to 0..1, so "#ff8000" gives 255, 128 and 0, that is 1.0, about 0.502 and 0.
        return Colour{static_cast<float>(r) / 255.f, static_cast<float>(g) / 255.f,
                      static_cast<float>(b) / 255.f, 1.f};
    }
    // A route has 2 to kMaxList points, since a single point gives no stretch to follow. The loop
    // stops at the first bad point, so the returned list can be shorter than the one in the file.
    std::vector<Vec3> route(const json& value, const std::string& at) {
        std::vector<Vec3> points;
        if (!value.is_array() || value.size() < 2 || value.size() > kMaxList) {
            m_check.fail(at, "expected a list of at least 2 points");
            return points;
        }
        for (std::size_t i = 0; i < value.size() && !failed(); ++i) {
            points.push_back(point(value[i], JsonCheck::index(at, i)));
        }
        return points;
    }

  private:
    JsonCheck& m_check;
};

struct ModeKeys {
    const char* folder;
    std::initializer_list<std::string_view> keys;
};

// These lists decide which top-level keys a mode accepts; parseLevel refuses the file for a key
// outside its list. A new field must be added here for each mode that reads it, as well as to the
// code that reads it.
const std::initializer_list<std::string_view> kStandardKeys = {
    "name",      "targets", "prize", "ground",      "wind",    "light",   "firing",    "props",
    "buildings", "trees",   "paths", "checkpoints", "cameras", "enemies", "bystanders"};
const std::initializer_list<std::string_view> kZombieKeys = {
    "name",     "targets", "prize",     "ground", "wind",  "light",
    "firing",   "props",   "buildings", "trees",  "paths", "checkpoints",
    "briefing", "gate",    "spawners",  "waves",  "speed"};
const std::initializer_list<std::string_view> kPrisonKeys = {
    "name",     "targets", "prize",     "ground", "wind",  "light",
    "firing",   "props",   "buildings", "trees",  "paths", "checkpoints",
    "briefing", "escape",  "spawners",  "waves",  "speed"};
// A gunship level has no "enemies" key at the top, because its enemies are listed inside each
// wave.
const std::initializer_list<std::string_view> kGunshipKeys = {
    "name",      "targets", "prize", "ground",      "wind",    "light",      "firing", "props",
    "buildings", "trees",   "paths", "checkpoints", "cameras", "helicopter", "waves"};

// Reads one enemy or bystander; the flag picks the allowed fields and the table of kinds.
// level.paths must already be filled, since a path is checked by name against it. On a problem it
// returns early and leaves actor partly filled.
void readActor(Reader& in, const json& value, const std::string& at, bool enemy, const Level& level,
               Actor& actor) {
    if (!value.is_object()) {
        in.fail(at, "expected an object");
        return;
    }
    static const std::initializer_list<std::string_view> kEnemy = {"kind", "at", "yaw", "state",
                                                                   "path"};
    static const std::initializer_list<std::string_view> kBystander = {"kind", "at", "yaw", "path"};
    // Unknown fields are refused before anything is read, so a misspelt optional field such as
    // "yaw" is reported instead of silently taking its default. A bystander with a "state" also
    // ends here.
    for (auto it = value.begin(); it != value.end(); ++it) {
        const auto& allowed = enemy ? kEnemy : kBystander;
        bool known = false;
        for (std::string_view k : allowed) known |= (k == it.key());
        if (!known) {
            in.fail(JsonCheck::member(at, it.key()), "unknown field");
            return;
        }
    }
    // The kind is stored as text. Looking it up here is a test that the name exists; the value
    // found is not kept.
    actor.kind = in.text(value, at, "kind");
    if (in.failed()) return;
    const bool kindKnown = enemy ? templates::enemyKindFromName(actor.kind).has_value()
                                 : templates::bystanderKindFromName(actor.kind).has_value();
    if (!kindKnown) {
        in.fail(JsonCheck::member(at, "kind"), std::string("unknown ") +
                                                   (enemy ? "enemy" : "bystander") + " kind \"" +
                                                   actor.kind + "\"");
        return;
    }
    actor.at = in.point(value, at, "at");
    actor.yaw = in.number(value, at, "yaw", -360.f, 360.f, 0.f, true);
    // Without a "state" the actor keeps the one it was constructed with.
    if (enemy && value.contains("state")) {
        const std::string state = in.text(value, at, "state");
        if (in.failed()) return;
        const auto parsed = enemyStateFromName(state);
        if (!parsed) {
            in.fail(JsonCheck::member(at, "state"), "unknown state \"" + state + "\"");
            return;
        }
        actor.state = *parsed;
    }
    if (value.contains("path")) {
        actor.path = in.text(value, at, "path");
        // A path is held by name, so this test is what guarantees that the name can be found in
        // level.paths later.
        if (!in.failed() && !level.paths.contains(actor.path)) {
            in.fail(JsonCheck::member(at, "path"), "no path named \"" + actor.path + "\"");
        }
    }
}

// A prop's look: a known name, and one that dresses the prop's shape.
void readLook(Reader& in, const json& p, const std::string& at, const std::string& shape,
              Prop& prop) {
    const std::string look = in.text(p, at, "look");
    if (in.failed()) return;
    const std::string path = JsonCheck::member(at, "look");
    const templates::PropLook* known = templates::propLookFromName(look);
    if (!known) {
        in.fail(path, "unknown look \"" + look + "\" (expected one of " +
                          templates::propLookNames() + ")");
        return;
    }
    // Shapes are compared as mesh kinds, the terms in which a look states what it fits. A look
    // made for a box on a sphere prop gives "dresses a box, not a sphere".
    const MeshKind dressed = known->shape;
    if (meshKindOf(prop.shape) != dressed) {
        const char* name = dressed == MeshKind::Box        ? "box"
                           : dressed == MeshKind::Cylinder ? "cylinder"
                                                           : "sphere";
        in.fail(path, "\"" + look + "\" dresses a " + name + ", not a " + shape);
        return;
    }
    // The prop keeps the pointer from the look table and not a copy, so it stays tied to the
    // table's entry.
    prop.look = known;
}

// An optional list may be absent or empty, while a required one needs at least one entry. Actors
// are appended in file order.
void readActors(Reader& in, const json& root, std::string_view key, bool enemy, bool optional,
                const Level& level, std::vector<Actor>& out) {
    const json* list = in.array(root, "", key, optional ? 0 : 1, optional);
    if (!list) return;
    const std::string at = JsonCheck::member("", key);
    for (std::size_t i = 0; i < list->size() && !in.failed(); ++i) {
        Actor actor;
        readActor(in, (*list)[i], JsonCheck::index(at, i), enemy, level, actor);
        out.push_back(std::move(actor));
    }
}

// Reads what the four modes have in common and must run before the mode's own part, which relies
// on level.targets and level.paths. Blocks after a failure may still run; the checks inside them
// and the final test in parseLevel keep that harmless to the result.
void readCommon(Reader& in, const json& root, Level& level) {
    level.name = in.text(root, "", "name");
    level.targets = in.integer(root, "", "targets", 1, 500, 1);
    if (const json* prize = in.object(root, "", "prize", {"coins", "gems"})) {
        level.coins = in.integer(*prize, "prize", "coins", 0, 100000, 0);
        level.gems = in.integer(*prize, "prize", "gems", 0, 10000, 0);
    }
    if (const json* g = in.object(
            root, "", "ground", {"size", "flat", "relief", "seed", "colour", "water", "heights"})) {
        Ground& ground = level.ground;
        // Each field passes its present value as the fallback, so the defaults live in Ground and
        // an absent optional key leaves them as they are.
        ground.size = in.number(*g, "ground", "size", 100.f, 4000.f, ground.size);
        ground.flat = in.number(*g, "ground", "flat", 10.f, 2000.f, ground.flat, true);
        ground.relief = in.number(*g, "ground", "relief", 0.f, 200.f, ground.relief, true);
        ground.seed = in.integer(*g, "ground", "seed", 0, 1 << 20, ground.seed, true);
        ground.colour = in.colour(*g, "ground", "colour", ground.colour);
        if (const json* w = in.object(*g, "ground", "water", {"level", "colour"}, true)) {
            ground.waterLevel = in.number(*w, "ground.water", "level", -50.f, 50.f, 0.f);
            ground.waterColour = in.colour(*w, "ground.water", "colour", ground.waterColour);
        }
        // The flat part reaches outwards from the middle, hence the doubling: a ground of size
        // 1000 allows flat up to 500. The default flat is tested as well, so a small ground may
        // have to state its own.
        if (!in.failed() && ground.flat * 2.f > ground.size) {
            in.fail("ground.flat", "expected at most half of ground.size");
        }
        if (const json* heights = in.array(*g, "ground", "heights", 4, true, kMaxHeights)) {
            // The side of the grid comes from the rounded root of the count. Nine samples give n =
            // 3 and 3 * 3 matches; five give n = 2, and 4 differs from 5, so the list is refused.
            // Rounding guards against a root that falls just short of a whole number.
            const auto n = static_cast<int>(std::lround(std::sqrt(heights->size())));
            if (static_cast<std::size_t>(n) * static_cast<std::size_t>(n) != heights->size()) {
                in.fail("ground.heights", "expected a square grid of heights (n x n), got " +
                                              std::to_string(heights->size()));
            }
            for (std::size_t i = 0; i < heights->size() && !in.failed(); ++i) {
                ground.heights.push_back(
                    in.value((*heights)[i], JsonCheck::index("ground.heights", i), -500.f, 2000.f));
            }
            ground.resolution = n;
        }
    }
    if (root.contains("wind")) level.wind = in.point(root, "", "wind");
    if (const json* l = in.object(
            root, "", "light",
            {"sun", "sunColour", "zenith", "horizon", "skyAmbient", "groundAmbient", "fog"},
            true)) {
        // Starts from a default Environment and replaces level.light as a whole at the end, so
        // each key left out gets its default. "sun" is the exception: a light block must give it.
        Environment e;
        const Vec3 towards = in.point(*l, "light", "sun");
        // The sun has to stand above the horizon. The length test also keeps normalize away from a
        // vector so short that its direction means little, such as (0, 0.0005, 0).
        if (!in.failed() && (towards.y <= 0.f || glm::length(towards) < 1e-3f)) {
            in.fail("light.sun", "expected a direction towards the sun, above the horizon");
        } else if (!in.failed()) {
            e.towardsSun = glm::normalize(towards);
        }
        // in.colour gets black as a dummy fallback, so the key itself is tested to tell an absent
        // colour from a real black one. The scale applies to colours from the file and not to the
        // fallback, which is already at full strength.
        auto colour = [&](std::string_view key, Vec3 fallback, float scale = 1.f) {
            const Colour c = in.colour(*l, "light", key, Colour{0.f, 0.f, 0.f, 1.f});
            return l->contains(key) ? Vec3(c.r, c.g, c.b) * scale : fallback;
        };
        // A sun brighter than white is what a clear midday needs, so its colour is given at
        // half strength.
        e.sunColor = colour("sunColour", e.sunColor, 2.f);
        e.skyZenith = colour("zenith", e.skyZenith);
        e.skyHorizon = colour("horizon", e.skyHorizon);
        e.ambientSky = colour("skyAmbient", e.ambientSky);
        e.ambientGround = colour("groundAmbient", e.ambientGround);
        // Derived from the ambient ground colour, so it has to follow that read. There is no key
        // of its own for it.
        e.skyGround = e.ambientGround * 1.6f;
        e.fogDensity = in.number(*l, "light", "fog", 0.f, 0.02f, e.fogDensity, true);
        level.light = e;
    }
    // point() limits each component to kFar alone, so the speed is tested as a length: (30, 0, 30)
    // is about 42.4 m/s and is refused.
    if (!in.failed() && glm::length(level.wind) > 40.f) {
        in.fail("wind", "expected a wind of at most 40 m/s");
    }
    if (const json* f = in.object(root, "", "firing", {"at", "yaw", "platform"})) {
        level.firing.at = in.point(*f, "firing", "at");
        level.firing.yaw = in.number(*f, "firing", "yaw", -360.f, 360.f, 0.f, true);
        level.firing.platform = in.flag(*f, "firing", "platform", true);
    }
    // Stored before any actor is read, because readActor looks names up in this map.
    if (root.contains("paths")) {
        const json& paths = root.at("paths");
        if (!paths.is_object()) {
            in.fail("paths", "expected an object of named point lists");
        } else {
            for (auto it = paths.begin(); it != paths.end() && !in.failed(); ++it) {
                level.paths[it.key()] = in.route(it.value(), JsonCheck::member("paths", it.key()));
            }
        }
    }
    if (const json* props = in.array(root, "", "props", 0, true)) {
        for (std::size_t i = 0; i < props->size() && !in.failed(); ++i) {
            const std::string at = JsonCheck::index("props", i);
            const json& p = (*props)[i];
            if (!p.is_object()) {
                in.fail(at, "expected an object");
                break;
            }
            Prop prop;
            const std::string shape = in.text(p, at, "shape");
            // An empty text after a failed read matches no shape; the last branch tests failed()
            // so that it adds no second complaint.
            if (shape == "box") {
                prop.shape = PropShape::box;
            } else if (shape == "cylinder") {
                prop.shape = PropShape::cylinder;
            } else if (shape == "sphere") {
                prop.shape = PropShape::sphere;
            } else if (!in.failed()) {
                in.fail(JsonCheck::member(at, "shape"),
                        "expected \"box\", \"cylinder\" or \"sphere\", got \"" + shape + "\"");
            }
            prop.at = in.point(p, at, "at");
            prop.size = in.size(p, at, "size");
            prop.yaw = in.number(p, at, "yaw", -360.f, 360.f, 0.f, true);
            prop.pitch = in.number(p, at, "pitch", -360.f, 360.f, 0.f, true);
            prop.roll = in.number(p, at, "roll", -360.f, 360.f, 0.f, true);
            prop.colour = in.colour(p, at, "colour", Colour{0.6f, 0.6f, 0.6f, 1.f});
            prop.solid = in.flag(p, at, "solid", true);
            prop.walkable = in.flag(p, at, "walkable", false);
            // Has to come after the shape is set, since a look is valid for one shape.
            if (p.contains("look")) readLook(in, p, at, shape, prop);
            // List entries have no key for Reader::object to look up, so their field names are
            // checked by hand. A new prop field must be added to this chain too, or files using it
            // are refused.
            for (auto it = p.begin(); it != p.end() && !in.failed(); ++it) {
                const std::string& k = it.key();
                if (k != "shape" && k != "at" && k != "size" && k != "yaw" && k != "pitch" &&
                    k != "roll" && k != "colour" && k != "solid" && k != "walkable" &&
                    k != "look") {
                    in.fail(JsonCheck::member(at, k), "unknown field");
                }
            }
            level.props.push_back(prop);
        }
    }
    if (const json* list = in.array(root, "", "buildings", 0, true)) {
        for (std::size_t i = 0; i < list->size() && !in.failed(); ++i) {
            const std::string at = JsonCheck::index("buildings", i);
            const json& b = (*list)[i];
            if (!b.is_object()) {
                in.fail(at, "expected an object");
                break;
            }
            Building building;
            // A building is placed by x and z. The file still gives three coordinates, and the
            // middle one is checked as a number and then dropped.
            const Vec3 where = in.point(b, at, "at");
            building.at = Vec2(where.x, where.z);
            building.size = in.size(b, at, "size");
            building.yaw = in.number(b, at, "yaw", -360.f, 360.f, 0.f, true);
            building.colour = in.colour(b, at, "colour", building.colour);
            building.roof = in.colour(b, at, "roof", building.roof);
            for (auto it = b.begin(); it != b.end() && !in.failed(); ++it) {
                const std::string& k = it.key();
                if (k != "at" && k != "size" && k != "yaw" && k != "colour" && k != "roof") {
                    in.fail(JsonCheck::member(at, k), "unknown field");
                }
            }
            level.buildings.push_back(building);
        }
    }
    if (const json* t = in.object(root, "", "trees", {"count", "area", "colour"}, true)) {
        level.trees.count = in.integer(*t, "trees", "count", 0, 2000, 0);
        if (const json* area = in.array(*t, "trees", "area", 4)) {
            // array() has already refused fewer than 4 entries; this catches more, so that exactly
            // four numbers are copied into the area.
            if (area->size() != 4) {
                in.fail("trees.area", "expected [x0, z0, x1, z1]");
            } else {
                for (std::size_t i = 0; i < 4 && !in.failed(); ++i) {
                    level.trees.area[i] =
                        in.value((*area)[i], JsonCheck::index("trees.area", i), -kFar, kFar);
                }
            }
        }
        level.trees.colour = in.colour(*t, "trees", "colour", level.trees.colour);
    }
    if (const json* list = in.array(root, "", "checkpoints", 0, true)) {
        for (std::size_t i = 0; i < list->size() && !in.failed(); ++i) {
            const std::string at = JsonCheck::index("checkpoints", i);
            const json& c = (*list)[i];
            if (!c.is_object()) {
                in.fail(at, "expected an object");
                break;
            }
            // Braces evaluate from left to right, so "at" is read before "size" and is the one
            // reported when both are wrong.
            level.checkpoints.push_back({in.point(c, at, "at"), in.size(c, at, "size")});
        }
    }
}

// The caller sets the smallest number of cameras: 2 for a standard level and 3 for a gunship one.
// They keep the order of the file.
void readCameras(Reader& in, const json& root, std::size_t least, Level& level) {
    const json* list = in.array(root, "", "cameras", least);
    if (!list) return;
    for (std::size_t i = 0; i < list->size() && !in.failed(); ++i) {
        const std::string at = JsonCheck::index("cameras", i);
        const json& c = (*list)[i];
        if (!c.is_object()) {
            in.fail(at, "expected an object");
            return;
        }
        IntroCamera camera;
        camera.at = in.point(c, at, "at");
        camera.lookAt = in.point(c, at, "lookAt");
        camera.fieldOfView = in.number(c, at, "fov", 5.f, 120.f, camera.fieldOfView, true);
        camera.fade = in.number(c, at, "fade", 0.f, 1.f, 0.f, true);
        level.cameras.push_back(camera);
    }
}

// Reads the parts shared by the zombie and prison modes. Spawners come first, because each wave is
// a list of their names.
void readSpawning(Reader& in, const json& root, Level& level) {
    level.briefing = in.text(root, "", "briefing", true);
    // 0 lies below the allowed range of 0.1 to 20, so in a finished level it can mean just one
    // thing: the file gave no speed.
    level.speed = in.number(root, "", "speed", 0.1f, 20.f, 0.f, true);
    if (!root.contains("spawners") || !root.at("spawners").is_object()) {
        in.fail("spawners", "expected an object of named spawners");
        return;
    }
    const json& s = root.at("spawners");
    for (auto it = s.begin(); it != s.end() && !in.failed(); ++it) {
        const std::string at = JsonCheck::member("spawners", it.key());
        if (!it.value().is_object()) {
            in.fail(at, "expected an object");
            return;
        }
        Spawner spawner;
        spawner.centre = in.point(it.value(), at, "centre");
        spawner.radius = in.number(it.value(), at, "radius", 0.5f, 200.f, spawner.radius, true);
        level.spawners[it.key()] = spawner;
    }
    if (!in.failed() && level.spawners.empty()) in.fail("spawners", "expected at least one");
    const json* waves = in.array(root, "", "waves", 1);
    if (!waves) return;
    for (std::size_t i = 0; i < waves->size() && !in.failed(); ++i) {
        const std::string at = JsonCheck::index("waves", i);
        const json& w = (*waves)[i];
        // An empty wave is refused, so each stored wave has at least one name.
        if (!w.is_array() || w.empty()) {
            in.fail(at, "expected a list of spawner names");
            return;
        }
        std::vector<std::string> names;
        for (std::size_t j = 0; j < w.size(); ++j) {
            const std::string entry = JsonCheck::index(at, j);
            // The type test comes first because get<std::string>() throws on a value that is not a
            // string. A name may appear more than once in a wave, and each mention is kept.
            if (!w[j].is_string() || !level.spawners.contains(w[j].get<std::string>())) {
                in.fail(entry, "expected the name of a spawner");
                return;
            }
            names.push_back(w[j].get<std::string>());
        }
        level.waves.push_back(std::move(names));
    }
}

}  // namespace

// Gives the directory of a mode below "levels". An unknown mode gives an empty string, not a null
// pointer, so levelPath can append it.
const char* modeFolder(int mode) {
    switch (mode) {
        case kStandardMode:
            return "standard";
        case kZombieMode:
            return "zombie";
        case kPrisonMode:
            return "prison";
        case kGunshipMode:
            return "gunship";
        default:
            return "";
    }
}

// The switch has no default, so compilers can warn when a new shape is not handled. The return
// after it covers values outside the enumerators.
MeshKind meshKindOf(PropShape shape) {
    switch (shape) {
        case PropShape::box:
            return MeshKind::Box;
        case PropShape::cylinder:
            return MeshKind::Cylinder;
        case PropShape::sphere:
            return MeshKind::Sphere;
    }
    return MeshKind::Box;
}

// Indices count from 0 and file names from 1: index 0 is "01.json", index 11 is "12.json" and
// index 99 is "100.json". The buffer has room for the digits and sign of any int.
std::filesystem::path levelPath(int mode, int level) {
    char name[32];
    std::snprintf(name, sizeof name, "%02d.json", level + 1);
    return std::filesystem::path("levels") / modeFolder(mode) / name;
}

// The label goes to JsonCheck, which supplies the error text. The parsed document lives until the
// function returns, so the Level must hold copies of its values and no pointers into it.
Result<Level> parseLevel(std::string_view text, const std::string& label, int mode, int index) {
    JsonCheck check(label);
    Reader in(check);
    const std::optional<json> parsed = check.parse(text);
    if (!parsed) return Failure{check.error()};
    const json& root = *parsed;
    // A mode that is not one of the three tested here gets the gunship keys, and the final else
    // below reads it as a gunship level in the same way.
    const std::initializer_list<std::string_view> keys = mode == kStandardMode ? kStandardKeys
                                                         : mode == kZombieMode ? kZombieKeys
                                                         : mode == kPrisonMode ? kPrisonKeys
                                                                               : kGunshipKeys;
    // Root must be an object before its keys can be examined; the || keeps that order.
    if (!check.object(root, "") || !check.onlyKeys(root, "", keys)) return Failure{check.error()};

    Level level;
    level.mode = mode;
    level.index = index;
    readCommon(in, root, level);
    if (mode == kStandardMode) {
        readCameras(in, root, 2, level);
        readActors(in, root, "enemies", true, false, level, level.enemies);
        readActors(in, root, "bystanders", false, true, level, level.bystanders);
        // Checked after the enemies are read, as their number is not known before. Extra enemies
        // are fine: 8 enemies with 5 targets pass, 4 enemies with 5 targets don't.
        if (!in.failed() && static_cast<int>(level.enemies.size()) < level.targets) {
            in.fail("targets", "expected at most as many targets as enemies (" +
                                   std::to_string(level.enemies.size()) + ")");
        }
    } else if (mode == kZombieMode || mode == kPrisonMode) {
        readSpawning(in, root, level);
        if (mode == kZombieMode) {
            if (const json* g = in.object(root, "", "gate", {"at", "yaw", "width", "health"})) {
                level.gateAt = in.point(*g, "gate", "at");
                level.gateYaw = in.number(*g, "gate", "yaw", -360.f, 360.f, 0.f, true);
                level.gateWidth = in.number(*g, "gate", "width", 2.f, 100.f, level.gateWidth, true);
                // Health is required, unlike yaw and width. The 100 merely fills the field when
                // the read fails.
                level.gateHealth = in.number(*g, "gate", "health", 0.5f, 10000.f, 100.f);
            }
        } else if (const json* e = in.object(root, "", "escape", {"at", "size"})) {
            level.escape = {in.point(*e, "escape", "at"), in.size(*e, "escape", "size")};
        }
    } else {
        readCameras(in, root, 3, level);
        // The helicopter block must be present, though speed and seat each keep the Level's
        // default when left out.
        if (const json* h = in.object(root, "", "helicopter", {"speed", "seat"})) {
            level.helicopterSpeed =
                in.number(*h, "helicopter", "speed", 0.5f, 80.f, level.helicopterSpeed, true);
            if (h->contains("seat")) level.seat = in.point(*h, "helicopter", "seat");
        }
        const json* waves = in.array(root, "", "waves", 1);
        int total = 0;
        // waves is null when its list was missing or malformed; the test in the condition then
        // skips the loop.
        for (std::size_t i = 0; waves && i < waves->size() && !in.failed(); ++i) {
            const std::string at = JsonCheck::index("waves", i);
            const json& w = (*waves)[i];
            if (!w.is_object()) {
                in.fail(at, "expected an object");
                break;
            }
            GunshipWave wave;
            // The route is fetched through check itself, since Reader::route takes the value and
            // not its key. A missing route is still seen by in.failed(), which keeps the enemy
            // loop below from running.
            if (const json* route = check.required(w, at, "route", "a list of points")) {
                wave.route = in.route(*route, JsonCheck::member(at, "route"));
            }
            const json* enemies = in.array(w, at, "enemies", 1);
            for (std::size_t j = 0; enemies && j < enemies->size() && !in.failed(); ++j) {
                Actor actor;
                readActor(in, (*enemies)[j], JsonCheck::index(JsonCheck::member(at, "enemies"), j),
                          true, level, actor);
                wave.enemies.push_back(std::move(actor));
            }
            total += static_cast<int>(wave.enemies.size());
            level.gunshipWaves.push_back(std::move(wave));
        }
        // Here the match must be exact, unlike the standard mode's upper limit: waves of 3 and 4
        // enemies need targets to be 7. As targets is at most 500, so is the total.
        if (!in.failed() && total != level.targets) {
            in.fail("targets",
                    "expected the enemies of all waves together (" + std::to_string(total) + ")");
        }
    }
    // The one place where a problem noted by any of the readers turns into a Failure. A new
    // reading step must stay above it, or its problems would go unreported.
    if (in.failed()) return Failure{check.error()};
    return level;
}

// A file that can't be read gets the label put in front of its error here, because no JsonCheck
// exists yet at that point. Later errors come from parseLevel, which is given the same label.
Result<Level> loadLevel(const std::filesystem::path& contentDir, int mode, int index,
                        const std::string& label) {
    Result<std::string> bytes = content::readContentFile(contentDir / levelPath(mode, index));
    if (!bytes) return Failure{label + ": " + bytes.error()};
    return parseLevel(*bytes, label, mode, index);
}

}  // namespace lw::levels
