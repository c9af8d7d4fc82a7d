/*
 * Skins reach the bullet's renderers in two steps: BulletTexture picks one when it is enabled, and
 * SharedMaterial stores it and passes it on to the renderers registered through wear.
 */
#include "player/bullet_cosmetics.h"

#include "core/audio_manager.h"
#include "platform/engine/instance.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"

namespace lw {

void SharedMaterial::wear(MeshRenderer& renderer) {
    m_wearers.emplace_back(renderer);
    renderer.material = material;
}

void SharedMaterial::setMainTexture(const BulletSkin& skin) {
    m_mainTexture = skin.name;
    material.color = skin.colour;
    material.roughness = skin.roughness;
    applyToWearers();
}

void SharedMaterial::applyToWearers() {
    // A renderer destroyed since the last change leaves an empty reference, which has to go before
    // the loop below dereferences the list.
    std::erase_if(m_wearers, [](const Ref<MeshRenderer>& r) { return !r; });
    for (const Ref<MeshRenderer>& r : m_wearers) r->material = material;
}

void BulletScript::bulletsound() {
    useInstance(AudioManager::instance, "play the bullet's break sound",
                [](AudioManager& audio) { audio.PlaySound("BulletBreak"); });
}

void BulletTexture::onEnable() {
    if (_bulletmaterial.empty()) {
        // Nothing to pick from: the component has no business being on.
        log::warn("bullet texture \"", name(), "\": no textures to pick from; switched off");
        setEnabled(false);
        return;
    }
    // The index is valid only while range leaves out its upper bound: four skins give range(0, 4)
    // for indices 0 to 3.
    const int last = static_cast<int>(_bulletmaterial.size());
    const BulletSkin& skin = _bulletmaterial[static_cast<std::size_t>(random().range(0, last))];
    if (MainMat) MainMat->setMainTexture(skin);
    if (TailMat) TailMat->setMainTexture(skin);
}

}  // namespace lw
