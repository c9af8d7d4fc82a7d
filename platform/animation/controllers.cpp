/*
 * Defines the game's state machines, each built by a make function on the first call of its
 * accessor and then handed out as a shared const object. The builders pair states with clips and
 * connect them with transitions. Bools hold a state for as long as they are set, while triggers
 * are consumed by the transition they fire. An any-state transition does not re-enter its own
 * target unless toSelf is called, so a state that should repeat needs either that or an explicit
 * transition to itself.
 */
#include "platform/animation/controllers.h"

namespace lw::controllers {

namespace {

std::shared_ptr<AnimatorController> makeSoldier() {
    auto c = std::make_shared<AnimatorController>("soldier");
    const int idle = c->addState("Idle", clips::idle());
    const int walk = c->addState("Walk", clips::walk());
    const int running = c->addState("Running", clips::run());
    const int gliding = c->addState("Gliding", clips::glide());
    const int hostage = c->addState("HostageVillian", clips::holdHostage());
    const int brief = c->addState("Briefidle", clips::briefcaseIdle());
    const int aim = c->addState("Aim", clips::aim());
    // The other any-state transitions below require "Attack" to be false. That is what lets Aim
    // hold while the bool is set, even if a movement trigger is set every frame.
    c->addAnyStateTransition(aim).when("Attack", true).blend(0.15f);
    c->addAnyStateTransition(brief).when("Briefidle", true).when("Attack", false);
    // The wander state sets "Walk" every frame, also while the walker waits with the briefcase.
    c->addAnyStateTransition(walk).onTrigger("Walk").when("Attack", false).when("Briefidle", false);
    c->addAnyStateTransition(running)
        .onTrigger("Running")
        .when("Attack", false)
        .when("Briefidle", false);
    c->addAnyStateTransition(gliding).onTrigger("Gliding").when("Attack", false);
    c->addAnyStateTransition(hostage).onTrigger("HostageVillian").when("Attack", false);
    c->addTransition(aim, idle).when("Attack", false);
    // Needs no trigger: clearing the bool is enough to set the soldier walking again.
    c->addTransition(brief, walk).when("Briefidle", false);
    return c;
}

std::shared_ptr<AnimatorController> makeZombie() {
    auto c = std::make_shared<AnimatorController>("zombie");
    const int idle = c->addState("Idle", clips::zombieIdle());
    // Chase and Walk play the same clip but are left differently: Chase ends when "IsWalk" is
    // cleared, while Walk has no transition back to Idle.
    const int chase = c->addState("Chase", clips::zombieWalk());
    const int attack = c->addState("Attack", clips::zombieStrike());
    const int walk = c->addState("Walk", clips::zombieWalk());
    c->addAnyStateTransition(attack).onTrigger("Attack").blend(0.1f);
    c->addTransition(idle, chase).when("IsWalk", true);
    c->addTransition(walk, chase).when("IsWalk", true);
    c->addTransition(chase, idle).when("IsWalk", false);
    // Requiring "IsWalk" to be false keeps a wander trigger from pulling the zombie out of Chase.
    c->addAnyStateTransition(walk).onTrigger("Walk").when("IsWalk", false);
    // The any-state transition above cannot restart Attack from within itself. This one can, but
    // only after a full cycle, so a trigger set every frame gives whole strikes back to back
    // rather than a strike stuck at its start.
    c->addTransition(attack, attack).onTrigger("Attack").atExit(1.f).blend(0.05f);
    c->addTransition(attack, chase).when("IsWalk", true).atExit(1.f);
    // Has no parameter condition, so it also holds whenever the two transitions above do; it is
    // added after them.
    c->addTransition(attack, idle).atExit(1.f);
    return c;
}

std::shared_ptr<AnimatorController> makePrisoner() {
    auto c = std::make_shared<AnimatorController>("prisoner");
    const int idle = c->addState("Idle", clips::idle());
    const int chase = c->addState("Chase", clips::run());
    const int attack = c->addState("Attack", clips::punch());
    const int running = c->addState("Running", clips::run());
    const int walk = c->addState("Walk", clips::walk());
    c->addAnyStateTransition(attack).onTrigger("Attack").blend(0.1f);
    c->addTransition(idle, chase).when("IsWalk", true);
    c->addTransition(running, chase).when("IsWalk", true);
    c->addTransition(walk, chase).when("IsWalk", true);
    c->addTransition(chase, idle).when("IsWalk", false);
    // As with Walk below, "IsWalk" must be false, so these triggers do not interrupt Chase.
    c->addAnyStateTransition(running).onTrigger("Running").when("IsWalk", false);
    c->addAnyStateTransition(walk).onTrigger("Walk").when("IsWalk", false);
    c->addTransition(attack, attack).onTrigger("Attack").atExit(1.f).blend(0.05f);
    // The exit time counts in cycles, not seconds: 1 is the end of the 0.8 second punch.
    c->addTransition(attack, chase).when("IsWalk", true).atExit(1.f);
    c->addTransition(attack, idle).atExit(1.f);
    return c;
}

std::shared_ptr<AnimatorController> makeHostage() {
    auto c = std::make_shared<AnimatorController>("hostage");
    const int handsUp = c->addState("HandsUp", clips::handsUp());
    const int walkAway = c->addState("WalkAway", clips::walkAway());
    const int walk = c->addState("Walk", clips::walk());
    // Reachable from both other states, and no transition leads out of WalkAway: once released, a
    // hostage keeps walking away.
    c->addAnyStateTransition(walkAway).onTrigger("IsRelease").blend(0.3f);
    c->addTransition(handsUp, walk).onTrigger("Walk").blend(0.3f);
    return c;
}

std::shared_ptr<AnimatorController> makeCivilian() {
    auto c = std::make_shared<AnimatorController>("civilian");
    const int idle = c->addState("Idle", clips::idle());
    const int walk = c->addState("Walk", clips::walk());
    const int walkAway = c->addState("WalkAway", clips::walkAway());
    c->addAnyStateTransition(walkAway).onTrigger("IsRelease").blend(0.3f);
    // Walk has no way back to Idle; the only transition out of it is the release above.
    c->addTransition(idle, walk).onTrigger("Walk");
    return c;
}

std::shared_ptr<AnimatorController> makeWeapon() {
    auto c = std::make_shared<AnimatorController>("weapon");
    const int idle = c->addState("Idle", clips::weaponIdle());
    const int bolt = c->addState("Bolt", clips::weaponBolt());
    const int reload = c->addState("Reload", clips::weaponReload());
    // Works from any state, so a reload also cuts into a bolt cycle that is still running.
    c->addAnyStateTransition(reload).onTrigger("Reload").blend(0.05f);
    // No cross-fade, because the bolt clip has its full kick at phase 0; blending in from Idle
    // would swallow most of it.
    c->addTransition(idle, bolt).onTrigger("Bolt").blend(0.f);
    c->addTransition(bolt, bolt).onTrigger("Bolt").atExit(1.f).blend(0.f);
    c->addTransition(bolt, idle).atExit(1.f).blend(0.05f);
    // A "Bolt" trigger set during the reload waits here until the reload clip has played through,
    // then starts the bolt cycle without passing through Idle.
    c->addTransition(reload, bolt).onTrigger("Bolt").atExit(1.f).blend(0.05f);
    c->addTransition(reload, idle).atExit(1.f).blend(0.05f);
    return c;
}

std::shared_ptr<AnimatorController> makeWeaponCamera() {
    auto c = std::make_shared<AnimatorController>("weaponCamera");
    const int idle = c->addState("Idle", clips::panelIdle());
    const int kick = c->addState("Bolt", clips::cameraKick());
    // With toSelf, a new trigger restarts the kick at once instead of waiting for the current one
    // to end.
    c->addAnyStateTransition(kick).onTrigger("Bolt").toSelf().blend(0.f);
    c->addTransition(kick, idle).atExit(1.f).blend(0.05f);
    return c;
}

std::shared_ptr<AnimatorController> makeResultPanel() {
    auto c = std::make_shared<AnimatorController>("resultPanel");
    const int idle = c->addState("Idle", clips::panelIdle());
    const int punch = c->addState("Punch", clips::panelPunch());
    c->addAnyStateTransition(punch).onTrigger("Punch").toSelf().blend(0.f);
    // Can cut without a fade: the pulse ends at scale 1, which is the scale Idle holds.
    c->addTransition(punch, idle).atExit(1.f).blend(0.f);
    return c;
}
}  // namespace

// Built once and shared: the definitions never change after construction.
std::shared_ptr<const AnimatorController> soldier() {
    // A function-local static is initialised once even if several threads make the first call.
    // Callers get a pointer to const, so hooks for one user go on a copy of the controller.
    static const auto c = makeSoldier();
    return c;
}
std::shared_ptr<const AnimatorController> zombie() {
    static const auto c = makeZombie();
    return c;
}
std::shared_ptr<const AnimatorController> prisoner() {
    static const auto c = makePrisoner();
    return c;
}
std::shared_ptr<const AnimatorController> hostage() {
    static const auto c = makeHostage();
    return c;
}
std::shared_ptr<const AnimatorController> civilian() {
    static const auto c = makeCivilian();
    return c;
}
std::shared_ptr<const AnimatorController> weapon() {
    static const auto c = makeWeapon();
    return c;
}
std::shared_ptr<const AnimatorController> weaponCamera() {
    static const auto c = makeWeaponCamera();
    return c;
}
std::shared_ptr<const AnimatorController> resultPanel() {
    static const auto c = makeResultPanel();
    return c;
}

}  // namespace lw::controllers
