longwatch-tape 1
seed 7
frame-time 0.02
run campaign
clock 0
touch 1 press "Zoom"
touch 2 release "Zoom"
frames 3
result "a \"quoted\" \x01 line"
end
