#pragma once
// The look and sound of the bullet shown in bullet time.
//
// The renderer draws flat-shaded shapes, so a texture here is a skin: the colour and gloss it
// gives the surface it is put on. Materials the bullets share are SharedMaterial objects: setting
// a main texture on one changes every renderer that wears it, at once.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/visual/mesh_renderer.h"

namespace lw {

struct BulletSkin {
    std::string name;
    Vec4 colour{1.f};
    float roughness = 0.5f;
};

class SharedMaterial {
  public:
    Material material;

    void wear(MeshRenderer& renderer);
    void setMainTexture(const BulletSkin& skin);
    const std::string& mainTexture() const { return m_mainTexture; }

  private:
    void applyToWearers();

    std::string m_mainTexture;
    std::vector<Ref<MeshRenderer>> m_wearers;
};

// Plays the bullet's break sound; an animation event of the bullet-time bullet calls it.
class BulletScript : public Component {
  public:
    void bulletsound();
};

// Each time it is enabled, one skin picked at random goes on both shared materials.
class BulletTexture : public Component {
  public:
    std::vector<BulletSkin> _bulletmaterial;
    std::shared_ptr<SharedMaterial> MainMat;
    std::shared_ptr<SharedMaterial> TailMat;

  protected:
    void onEnable() override;
};

}  // namespace lw
