/*
 * Runs the content files of the game through their loaders, then tests rules the shown checks add,
 * such as duplicate promotions or names that one file takes from another. A file its loader
 * refuses gets that loader's error as its problem and no further tests, while the checks of the
 * other files still run. The checks share one problem log, and the weapon list is kept for the
 * rewards check, so weapons must be read before rewards. Levels come last because how they are
 * checked depends on the problems counted until then.
 */
#include "scenes/content_check/content_check.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <utility>

#include "ads/ad_data.h"
#include "core/settings.h"
#include "core/sound_list.h"
#include "core/sound_names.h"
#include "menus/loading_tips.h"
#include "mission/objectives_file.h"
#include "platform/visual/sprite_catalog.h"
#include "rewards/rewards_content.h"
#include "scenes/art/menu_art.h"
#include "scenes/content_check/problem_log.h"
#include "scenes/menus/menu_content.h"
#include "scenes/templates/weapon_list.h"

namespace lw {
namespace {

using content_check::checkLevels;

// Who plays or stops each name, for the message when the list lacks it.
struct NamedSound {
    std::string_view name;
    // Put in parentheses after the missing name, so it must read as a clause of its own.
    std::string_view usedBy;
};
// sound::Helicopter and sound::HeliCopter are separate constants with different users, so each
// keeps its own row.
constexpr std::array kSoundUsers = {
    NamedSound{sound::MainMenu, "the main menu plays it"},
    NamedSound{sound::Game, "the mission controller plays it"},
    NamedSound{sound::Helicopter, "the gunship level plays it"},
    NamedSound{sound::HeliCopter, "a failed mission and the main menu stop it"},
    NamedSound{sound::WinSound, "the level-complete panel plays it"},
    NamedSound{sound::StarVoice, "the level-complete panel plays it"},
    NamedSound{sound::StarVoice2, "the level-complete panel plays it"},
    NamedSound{sound::NextBtn, "the level-complete panel plays it"},
    NamedSound{sound::TypeSound, "the objective typewriter plays it"},
    NamedSound{sound::Btn1Sound, "the menu and mission buttons play it"},
    NamedSound{sound::Btn2Sound, "the menu and mission buttons play it"},
    NamedSound{sound::Btn3Sound, "the menu and mission buttons play it"},
    NamedSound{sound::Tik, "the settings slider plays it"},
    NamedSound{sound::BulletBreak, "the bullet plays it on impact"},
    NamedSound{sound::EnemyFire, "an enemy's gunfire plays it"},
};
// Only the sizes are compared: a name added to sound::kAll stops the build until a row is added
// above, but that the rows are distinct and match kAll is kept by hand.
static_assert(kSoundUsers.size() == sound::kAll.size(), "every name the game plays has a user");

class Checker {
  public:
    explicit Checker(const ContentCheckOptions& options) : m_log(options) {}

    // Any problem logged by the checks before the levels, one in the settings or promotions
    // included, makes the count nonzero and so turns the level check into a mere reading. The log
    // is taken at the very end, so one Checker serves one run.
    ContentCheckReport run() {
        checkSettings();
        checkSounds();
        checkWeapons();
        checkRewards();
        checkPromotions();
        checkTips();
        checkBriefings();
        // A level is built with the weapons, sounds, tips and briefings; when one of those is
        // refused, the levels are only read.
        if (m_log.options().levels) checkLevels(m_log, m_log.problemCount() == 0);
        return m_log.take();
    }

  private:
    std::string label(std::string_view relative) const { return m_log.label(relative); }
    std::filesystem::path path(std::string_view relative) const { return m_log.path(relative); }
    // Returns nothing, so that a check can report and leave in a single return statement.
    void loaderProblem(std::string_view relative, std::string line) {
        m_log.loaderProblem(relative, std::move(line));
    }
    void problem(std::string_view relative, std::string_view field, std::string_view what) {
        m_log.problem(relative, field, what);
    }
    void loaded(std::string_view relative) { m_log.loaded(relative); }
    // Without a field the place is the entry itself, and callers can append to it or nest it, as
    // checkWeaponPrizes does for a pay inside a prize.
    static std::string at(std::string_view array, std::size_t i, std::string_view field = {}) {
        return content_check::ProblemLog::at(array, i, field);
    }

    void checkSettings() {
        constexpr std::string_view file = "settings.json";
        // The settings themselves are dropped; what counts here is whether the loader accepts
        // them.
        auto settings = loadGameSettings(path(file), label(file));
        if (!settings) return loaderProblem(file, settings.error());
        loaded(file);
    }

