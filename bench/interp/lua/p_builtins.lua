-- (p) an object's motion fields kept consistent by setters: a mover steps by
-- hspeed and vspeed, bounces off the room's edges, animates image_index and
-- now and then turns (direction) and changes speed. QSL twin: p_builtins.qsl
local R = tonumber(arg and arg[1]) or 3000000
local floor, sqrt, sin, cos, atan = math.floor, math.sqrt, math.sin, math.cos, math.atan
local DEG = 3.14159265358979323846 / 180.0

local function snap(v)
  local r = floor(v + 0.5)
  if math.abs(v - r) < 0.0001 then return r + 0.0 end
  return v
end
local function wrap(v) return v - floor(v / 360.0) * 360.0 end

local Mover = {}
Mover.__index = Mover
function Mover.new(x, y)
  return setmetatable({x = x, y = y, hspeed = 0.0, vspeed = 0.0, direction = 0.0, speed = 0.0, image_index = 0.0}, Mover)
end
function Mover:update_components()
  self.hspeed = snap(cos(self.direction * DEG) * self.speed)
  self.vspeed = snap(-sin(self.direction * DEG) * self.speed)
end
function Mover:update_polar()
  local hs, vs = self.hspeed, self.vspeed
  local d
  if hs == 0 then
    d = vs > 0 and 270 or (vs < 0 and 90 or 0)
  else
    local t = atan(vs, hs) * 180.0 / 3.14159265358979323846
    d = t > 0 and 360 - t or -t
  end
  self.direction = wrap(snap(d))
  self.speed = snap(sqrt(hs * hs + vs * vs))
end
function Mover:set_hspeed(v) if v ~= self.hspeed then self.hspeed = v; self:update_polar() end end
function Mover:set_vspeed(v) if v ~= self.vspeed then self.vspeed = v; self:update_polar() end end
function Mover:set_direction(v) if v ~= self.direction then self.direction = wrap(v); self:update_components() end end
function Mover:set_speed(v) if v ~= self.speed then self.speed = v; self:update_components() end end

local m = Mover.new(320, 240)
m:set_hspeed(3)
m:set_vspeed(-2)
local chk = 0
for k = 0, R - 1 do
  m.x = m.x + m.hspeed
  m.y = m.y + m.vspeed
  if m.x < 0 or m.x > 640 then m:set_hspeed(-m.hspeed) end
  if m.y < 0 or m.y > 480 then m:set_vspeed(-m.vspeed) end
  m.image_index = m.image_index + 0.25
  if m.image_index >= 8 then m.image_index = m.image_index - 8 end
  if k % 100 == 0 then
    m:set_direction(m.direction + 10)
    m:set_speed(2 + (k % 700) / 100)
  end
  chk = (chk + floor(m.x + 100) + floor(m.y + 100) * 3 + floor(m.direction) + floor(m.speed) + floor(m.image_index)) % 1000003
end
print(string.format("builtins2 %d", chk))
