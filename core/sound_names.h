#pragma once
// Every name the game's code passes to AudioManager::PlaySound or StopSound. Names are matched
// exactly, with one exception: the rotor goes by two names, "Helicopter" (what the gunship level
// plays and its win stops) and "HeliCopter" (what the failure and the main menu stop), and
// stopping either stops both, so the loop never outlives a lost gunship mission.

#include <array>
#include <string_view>

namespace lw::sound {

inline constexpr std::string_view MainMenu = "MainMenu";      // menu music, loops
inline constexpr std::string_view Game = "Game";              // mission music, loops
inline constexpr std::string_view Helicopter = "Helicopter";  // rotor, loops
inline constexpr std::string_view HeliCopter =
    "HeliCopter";  // the rotor, as failure and menu stop it
inline constexpr std::string_view WinSound = "WinSound";
inline constexpr std::string_view StarVoice = "StarVoice";
inline constexpr std::string_view StarVoice2 = "StarVoice2";
inline constexpr std::string_view NextBtn = "NextBtn";
inline constexpr std::string_view TypeSound = "TypeSound";  // typewriter, loops
inline constexpr std::string_view Btn1Sound = "Btn1Sound";
inline constexpr std::string_view Btn2Sound = "Btn2Sound";
inline constexpr std::string_view Btn3Sound = "Btn3Sound";
inline constexpr std::string_view Tik = "Tik";
inline constexpr std::string_view BulletBreak = "BulletBreak";
inline constexpr std::string_view EnemyFire = "EnemyFire";  // each shot of an enemy's gunfire

inline constexpr std::array kAll = {MainMenu,  Game,       Helicopter, HeliCopter,  WinSound,
                                    StarVoice, StarVoice2, NextBtn,    TypeSound,   Btn1Sound,
                                    Btn2Sound, Btn3Sound,  Tik,        BulletBreak, EnemyFire};

// The rotor's names; StopSound of one stops the entries of all of them.
inline constexpr std::array kRotorNames = {Helicopter, HeliCopter};

// The sounds that are stopped by name and so must loop until they are.
inline constexpr std::array kLooping = {MainMenu, Game, Helicopter, HeliCopter, TypeSound};

}  // namespace lw::sound
