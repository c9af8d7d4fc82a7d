/*
 * Builds the opening scene and enters all four menu scenes in the world's scene table. buildSplash
 * lays the title over a backdrop and gives the Splash component its loading overlay;
 * registerMenuScenes stores one builder per scene number, and the four share the same content.
 */
#include "menus/main_manager.h"
#include "menus/scene_numbers.h"
#include "platform/engine/game_object.h"
#include "platform/ui/outline.h"
#include "scenes/menus/backdrop.h"
#include "scenes/menus/menu_kit.h"
#include "scenes/menus/menu_scenes.h"

namespace lw::scenes {

void buildSplash(World& world, const MenuContent& content) {
    addSceneServices(world, content, false);
    buildBackdrop(world, Backdrop::Splash);
    Transform& canvas = menuCanvas(world, "SplashCanvas");
    // A dark band behind the title so that it reads against the sunset.
    Image& band = image(canvas, "TitleBand", {0.f, 40.f}, {0.f, 250.f}, rgb(0x05070c, 0.55f));
    // Anchored to both side edges with a width of 0, the band spans the whole canvas. It covers
    // -85 to 165 in height, enough for the logo and the tagline.
    band.rectTransform()->setAnchors({0.f, 0.5f}, {1.f, 0.5f});
    picture(canvas, "Logo", kCentre, {0.f, 60.f}, {900.f, 176.f}, art::kLogo);
    Text& line = label(canvas, "Tagline", {0.f, -60.f}, {900.f, 50.f}, "ONE SHOT. ONE MISSION.", 34,
                       rgb(0xf5c542), true);
    line.gameObject().addComponent<Outline>().effectColor = rgb(0x000000, 0.7f);
    Loading& loading = loadingOverlay(world, content);
    Splash& splash = world.createObject("Splash").addComponent<Splash>();
    splash._loading = &loading;
}

void registerMenuScenes(World& world, std::shared_ptr<const MenuContent> content) {
    auto add = [&](int index, const char* name, void (*build)(World&, const MenuContent&)) {
        // The builder holds its own share of the content, which therefore outlives this call.
        // `content` must not be null, as it is dereferenced when the scene is built.
        world.scenes().add(
            index, {name, nullptr, [content, build](World& w, const std::shared_ptr<void>&) {
                        build(w, *content);
                    }});
    };
    add(scene::kSplash, kSplashName, buildSplash);
    add(scene::kMainMenu, kMainMenuName, buildMainMenu);
    add(scene::kWeaponShop, kWeaponShopName, buildWeaponShop);
    add(scene::kLevelSelection, kLevelSelectionName, buildLevelSelection);
}

}  // namespace lw::scenes
