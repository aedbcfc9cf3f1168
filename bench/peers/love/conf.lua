-- The LÖVE side of the peer comparison: a fixed window, no vsync, no modules it does not use.
function love.conf(t)
    t.window.title = "love_peer"
    t.window.width = 1024
    t.window.height = 768
    t.window.vsync = 0
    t.window.resizable = false
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
    t.modules.physics = false
    t.modules.touch = false
    t.modules.video = false
end
