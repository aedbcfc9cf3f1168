-- The pictures and motion of ww_peer.cpp, written against LÖVE 11's documented API. Sprites are
-- drawn one love.graphics.draw at a time (LÖVE batches runs of one picture itself); the particles
-- are LÖVE's own ParticleSystem with the emitter of raw_peer.cpp. Submit CPU runs from the frame's
-- start (the update included) to the last draw call. Prints one JSON line of medians.
--   love bench/peers/love sprites|particles [--frames N] [--warmup N]
local ffi = require("ffi")
ffi.cdef [[
typedef struct { long tv_sec; long tv_nsec; } ww_timespec;
int clock_gettime(int clk, ww_timespec *ts);
]]
local ts = ffi.new("ww_timespec")
local function threadCpuUs()
    ffi.C.clock_gettime(3, ts) -- CLOCK_THREAD_CPUTIME_ID
    return tonumber(ts.tv_sec) * 1e6 + tonumber(ts.tv_nsec) / 1e3
end
local function processCpuUs()
    ffi.C.clock_gettime(2, ts) -- CLOCK_PROCESS_CPUTIME_ID
    return tonumber(ts.tv_sec) * 1e6 + tonumber(ts.tv_nsec) / 1e3
end

local W, H = 1024, 768
local SPRITES, PICTURES = 2000, 8

local function median(t)
    table.sort(t)
    return t[math.floor(#t / 2) + 1] or 0
end

local function spritePicture(k)
    local d = love.image.newImageData(64, 64)
    d:mapPixel(function(x, y)
        local dx, dy = x - 31.5, y - 31.5
        local a = (dx * dx + dy * dy < 900) and 1 or 0
        return (40 + 25 * k) / 255, (x * 4) / 255, (y * 4) / 255, a
    end)
    local img = love.graphics.newImage(d)
    img:setFilter("linear", "linear")
    return img
end

local function dotPicture()
    local d = love.image.newImageData(16, 16)
    d:mapPixel(function(x, y)
        local dx, dy = x - 7.5, y - 7.5
        local f = math.max(0, 1 - math.sqrt(dx * dx + dy * dy) / 8)
        return 1, 1, 1, math.floor(f * f * 255 + 0.5) / 255
    end)
    local img = love.graphics.newImage(d)
    img:setFilter("linear", "linear")
    return img
end

function love.run()
    local launched = love.timer.getTime()
    local workload, frames, warmup = "sprites", 600, 60
    local args = arg or {}
    local i = 1
    while i <= #args do
        local a = args[i]
        if a == "sprites" or a == "particles" then workload = a
        elseif a == "--frames" then frames = tonumber(args[i + 1]); i = i + 1
        elseif a == "--warmup" then warmup = tonumber(args[i + 1]); i = i + 1 end
        i = i + 1
    end

    local pictures, scales, alphas = {}, {}, {}
    for k = 0, PICTURES - 1 do pictures[k] = spritePicture(k) end
    for s = 0, SPRITES - 1 do
        scales[s] = 0.5 + (s % 7) * 0.1
        alphas[s] = (128 + s % 128) / 255
    end
    local dot = dotPicture()
    local ps = love.graphics.newParticleSystem(dot, 10000)
    ps:setEmissionRate(5000)
    ps:setEmitterLifetime(-1)
    ps:setParticleLifetime(1.5, 2.5)
    ps:setDirection(0)
    ps:setSpread(2 * math.pi)
    ps:setSpeed(50, 250)
    ps:setLinearAcceleration(0, 60, 0, 60)
    ps:setSizes(1, 6 / 16)
    ps:setColors(1, 0.7, 0.25, 0.8, 1, 0.3, 0.1, 0)
    ps:setSpin(0, 0)
    ps:setPosition(W / 2, H / 2)
    ps:start()
    local update, submit, frameCpu, allCpu, frame = {}, {}, {}, {}, {}
    local g = love.graphics
    local last = love.timer.getTime()
    local fmod, cos, sin, floor = math.fmod, math.cos, math.sin, math.floor
    local xs, ys, rs = {}, {}, {}

    return function()
        for f = 0, warmup + frames - 1 do
            love.event.pump()
            for name in love.event.poll() do
                if name == "quit" then return 0 end
            end
            local c0, p0 = threadCpuUs(), processCpuUs()
            if workload == "sprites" then
                for s = 0, SPRITES - 1 do
                    xs[s] = fmod(s * 37 + f * (1 + s % 5), W)
                    ys[s] = fmod(s * 53 + f * (1 + s % 3), H)
                    rs[s] = math.rad(fmod(s + 2 * f, 360))
                end
            else
                ps:update(1 / 60)
            end
            local c1 = threadCpuUs()
            g.origin()
            g.clear(26 / 255, 26 / 255, 38 / 255)
            if workload == "sprites" then
                g.setBlendMode("alpha")
                for s = 0, SPRITES - 1 do
                    g.setColor(1, 1, 1, alphas[s])
                    g.draw(pictures[floor(s * PICTURES / SPRITES)], xs[s], ys[s], rs[s], scales[s], scales[s], 32, 32)
                end
            else
                g.setBlendMode("add")
                g.setColor(1, 1, 1, 1)
                g.draw(ps)
            end
            g.flushBatch()
            local c2 = threadCpuUs()
            g.present()
            local c3, p3 = threadCpuUs(), processCpuUs()
            local now = love.timer.getTime()
            if f == 0 then
                io.write(string.format('{"first_frame_ms":%.2f}\n', (now - launched) * 1000))
                io.flush()
                -- The emitter runs full before the measured frames, as in the other peers.
                if workload == "particles" then
                    for _ = 1, 180 do ps:update(1 / 60) end
                end
            end
            if f >= warmup then
                update[#update + 1] = c1 - c0
                submit[#submit + 1] = c2 - c0
                frameCpu[#frameCpu + 1] = c3 - c0
                allCpu[#allCpu + 1] = p3 - p0
                frame[#frame + 1] = (now - last) * 1000
            end
            last = now
        end
        io.write(string.format('{"engine":"love","workload":"%s","update_us":%.1f,"submit_us":%.1f,' ..
            '"frame_cpu_us":%.1f,"all_cpu_us":%.1f,"frame_ms":%.3f,"count":%d}\n',
            workload, median(update), median(submit), median(frameCpu), median(allCpu), median(frame),
            workload == "particles" and ps:getCount() or SPRITES))
        io.flush()
        return 0
    end
end
