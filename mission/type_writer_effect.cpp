/*
 * Picks the briefing for the selected level and types it into the HUD, with a looping wait between
 * characters. Start settles the text first, then launches ShowText, which publishes ever longer
 * prefixes of it and finally sets the flag and reveals the button.
 */
#include "mission/type_writer_effect.h"

#include <memory>

#include "core/app_controller.h"
#include "core/audio_manager.h"
#include "mission/gunship_level_manager.h"
#include "mission/level_manager.h"
#include "mission/ui_manager.h"
#include "platform/engine/instance.h"
#include "platform/engine/log.h"

namespace lw {

namespace {

// With no asset or no entry for the level, `text` is left untouched, so the scene's own wording
// gets typed.
void takeBriefing(const std::shared_ptr<const LevelObjectives>& asset, std::string& text) {
    const ObjectiveInfo* entry = asset ? asset->find(AppController::SelectedLevelId) : nullptr;
    if (!entry) {
        log::error("TypeWriterEffect: no briefing for level index ", AppController::SelectedLevelId,
                   "; keeping the panel's own text");
        return;
    }
    text = entry->ObjectiveText;
}

// The length of the first character at `at` of UTF-8 text, so that typing never shows half a
// character.
std::size_t characterLength(const std::string& text, std::size_t at) {
    // Bytes of the form 10xxxxxx continue a character: "é" is C3 A9, so the result is 2. The size
    // test stops a character cut off at the end of the text.
    std::size_t n = 1;
    while (at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80) ++n;
    return n;
}

}  // namespace

void TypeWriterEffect::start() {
    if (AppController::SelectedMode == kStandardMode) {
        useInstance(LevelManager::Instance, "take the briefing", [this](LevelManager& level) {
            takeBriefing(level._levelObjective, _fullText);
        });
    } else if (AppController::SelectedMode == kGunshipMode) {
        useInstance(GunshipLevelManager::Instance, "take the briefing",
                    [this](GunshipLevelManager& level) {
                        takeBriefing(level._levelObjective, _fullText);
                    });
    }
    startRoutine(ShowText());
}

Routine TypeWriterEffect::ShowText() {
    co_await WaitForSecondsRealtime(2.f);
    useInstance(AudioManager::instance, "play the typing sound",
                [](AudioManager& audio) { audio.PlaySound("TypeSound"); });
    std::size_t typed = 0;
    // Each pass shows the prefix before testing for the end, so the panel is first blanked and the
    // full text is shown before the loop ends. "Hi" takes three passes: "", "H" and "Hi".
    while (true) {
        currentText = _fullText.substr(0, typed);
        useInstance(UIManager::Instance, "show the briefing so far",
                    [this](UIManager& hud) { hud.ObjectiveText->text = currentText; });
        co_await WaitForSecondsRealtime(_delay);
        if (typed >= _fullText.size()) break;
        typed += characterLength(_fullText, typed);
    }
    useInstance(AudioManager::instance, "stop the typing sound",
                [](AudioManager& audio) { audio.StopSound("TypeSound"); });
    stoptime = true;
    if (_startbtn) _startbtn->setActive(true);
}

}  // namespace lw
