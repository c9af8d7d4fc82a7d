#pragma once
// The modal panel that presents a reward being paid: the card of the reward's kind, a number
// counting up to the amount, the new total, then the OK button. Every activation of its object
// starts one presentation; the amount is paid only when the presentation reaches its write, so
// closing the panel before the OK button shows pays nothing.

#include <cstdint>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/ui/graphic.h"

namespace lw {

class RewardBox : public Component {
  public:
    enum class RewardType { xp = 0, coins = 1, card = 2 };

    // Set no later than in the frame that activates the panel: they are read at its end.
    RewardType mRewardType = RewardType::coins;
    std::int32_t Cashtogive = 0;

    Ref<Text> cardsFoundText;  // the counting number
    Ref<GameObject> CharacterCard;
    Ref<GameObject> CoinsCard;
    Ref<GameObject> XpCard;
    Ref<Text> TotalCashText;        // the balance before and after
    Ref<Text> TotalCashText2;       // optional: "+" and the amount, with the highlight
    Ref<GameObject> highlightCash;  // optional
    Ref<GameObject> OkBtn;

    void OK();

    // The count-up step from `shown` towards `amount`: large while far off, 1 at the end.
    static std::int32_t countStep(std::int32_t shown, std::int32_t amount);

  protected:
    void onEnable() override;

  private:
    Routine UnlockChest();
    void GiveCash();
    void GiveXP();
    Routine fillCoins();
    Routine fillXp();
    Routine countUp();
    void showCounter(bool shown);
    void setText(const Ref<Text>& text, const std::string& value);
    void setActive(const Ref<GameObject>& object, bool active);
};

}  // namespace lw
