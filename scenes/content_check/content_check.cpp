#include "scenes/content_check/content_check.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "ads/ad_data.h"
#include "core/settings.h"
#include "core/sound_list.h"
#include "core/sound_names.h"
#include "menus/loading_tips.h"
#include "rewards/rewards_content.h"

namespace lw {
namespace {

// Who plays or stops each name, for the message when the list lacks it.
struct NamedSound {
    std::string_view name;
    std::string_view usedBy;
};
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
static_assert(kSoundUsers.size() == sound::kAll.size(), "every name the game plays has a user");

class Checker {
  public:
    explicit Checker(const ContentCheckOptions& options) : m_options(options) {}

    ContentCheckReport run() {
        checkSettings();
        checkSounds();
        checkRewards();
        checkPromotions();
        checkTips();
        return std::move(m_report);
    }

  private:
    std::string label(std::string_view relative) const {
        if (m_options.label) return m_options.label(relative);
        return (m_options.dir / relative).generic_string();
    }
    std::filesystem::path path(std::string_view relative) const { return m_options.dir / relative; }
    // A loader's own line already names the file.
    void loaderProblem(std::string_view relative, std::string line) {
        m_report.problems.push_back({label(relative), std::move(line)});
    }
    void problem(std::string_view relative, std::string_view field, std::string_view what) {
        std::string file = label(relative);
        std::string line = file + ": ";
        if (!field.empty()) line.append(field).append(": ");
        line.append(what);
        m_report.problems.push_back({std::move(file), std::move(line)});
    }
    void loaded(std::string_view relative) { m_report.filesRead.push_back(label(relative)); }

    static std::string at(std::string_view array, std::size_t i, std::string_view field = {}) {
        std::string s = std::string(array) + "[" + std::to_string(i) + "]";
        if (!field.empty()) s.append(".").append(field);
        return s;
    }

    void checkSettings() {
        constexpr std::string_view file = "settings.json";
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
            if (it != sounds.end() && !it->loop) {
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

    void checkRewards() {
        constexpr std::string_view file = "rewards.json";
        RewardsContentResult read = loadRewardsContent(path(file), label(file));
        if (!read.ok()) return loaderProblem(file, read.error);
        loaded(file);
        // A longer streak never pays less than a shorter one.
        const std::vector<std::int32_t>& tiles = read.content.daily.tileCoins;
        for (std::size_t i = 1; i < tiles.size(); ++i) {
            if (tiles[i] < tiles[i - 1]) {
                problem(file, at("daily.tiles", i, "coins"),
                        "day " + std::to_string(i + 1) + " pays " + std::to_string(tiles[i]) +
                            ", less than day " + std::to_string(i) + "'s " +
                            std::to_string(tiles[i - 1]));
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
            for (std::size_t j = 0; j < i; ++j) {
                if (ads[j]._link == ads[i]._link) {
                    problem(file, at("ads", i, "link"),
                            "\"" + ads[i]._link + "\" is promoted already by ads[" +
                                std::to_string(j) + "]");
                }
                if (ads[j]._name == ads[i]._name) {
                    problem(file, at("ads", i, "name"),
                            "\"" + ads[i]._name + "\" is the name of ads[" + std::to_string(j) +
                                "] too");
                }
            }
        }
    }

    void checkTips() {
        constexpr std::string_view file = "tips.json";
        auto tips = loadLoadingTips(path(file), label(file));
        if (!tips) return loaderProblem(file, tips.error());
        loaded(file);
    }

    const ContentCheckOptions& m_options;
    ContentCheckReport m_report;
};

}  // namespace

ContentCheckReport checkContent(const ContentCheckOptions& options) {
    return Checker(options).run();
}

}  // namespace lw
