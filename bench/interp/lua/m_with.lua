-- (m) a loop over every ball: 200 balls move by their own speeds and bounce
-- off the room's edges, round after round. QSL twin: m_with.qsl
local R = tonumber(arg and arg[1]) or 60000
local n = 200
local balls = {}
for i = 0, n - 1 do
  balls[#balls + 1] = {x = (i * 37) % 640, y = (i * 91) % 480, vx = i % 7 - 3, vy = i % 5 - 2, hits = 0}
end
for r = 1, R do
  for _, b in ipairs(balls) do
    b.x = b.x + b.vx
    b.y = b.y + b.vy
    if b.x < 0 or b.x > 640 then b.vx = -b.vx; b.hits = b.hits + 1 end
    if b.y < 0 or b.y > 480 then b.vy = -b.vy; b.hits = b.hits + 1 end
  end
end
local chk = 0
for _, b in ipairs(balls) do chk = chk + (b.x + 10) * 3 + (b.y + 10) * 7 + b.hits end
print(string.format("with %d", chk))
