# Fails with one line per offending include. Run as: cmake -DROOT=<source dir> -P check_includes.cmake
cmake_minimum_required(VERSION 3.25)
set(game_folders core mission actors player menus rewards ads)
# What each folder may not include, besides the system libraries no game folder sees.
set(forbidden_core mission actors player menus rewards ads scenes app)
set(forbidden_mission actors player menus rewards ads scenes app)
set(forbidden_actors player menus rewards ads scenes app)
set(forbidden_player menus rewards ads scenes app)
set(forbidden_menus scenes app)
set(forbidden_rewards scenes app)
set(forbidden_ads scenes app)
# The ad manager and the cross-promotion (lw_ads) sit on core and platform only, below the mission
# HUD and the menus that show ads; the rewarded ads (lw_ads_rewards) pay into the mission and the
# wheel and stay above them.
set(low_ads_headers ads/ads_manager.h ads/ad_data.h ads/kv_custom_ad_manager.h)
set(low_ads_users mission actors player)
set(system_pattern "^(SDL|GL/|GLES|EGL/|bullet/|btBullet|Bullet|Recast|Detour|DetourNav|sqlite3)")

set(problems "")
foreach(folder IN LISTS game_folders)
  file(GLOB_RECURSE sources ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    file(RELATIVE_PATH shown ${ROOT} ${source})
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" target "${line}")
      string(REGEX MATCH "^[^/]+" top "${target}")
      if(top STREQUAL "ads" AND folder IN_LIST low_ads_users AND target IN_LIST low_ads_headers)
        # allowed: see low_ads_headers
      elseif(top IN_LIST forbidden_${folder})
        string(APPEND problems "${shown}: includes ${target} (${folder}/ is below ${top}/)\n")
      endif()
      if(target MATCHES "${system_pattern}")
        string(APPEND problems "${shown}: includes ${target} (game folders see only platform/)\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "Include rules broken:\n${problems}")
endif()
