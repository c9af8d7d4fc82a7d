#include "app/common/input_file.h"

#include <cmath>
#include <sstream>
#include <vector>

#include "app/common/arg_reader.h"
#include "core/json_check.h"
#include "platform/engine/log.h"
#include "platform/engine/printable.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

namespace lw {

namespace {

constexpr std::size_t kMaxScriptBytes = std::size_t{1} << 20;

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line.substr(0, line.find('#')));
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

bool seconds(const std::string& text, float& out) {
    return parseNumber(text, out) && std::isfinite(out) && out >= 0.f && out <= 86400.f;
}

bool amount(const std::string& text, float& out) {
    return parseNumber(text, out) && std::isfinite(out) && std::fabs(out) <= 1e6f;
}

// Clicks the first active, interactable button named `name`.
void clickButton(const std::string& name) {
    World& world = World::current();
    for (GameObject* root : world.roots()) {
        for (Button* button : root->getComponentsInChildren<Button>()) {
            if (button->gameObject().name() == name && button->click()) return;
        }
    }
    log::warn("input script: no active button named ", name, " to click");
}

// A finger's tap on the middle of the interface button `name`, hit-tested like any tap: a
// button out of sight or under something else is not pressed (a log line says so).
void touchButton(const std::string& name) {
    World::current().system<UiSystem>().tapButton(name);
}

}  // namespace

Result<InputScript> parseInputScript(std::string_view text, const std::string& label,
                                     const AimAt& aim) {
    InputScript script;
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        // The file's own words are quoted escaped: a stray byte cannot break the error's line.
        const std::string at = printable(label) + ":" + std::to_string(number) + ": ";
        float t = 0.f;
        if (!seconds(w[0], t))
            return Failure{at + "expected a time in seconds, got '" + printable(w[0]) + "'"};
        if (w.size() < 2) return Failure{at + "expected a step after the time"};
        const std::string& step = w[1];
        auto args = [&](std::size_t n) { return w.size() == n + 2; };
        if (step == "tap" || step == "press" || step == "release") {
            if (!args(1)) return Failure{at + step + ": expected one button name"};
            if (step == "tap") script.tapButton(t, w[2]);
            if (step == "press") script.pressButton(t, w[2]);
            if (step == "release") script.releaseButton(t, w[2]);
        } else if (step == "look") {
            float dx = 0.f, dy = 0.f;
            if (!args(2) || !amount(w[2], dx) || !amount(w[3], dy)) {
                return Failure{at + "look: expected two amounts, x and y"};
            }
            script.feedAxis(t, std::string(Input::kMouseX), dx);
            script.feedAxis(t, std::string(Input::kMouseY), dy);
        } else if (step == "turn") {
            float until = 0.f, dx = 0.f, dy = 0.f;
            if (!args(3) || !seconds(w[2], until) || until <= t || !amount(w[3], dx) ||
                !amount(w[4], dy)) {
                return Failure{at + "turn: expected an end time after the start and two amounts"};
            }
            script.holdAxis(t, until, std::string(Input::kMouseX), dx);
            script.holdAxis(t, until, std::string(Input::kMouseY), dy);
        } else if (step == "aim") {
            std::optional<Vec3> point;
            if (args(1) && w[2] == "enemy") {
                point.reset();
            } else {
                Vec3 p(0.f);
                if (!args(3) || !amount(w[2], p.x) || !amount(w[3], p.y) || !amount(w[4], p.z)) {
                    return Failure{at + "aim: expected a point x y z in metres, or 'enemy'"};
                }
                point = p;
            }
            if (!aim) return Failure{at + "aim: this program cannot aim"};
            script.at(t, [aim, point](Input& input) { aim(input, point); });
        } else if (step == "click") {
            if (!args(1)) return Failure{at + "click: expected one button object name"};
            const std::string name = w[2];
            script.at(t, [name](Input&) { clickButton(name); });
        } else if (step == "touch") {
            if (!args(1)) return Failure{at + "touch: expected one button object name"};
            const std::string name = w[2];
            script.at(t, [name](Input&) { touchButton(name); });
        } else {
            return Failure{at + "unknown step '" + printable(step) +
                           "' (tap, press, release, look, turn, click, touch, aim)"};
        }
    }
    return script;
}

Result<InputScript> loadInputScript(const std::filesystem::path& file, const std::string& label,
                                    const AimAt& aim) {
    Result<std::string> bytes = content::readContentFile(file, kMaxScriptBytes);
    if (!bytes) return Failure{printable(label) + ": " + bytes.error()};
    return parseInputScript(*bytes, label, aim);
}

}  // namespace lw
