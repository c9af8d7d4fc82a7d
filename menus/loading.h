#pragma once
// The loading overlay of a scene: asked to load a scene by build index, it shows its panel with
// one tip and loads the scene asynchronously while the bar (and the percentage, when there is a
// text for it) follows the engine's progress. The new scene replaces the overlay with the rest of
// the old one.

#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/ui/graphic.h"

namespace lw {

class Loading : public Component {
  public:
    Ref<GameObject> loadingPanel;
    Ref<Image> sliderBar;   // filled 0 to 1
    Ref<Text> loadingText;  // optional: the progress in percent
    float waitTime = 0.2f;  // seconds from the start of the load to the first progress update
    std::vector<std::string> _tips;
    Ref<Text> _tipsText;  // optional: shows one tip

    // Returns at once; the load goes on in a routine of this overlay.
    void LoadScene(int sceneNum);

    // The bar's fill for the engine's progress: the preparation ends at 0.9, which is a full bar.
    static float barFill(float engineProgress);
    // "57%": the whole percent of a bar's fill.
    static std::string percentText(float fill);

  private:
    Routine loadingRoutine(int sceneNum);
};

}  // namespace lw
