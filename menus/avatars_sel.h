#pragma once
// The profile box: the player's avatar picture and name. A first run opens the name box once.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"

namespace lw {

class AvatarsSel : public Component {
  public:
    Ref<GameObject> ChangenameBox;
    std::vector<std::string> Avatars;  // sprite ids, index = avatar number
    std::vector<Ref<Image>> avatarBorders;
    static inline std::int32_t selectedAvatar = 0;
    Ref<InputField> NameInput;
    std::string playerName;
    Ref<Image> profileImage1;
    Ref<Text> nameText1;

    void SelectAvatar(std::int32_t id);
    void SaveName();
    void ChangeName();
    void LoadStats();

  protected:
    void start() override;
};

}  // namespace lw