    void checkSounds() {
        constexpr std::string_view file = "sounds.json";
        SoundListResult read = loadSoundList(path(file), label(file));
        if (!read.ok()) return loaderProblem(file, read.error);
        loaded(file);
        const std::vector<SoundEntry>& sounds = read.list.sounds;
        // Compares names exactly, case included, and gives the first match or end().
        auto find = [&](std::string_view name) {
            return std::find_if(sounds.begin(), sounds.end(),
                                [&](const SoundEntry& s) { return s.name == name; });
        };
        for (const NamedSound& n : kSoundUsers) {
            if (find(n.name) == sounds.end()) {
                problem(file, "sounds",
                        "no sound named \"" + std::string(n.name) + "\" (" + std::string(n.usedBy) +
                            ")");
            }
        }
        for (std::string_view name : sound::kLooping) {
            auto it = find(name);
            // A name the list lacks has no loop flag to test, so it is passed over here.
            if (it != sounds.end() && !it->loop) {
                // The distance from begin() turns the iterator back into the entry's index for the
                // message.
                problem(
                    file, at("sounds", static_cast<std::size_t>(it - sounds.begin()), "loop"),
                    "\"" + std::string(name) + "\" is stopped by name and must loop until it is");
            }
        }
        // PlaySound finds only the names the code passes; any other entry is a misspelling or
        // dead weight, and either way is never heard.
        for (std::size_t i = 0; i < sounds.size(); ++i) {
            const bool used = std::find(sound::kAll.begin(), sound::kAll.end(), sounds[i].name) !=
                              sound::kAll.end();
            if (!used) {
                problem(file, at("sounds", i, "name"),
                        "nothing in the game plays or stops \"" + sounds[i].name + "\"");
            }
        }
    }

    void checkWeapons() {
        constexpr std::string_view file = "weapons.json";
        auto read = templates::loadWeaponList(path(file), label(file));
        if (!read) return loaderProblem(file, read.error());
        loaded(file);
        // Stays empty when the loader refused the file, which is how checkRewards knows to leave
        // out the tests that need weapons.
        m_weapons = std::move(*read);
        using templates::UnlockKind;
        for (std::size_t w = 0; w < m_weapons->weapons.size(); ++w) {
            const templates::ShopEntry& shop = m_weapons->weapons[w].shop;
            // The local name hides the member function from its own initializer on, hence the
            // this->.
            const std::string at = this->at("weapons", w, "shop");
            // The shop owns weapon 0 for every player: it is what a first mission is played with.
            if (w == 0) continue;
            // The price matters for these two kinds alone; zero and negative prices are both
            // refused.
            if ((shop.unlock == UnlockKind::coins || shop.unlock == UnlockKind::gems) &&
                shop.price <= 0) {
                problem(file, at + ".price", "a weapon bought with coins or gems costs something");
            }
            if (shop.unlock == UnlockKind::videoAd && shop.videoAds <= 0) {
                problem(file, at + ".videoAds", "a weapon unlocked by videos needs at least one");
            }
        }
    }

    // The weapon index of a "uWeapon" + w key.
    static std::optional<int> weaponOfKey(std::string_view key) {
        // "uWeapon12" gives 12. A bare "uWeapon", a number too large for int, or trailing text as
        // in "uWeapon3x" gives nullopt and counts as no weapon key. "uWeapon-1" does parse, to -1,
        // and is left to the caller's range test.
        constexpr std::string_view prefix = "uWeapon";
        if (!key.starts_with(prefix)) return std::nullopt;
        int w = -1;
        const char* end = key.data() + key.size();
        auto [ptr, ec] = std::from_chars(key.data() + prefix.size(), end, w);
        // from_chars stops at the first character that is no digit without calling it an error, so
        // the end pointer has to be compared too.
        if (ec != std::errc() || ptr != end) return std::nullopt;
        return w;
    }

    void checkRewards() {
        constexpr std::string_view file = "rewards.json";
        RewardsContentResult read = loadRewardsContent(path(file), label(file));
        if (!read.ok()) return loaderProblem(file, read.error);
        loaded(file);
        const std::vector<Kv_Reward>& prizes = read.content.wheel.prizes;
        // The pictures name sprites of the interface art; one the catalog lacks draws as a
        // plain shape.
        scenes::registerMenuArt();
        for (std::size_t i = 0; i < prizes.size(); ++i) {
            const std::string& id = prizes[i]._sp.sprite;
            // An empty id is accepted: it names no sprite to look for.
            if (!id.empty() && !sprites().has(id)) {
                problem(file, at("wheel.prizes", i, "picture.sprite"),
                        "no sprite \"" + id + "\" in the interface art");
            }
        }
        // Skipped without a weapon list, since there is nothing to match the keys against; the
        // refused weapons.json has its own problem already.
        if (m_weapons) checkWeaponPrizes(file, prizes);
        // The colours go round the wheel in turn; where the last segment meets the first, two of
        // one colour would read as one prize.
        const std::size_t colours = read.content.wheel.segmentColors.size();
        // Example: with 9 prizes and 4 colours the last index is 8, and 8 % 4 is 0, the first
        // colour again; with 8 prizes it is 7 % 4 = 3, which differs. A single prize has no
        // neighbour, and a single colour would always match. Testing colours first also keeps the
        // remainder from dividing by zero.
        if (prizes.size() > 1 && colours > 1 && (prizes.size() - 1) % colours == 0) {
            problem(file, "wheel.segmentColors",
                    "with " + std::to_string(prizes.size()) + " prizes and " +
                        std::to_string(colours) +
                        " colours the last segment has the first one's colour");
        }
        // A longer streak never pays less than a shorter one.
        const std::vector<std::int32_t>& tiles = read.content.daily.tileCoins;
        // Equal neighbours pass. With 100, 200, 150 the entry at index 2 is reported as day 3
        // paying less than day 2, since the message counts days from one and the place counts from
        // zero.
        for (std::size_t i = 1; i < tiles.size(); ++i) {
            if (tiles[i] < tiles[i - 1]) {
                problem(file, at("daily.tiles", i, "coins"),
                        "day " + std::to_string(i + 1) + " pays " + std::to_string(tiles[i]) +
                            ", less than day " + std::to_string(i) + "'s " +
                            std::to_string(tiles[i - 1]));
            }
        }
    }

