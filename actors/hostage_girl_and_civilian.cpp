#include "actors/hostage_girl_and_civilian.h"

namespace lw {

Event<> HostageGirlAndCivilian::OnDeath;

}  // namespace lw
