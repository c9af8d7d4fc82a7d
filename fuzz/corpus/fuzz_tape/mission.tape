longwatch-tape 1
seed 1
frame-time 0.016666668
run mission 0 3 2
clock 638000000000000000
saved-start int "coins" 250
saved-start string "lastRewardTime" "2024/03/10 12:00:00"
saved-start float "SensitivityMultiplier" 1.5
touch 57 tap "Fire"
touch 58 look 1.25 -0.5
touch 90 screen-tap 640 144
touch 91 screen-drag 1200 300 1200 420 4
frames 1800
result "result: won"
event "CarrierModeStartLevelNo3"
saved-end int "uLevels0" 4
end
