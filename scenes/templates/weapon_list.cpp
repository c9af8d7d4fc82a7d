#include "scenes/templates/weapon_list.h"

#include <cmath>
#include <initializer_list>
#include <optional>
#include <utility>

#include "core/json_check.h"

namespace lw::templates {

namespace {

using content::JsonCheck;
using nlohmann::json;

// Tested before any weapon is read, which also bounds the pairwise name comparison in read to 64 *
// 63 / 2 = 2016 pairs.
constexpr std::size_t kMaxWeapons = 64;
constexpr std::size_t kMaxZoomLevels = 60;

// The checks for one file; each read records the first problem and returns a neutral value.
class Reader {
  public:
    explicit Reader(JsonCheck& check) : m_check(check) {}
    JsonCheck& check() { return m_check; }

    // A null result means the section could not be used; the read functions then leave that struct
    // at its defaults and rely on the check to have the list refused.
    const json* section(const json& object, const std::string& path, std::string_view key,
                        std::initializer_list<std::string_view> fields) {
        return m_check.section(object, path, key, fields);
    }

    std::string text(const json& object, const std::string& path, std::string_view key) {
        return m_check.requiredText(object, path, key).value_or(std::string());
    }

    // After a failure the result is low, which need not be a sensible value: a failed fireRate
    // comes back as 0. Test the check before calculating anything that depends on the result.
    float number(const json& object, const std::string& path, std::string_view key, float low,
                 float high, bool lowOpen = false) {
        return m_check.requiredNumber(object, path, key, low, high, lowOpen).value_or(low);
    }

    int integer(const json& object, const std::string& path, std::string_view key, int low,
                int high) {
        return m_check.requiredInteger(object, path, key, low, high).value_or(low);
    }

    bool flag(const json& object, const std::string& path, std::string_view key) {
        return m_check.requiredFlag(object, path, key).value_or(false);
    }

    // Converts "#rrggbb", in either letter case, to channels from 0 to 1 with alpha 1. Short forms
    // and an alpha pair are refused.
    Colour colour(const json& object, const std::string& path, std::string_view key) {
        const std::string at = JsonCheck::member(path, key);
        const std::string s = text(object, path, key);
        if (m_check.failed()) return {};
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        int digits[6] = {};
        // The length is settled first, so s[i + 1] stays within the text for all six digits. The
        // loop stops at the first character that is not a hex digit, and a -1 never reaches the
        // channel sums.
        bool good = s.size() == 7 && s[0] == '#';
        for (std::size_t i = 0; good && i < 6; ++i) {
            digits[i] = hex(s[i + 1]);
            good = digits[i] >= 0;
        }
        if (!good) {
            m_check.fail(at, "expected a colour as \"#rrggbb\", got \"" + s + "\"");
            return {};
        }
        // Here i is the index of a pair's high digit, hence the calls with 0, 2 and 4. "#7a5230"
        // gives 122, 82 and 48, which become about 0.478, 0.322 and 0.188.
        auto channel = [&](int i) {
            return static_cast<float>(digits[i] * 16 + digits[i + 1]) / 255.f;
        };
        return Colour{channel(0), channel(2), channel(4), 1.f};
    }

    // Maps a string to an enum value by exact, case-sensitive match. The options must not be
    // empty, because the first one is returned on failure.
    template <class E>
    E choice(const json& object, const std::string& path, std::string_view key,
             std::initializer_list<std::pair<std::string_view, E>> options) {
        // Built before the lookup because a missing field and a wrong value both report it. For
        // the drag models it reads: one of "G1", "G7".
        std::string expected = "one of";
        const char* separator = " \"";
        for (const auto& option : options) {
            expected += separator + std::string(option.first) + "\"";
            separator = ", \"";
        }
        const json* v = m_check.required(object, path, key, expected);
        if (!v) return options.begin()->second;
        // get_ref throws on a value of another type, so the type is tested first; a number or null
        // then falls through to the same message as an unknown name.
        if (v->is_string()) {
            for (const auto& [name, value] : options) {
                if (v->get_ref<const std::string&>() == name) return value;
            }
        }
        m_check.fail(JsonCheck::member(path, key), "expected " + expected);
        return options.begin()->second;
    }

