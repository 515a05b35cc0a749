-- (k) an object's fields read and written in a loop. QSL twin: k_fields.qsl
local N = tonumber(arg and arg[1]) or 30000000
local self = {px = 0, py = 0, vx = 3, vy = 5, bounces = 0}
for k = 0, N - 1 do
  self.px = self.px + self.vx
  self.py = self.py + self.vy
  if self.px > 1000 or self.px < 0 then self.vx = -self.vx; self.bounces = self.bounces + 1 end
  if self.py > 1000 or self.py < 0 then self.vy = -self.vy; self.bounces = self.bounces + 1 end
end
print(string.format("fields %d %d %d", self.px, self.py, self.bounces))
