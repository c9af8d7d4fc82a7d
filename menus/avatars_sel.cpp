/*
 * Keeps the player's avatar and name in the saved preferences and shows them in the widgets it is
 * given. Starting loads both, and a newly saved name is loaded back the same way, so the shown
 * text follows the store. Picking an avatar saves it and recolours the borders, but the profile
 * picture changes only on a load. Widgets that are null are skipped.
 */
#include "menus/avatars_sel.h"

#include "core/pref_keys.h"
#include "platform/engine/game_object.h"
#include "platform/storage/pref_store.h"

namespace lw {

void AvatarsSel::start() {
    LoadStats();
    // Any value above 0 marks the first start as done, so the name box opens by itself only once.
    if (pref::firstTime().get() <= 0) {
        pref::firstTime().set(2);
        prefs().flush();
        if (GameObject* box = ChangenameBox.get()) box->setActive(true);
    }
}

void AvatarsSel::LoadStats() {
    selectedAvatar = pref::SelectedAvatar().get();
    // This also writes the id back and flushes, so loading is not read-only.
    SelectAvatar(selectedAvatar);
    if (Image* p = profileImage1.get()) {
        // An index outside the list leaves the current sprite in place.
        if (selectedAvatar >= 0 && selectedAvatar < static_cast<std::int32_t>(Avatars.size()))
            p->sprite = Avatars[static_cast<std::size_t>(selectedAvatar)];
    }
    playerName = pref::PlayerName().get();
    if (Text* t = nameText1.get()) t->text = playerName;
}

void AvatarsSel::SelectAvatar(std::int32_t id) {
    selectedAvatar = id;
    for (std::size_t i = 0; i < avatarBorders.size(); ++i) {
        if (Image* b = avatarBorders[i].get())
            b->color = static_cast<std::int32_t>(i) == id ? Color::green() : Color::white();
    }
    pref::SelectedAvatar().set(id);
    prefs().flush();
}

void AvatarsSel::SaveName() {
    InputField* input = NameInput.get();
    std::string name = input ? input->text() : std::string();
    if (name.empty()) {
        name = "Guest";
        // The field's text is set without telling its listeners of a change.
        if (input) input->setTextWithoutNotify(name);
    }
    pref::PlayerName().set(name);
    prefs().flush();
    LoadStats();
}

void AvatarsSel::ChangeName() {
    if (InputField* input = NameInput.get()) input->setTextWithoutNotify(playerName);
    if (GameObject* box = ChangenameBox.get()) box->setActive(true);
}

}  // namespace lw