  private:
    // Held by reference, so the check must outlive the Reader; read builds its Reader on the check
    // it is given.
    JsonCheck& m_check;
};

// Reads the published units into locals and stores SI values in the bullet. The header's example,
// 2600 fps, 175 grains and 0.308 inches, becomes about 792 m/s, 0.0113 kg and 0.0078 m.
Cartridge readCartridge(Reader& in, const json& weapon, const std::string& path) {
    Cartridge c;
    const std::string at = JsonCheck::member(path, "cartridge");
    const json* s = in.section(weapon, path, "cartridge",
                               {"calibre", "load", "muzzleVelocityFps", "bulletGrains",
                                "diameterInches", "dragModel", "ballisticCoefficient"});
    if (!s) return c;
    c.calibre = in.text(*s, at, "calibre");
    c.load = in.text(*s, at, "load");
    const float fps = in.number(*s, at, "muzzleVelocityFps", 500.f, 5000.f, true);
    const float grains = in.number(*s, at, "bulletGrains", 10.f, 1500.f);
    const float inches = in.number(*s, at, "diameterInches", 0.17f, 0.6f);
    c.bullet.model = in.choice<ballistics::DragModel>(
        *s, at, "dragModel",
        {{"G1", ballistics::DragModel::G1}, {"G7", ballistics::DragModel::G7}});
    c.bullet.ballisticCoefficient = in.number(*s, at, "ballisticCoefficient", 0.f, 2.f, true);
    c.bullet.muzzleVelocity = static_cast<float>(fps * ballistics::kFootM);
    c.bullet.massKg = static_cast<float>(grains * ballistics::kGrainKg);
    c.bullet.diameterM = static_cast<float>(inches * ballistics::kInchM);
    if (!in.check().failed()) {
        // The ranges above keep every field sane alone; the solver has the last word on the whole.
        if (const std::string problem = ballistics::bulletProblem(c.bullet); !problem.empty()) {
            in.check().fail(at, "the bullet cannot be flown: " + problem);
        }
    }
    return c;
}

ScopeSpec readScope(Reader& in, const json& weapon, const std::string& path) {
    ScopeSpec scope;
    const std::string at = JsonCheck::member(path, "scope");
    const json* s = in.section(weapon, path, "scope", {"sliderMin", "sliderMax", "levels"});
    if (!s) return scope;
    // The scope's field of view is sliderMax + 1 - value: at most 60 degrees, the unzoomed view.
    scope.sliderMin = in.number(*s, at, "sliderMin", 0.f, 58.f);
    scope.sliderMax = in.number(*s, at, "sliderMax", 1.f, 59.f);
    // The two ranges overlap, so each number can pass alone while the pair is reversed. Equal ends
    // are refused too, since the slider would have no travel.
    if (!in.check().failed() && !(scope.sliderMax > scope.sliderMin)) {
        in.check().fail(JsonCheck::member(at, "sliderMax"), "expected more than sliderMin");
    }
    const std::string levelsAt = JsonCheck::member(at, "levels");
    const json* levels = in.check().required(*s, at, "levels", "an array of zoom levels");
    // Stops on slider trouble as well, because each level's view is calculated from sliderMax.
    if (!levels || in.check().failed()) return scope;
    if (!levels->is_array() || levels->empty() || levels->size() > kMaxZoomLevels) {
        in.check().fail(levelsAt, "expected an array of 1 to " + std::to_string(kMaxZoomLevels) +
                                      " zoom levels");
        return scope;
    }
    // The order in the file is kept, and the loop ends at the first bad level.
    for (std::size_t i = 0; i < levels->size() && !in.check().failed(); ++i) {
        const std::string levelAt = JsonCheck::index(levelsAt, i);
        const json& level = (*levels)[i];
        if (!in.check().object(level, levelAt) ||
            !in.check().onlyKeys(level, levelAt, {"label", "sensitivity"})) {
            break;
        }
        ZoomLevel z;
        z.m_level = in.text(level, levelAt, "label");
        // The lower bound is passed as open here, unlike the slider limits above.
        z.m_sensitivityMultiplier = in.number(level, levelAt, "sensitivity", 0.f, 1.f, true);
        // The slider decides the view; this is what the level would show at its own value.
        z.m_cameraFOV = scope.sliderMax + 1.f - static_cast<float>(i);
        scope.levels.push_back(std::move(z));
    }
    return scope;
}

// Price and videoAds are read for each weapon whatever its unlock kind, so an entry that does not
// use one still has to give it, usually as 0.
ShopEntry readShop(Reader& in, const json& weapon, const std::string& path) {
    ShopEntry shop;
    const std::string at = JsonCheck::member(path, "shop");
    const json* s =
        in.section(weapon, path, "shop", {"unlock", "price", "videoAds", "unlockTip", "stats"});
    if (!s) return shop;
    shop.unlock = in.choice<UnlockKind>(*s, at, "unlock",
                                        {{"coins", UnlockKind::coins},
                                         {"gems", UnlockKind::gems},
                                         {"reward", UnlockKind::reward},
                                         {"videoAd", UnlockKind::videoAd}});
    shop.price = in.integer(*s, at, "price", 0, 1000000);
    shop.videoAds = in.integer(*s, at, "videoAds", 0, 100);
    // Zero passes the range check because the other unlock kinds need it; only here is it tied to
    // the kind. Unlock and videoAds must both have been read first.
    if (!in.check().failed() && shop.unlock == UnlockKind::videoAd && shop.videoAds < 1) {
        in.check().fail(JsonCheck::member(at, "videoAds"),
                        "expected at least 1 for a weapon unlocked by video ads");
    }
    shop.unlockTip = in.text(*s, at, "unlockTip");
    const std::string statsAt = JsonCheck::member(at, "stats");
    if (const json* st = in.section(*s, at, "stats",
                                    {"damage", "magCapacity", "range", "fireRate", "stability"})) {
        // These are numbers for display, stored as given: nothing here compares them with the
        // cartridge, the magazine size or the weapon's own fireRate, which is a time between
        // shots. Retuning a weapon means editing both.
        shop.stats._damage = in.number(*st, statsAt, "damage", 0.f, 150.f);
        shop.stats._magCapacity = in.number(*st, statsAt, "magCapacity", 0.f, 150.f);
        shop.stats._range = in.number(*st, statsAt, "range", 0.f, 500.f);
        shop.stats._fireRate = in.number(*st, statsAt, "fireRate", 0.f, 150.f);
        shop.stats._Stability = in.number(*st, statsAt, "stability", 0.f, 150.f);
    }
    return shop;
}

// Fills the look from the JSON key "model". Sections are read one after another, so when several
// are wrong, this order decides which problem is reported. The defaults in RifleLook do not make a
// field optional.
RifleLook readLook(Reader& in, const json& weapon, const std::string& path) {
    RifleLook look;
    const std::string at = JsonCheck::member(path, "model");
    const json* m = in.section(weapon, path, "model",
                               {"stock", "barrel", "scope", "bolt", "magazine", "bipod"});
    if (!m) return look;
    const std::string stockAt = JsonCheck::member(at, "stock");
    if (const json* s = in.section(*m, at, "stock", {"style", "colour", "finish"})) {
        look.stockStyle = in.choice<StockStyle>(*s, stockAt, "style",
                                                {{"sporter", StockStyle::sporter},
                                                 {"thumbhole", StockStyle::thumbhole},
                                                 {"chassis", StockStyle::chassis},
                                                 {"tactical", StockStyle::tactical},
                                                 {"bullpup", StockStyle::bullpup}});
        look.stockColour = in.colour(*s, stockAt, "colour");
        look.stockFinish = in.choice<Finish>(*s, stockAt, "finish",
                                             {{"gloss", Finish::gloss},
                                              {"satin", Finish::satin},
                                              {"matte", Finish::matte},
                                              {"blued", Finish::blued},
                                              {"parkerized", Finish::parkerized}});
    }
    const std::string barrelAt = JsonCheck::member(at, "barrel");
    if (const json* b = in.section(*m, at, "barrel", {"length", "diameter", "colour", "brake"})) {
        // With these limits the muzzle lies between z = 0.47 and 1.17 in the rifle model, or 0.07
        // further with a brake.
        look.barrelLength = in.number(*b, barrelAt, "length", 0.3f, 1.f);
        look.barrelDiameter = in.number(*b, barrelAt, "diameter", 0.01f, 0.04f);
        look.barrelColour = in.colour(*b, barrelAt, "colour");
        look.muzzleBrake = in.flag(*b, barrelAt, "brake");
    }
    const std::string scopeAt = JsonCheck::member(at, "scope");
    if (const json* s = in.section(*m, at, "scope", {"length", "tube", "objective", "colour"})) {
        look.scopeLength = in.number(*s, scopeAt, "length", 0.15f, 0.5f);
        look.scopeTube = in.number(*s, scopeAt, "tube", 0.02f, 0.04f);
        look.scopeObjective = in.number(*s, scopeAt, "objective", 0.02f, 0.08f);
        // Each diameter may be in range while the pair is not: a tube of 0.04 with an objective of
        // 0.02 is refused here. Equal diameters are accepted, giving a straight front end.
        if (!in.check().failed() && look.scopeObjective < look.scopeTube) {
            in.check().fail(JsonCheck::member(scopeAt, "objective"),
                            "expected at least the tube's diameter");
        }
        look.scopeColour = in.colour(*s, scopeAt, "colour");
    }
    const std::string boltAt = JsonCheck::member(at, "bolt");
    if (const json* b = in.section(*m, at, "bolt", {"colour"})) {
        look.boltColour = in.colour(*b, boltAt, "colour");
    }
    const std::string magazineAt = JsonCheck::member(at, "magazine");
    if (const json* g = in.section(*m, at, "magazine", {"colour"})) {
        look.magazineColour = in.colour(*g, magazineAt, "colour");
    }
    look.bipod = in.flag(*m, at, "bipod");
    return look;
}

// Returns a partly filled weapon when something is wrong; the caller finds out from the check, not
// from the result. The key list and the reads below must be kept in step when a field is added or
// renamed.
WeaponSpec readWeapon(Reader& in, const json& value, const std::string& path) {
    WeaponSpec w;
    if (!in.check().object(value, path) ||
        !in.check().onlyKeys(value, path,
                             {"name", "description", "cartridge", "fireRate", "magazine",
                              "spareMagazines", "reloadTime", "scope", "shop", "model"})) {
        return w;
    }
    w.name = in.text(value, path, "name");
    w.description = in.text(value, path, "description");
    // The nested readers get the weapon object itself, not their section, and each looks up its
    // own key. That lets them build the full field path for messages.
    w.cartridge = readCartridge(in, value, path);
    w.fireRate = in.number(value, path, "fireRate", 0.f, 10.f, true);
    w.magazine = in.integer(value, path, "magazine", 1, 100);
    w.spareMagazines = in.integer(value, path, "spareMagazines", 0, 99);
    w.reloadTime = in.number(value, path, "reloadTime", 0.f, 10.f, true);
    w.scope = readScope(in, value, path);
    w.shop = readShop(in, value, path);
    w.look = readLook(in, value, path);
    return w;
}

// The reading step shared by text and file input. An absent root adds no problem of its own here,
// so whoever produced it must already have recorded why; otherwise an empty list would be returned
// as a success.
Result<WeaponList> read(JsonCheck& check, const std::optional<json>& root) {
    WeaponList list;
    Reader in(check);
    if (root && check.object(*root, "") && check.onlyKeys(*root, "", {"weapons"})) {
        const json* weapons = check.required(*root, "", "weapons", "an array of weapons");
        if (weapons &&
            (!weapons->is_array() || weapons->empty() || weapons->size() > kMaxWeapons)) {
            check.fail("weapons",
                       "expected an array of 1 to " + std::to_string(kMaxWeapons) + " weapons");
        }
        // Testing failed() before size() matters: a value that is not an array has been refused
        // just above, and indexing it by number would throw.
        for (std::size_t i = 0; weapons && !check.failed() && i < weapons->size(); ++i) {
            const std::string at = JsonCheck::index("weapons", i);
            WeaponSpec w = readWeapon(in, (*weapons)[i], at);
            for (std::size_t j = 0; j < list.weapons.size() && !check.failed(); ++j) {
                if (list.weapons[j].name == w.name) {
                    check.fail(JsonCheck::member(at, "name"), "duplicate name \"" + w.name +
                                                                  "\" (first at weapons[" +
                                                                  std::to_string(j) + "])");
                }
            }
            // A failed weapon is added too, but the loop then ends and the test below drops the
            // whole list.
            list.weapons.push_back(std::move(w));
        }
    }
    if (check.failed()) return Failure{check.error()};
    return list;
}

}  // namespace

// Differs from loadWeaponList only in where the JSON comes from; both hand the same read function
// to readGuarded, so the rules for a valid list are the same.
Result<WeaponList> parseWeaponList(std::string_view text, std::string label) {
    JsonCheck check(std::move(label));
    return content::readGuarded(check, check.parse(text), read);
}

Result<WeaponList> loadWeaponList(const std::filesystem::path& file, std::string label) {
    // With no label the path itself names the file in messages; generic_string writes it with
    // forward slashes on each platform.
    JsonCheck check(label.empty() ? file.generic_string() : std::move(label));
    return content::readGuarded(check, check.readFile(file), read);
}

// These spellings match the ones readLook accepts, so a name from here can be read back. A new
// finish needs an entry in both places and in finishRoughness.
const char* finishName(Finish finish) {
    switch (finish) {
        case Finish::gloss:
            return "gloss";
        case Finish::satin:
            return "satin";
        case Finish::matte:
            return "matte";
        case Finish::blued:
            return "blued";
        case Finish::parkerized:
            return "parkerized";
    }
    // Reached only by a value outside the enum; satin is also the default in RifleLook.
    return "satin";
}

// The rifle model uses this for its stock parts, while metal, bolt and scope have fixed values.
// From smoothest to roughest the order is gloss, blued, satin, parkerized, matte, which is not the
// enum's order, so the value cannot be derived from the index.
float finishRoughness(Finish finish) {
    switch (finish) {
        case Finish::gloss:
            return 0.25f;
        case Finish::satin:
            return 0.5f;
        case Finish::matte:
            return 0.9f;
        case Finish::blued:
            return 0.35f;
        case Finish::parkerized:
            return 0.75f;
    }
    // The same value as satin, in line with the fallback in finishName.
    return 0.5f;
}

}  // namespace lw::templates