    // A weapon unlocked only through rewards must be a prize of the wheel, or no player can ever
    // have it; a prize that unlocks a weapon must name one that exists.
    void checkWeaponPrizes(std::string_view file, const std::vector<Kv_Reward>& prizes) {
        // Signed, to be compared with the parsed index, which may be negative. The caller must
        // have made sure that m_weapons holds a list.
        const int count = static_cast<int>(m_weapons->weapons.size());
        std::vector<bool> prized(m_weapons->weapons.size(), false);
        for (std::size_t i = 0; i < prizes.size(); ++i) {
            for (std::size_t p = 0; p < prizes[i]._rewards.size(); ++p) {
                const multiReward& pay = prizes[i]._rewards[p];
                const std::optional<int> w = weaponOfKey(pay.prefsValue);
                // Pays under other keys, such as those that unlock nothing, are not this check's
                // concern.
                if (!w) continue;
                const std::string where = at(at("wheel.prizes", i) + ".pays", p);
                if (*w < 0 || *w >= count) {
                    problem(file, where + ".key",
                            "\"" + pay.prefsValue + "\" names no weapon (the list has " +
                                std::to_string(count) + ")");
                } else if (pay.value != 1 || pay.addValue) {
                    // A pay reported here or above does not mark its weapon as prized, so a weapon
                    // unlocked by reward can be reported a second time below.
                    problem(file, where, "a weapon is unlocked by setting its key to 1");
                } else if (prizes[i].priority > 0) {
                    // A prize with a priority of zero or less raises no problem by itself, but
                    // does not count as a way to get the weapon.
                    prized[static_cast<std::size_t>(*w)] = true;
                }
            }
        }
        // Runs after all prizes are seen, because one good prize anywhere on the wheel is enough.
        for (std::size_t w = 0; w < prized.size(); ++w) {
            if (m_weapons->weapons[w].shop.unlock == templates::UnlockKind::reward && !prized[w]) {
                // Logged against weapons.json, where the unlock kind is set, with the rewards file
                // named in the message.
                problem("weapons.json", at("weapons", w, "shop.unlock"),
                        "\"" + m_weapons->weapons[w].name +
                            "\" is unlocked only through rewards, but no prize of the wheel in " +
                            label(file) + " pays uWeapon" + std::to_string(w));
            }
        }
    }

    void checkPromotions() {
        constexpr std::string_view file = "promotions.json";
        auto read = loadCustomAdData(path(file), label(file));
        if (!read) return loaderProblem(file, read.error());
        loaded(file);
        const std::vector<AdData>& ads = (*read)->_ads;
        for (std::size_t i = 0; i < ads.size(); ++i) {
            // Looking only at earlier entries takes each pair once and puts the problem on the
            // later one. Three ads with the same link give three problems: one for the second, two
            // for the third.
            for (std::size_t j = 0; j < i; ++j) {
                if (ads[j]._link == ads[i]._link) {
                    problem(file, at("ads", i, "link"),
                            "\"" + ads[i]._link + "\" is promoted already by ads[" +
                                std::to_string(j) + "]");
                }
                // Tested apart from the link, so a pair alike in both gives two problems.
                if (ads[j]._name == ads[i]._name) {
                    problem(file, at("ads", i, "name"),
                            "\"" + ads[i]._name + "\" is the name of ads[" + std::to_string(j) +
                                "] too");
                }
            }
        }
    }

    void checkBriefings() {
        constexpr std::string_view file = "objectives.json";
        // One entry for every level, as the level selection needs; the mission would take fewer.
        auto briefings = loadObjectives(path(file), label(file), ObjectivesRule::EveryLevel);
        if (!briefings) return loaderProblem(file, briefings.error());
        loaded(file);
    }

    void checkTips() {
        constexpr std::string_view file = "tips.json";
        auto tips = loadLoadingTips(path(file), label(file));
        if (!tips) return loaderProblem(file, tips.error());
        loaded(file);
    }

    content_check::ProblemLog m_log;
    // Set by checkWeapons on success and read by the rewards checks.
    std::optional<templates::WeaponList> m_weapons;
};

}  // namespace

// Each call builds its own Checker, so neither problems nor the weapon list carry over from an
// earlier call.
ContentCheckReport checkContent(const ContentCheckOptions& options) {
    return Checker(options).run();
}

}  // namespace lw
