-- (n) other objects' fields: a turret hits enemies held in a list
-- (e.hp = e.hp - d), and every so often each enemy reports to the turret
-- (turret.total = turret.total + hp) and heals a little. QSL twin: n_others.qsl
local R = tonumber(arg and arg[1]) or 8000000
local n = 50
local turret = {kills = 0, total = 0, weak = 0}
local enemies = {}
for k = 0, n - 1 do
  enemies[k + 1] = {x = k * 12, y = 40, hp = 100, deaths = 0, armor = k % 4}
end
for k = 0, R - 1 do
  local e = enemies[k % n + 1]
  local d = k % 13 + 1 - e.armor
  if d > 0 then
    e.hp = e.hp - d
    if e.hp <= 0 then e.hp = e.hp + 100; e.deaths = e.deaths + 1; turret.kills = turret.kills + 1 end
  end
  if k % 64 == 0 then
    for _, en in ipairs(enemies) do
      turret.total = (turret.total + en.hp) % 1000003
      if en.hp < 50 then turret.weak = turret.weak + 1; en.hp = en.hp + 1 end
    end
  end
end
local d = 0
for k = 0, n - 1 do d = d + enemies[k + 1].deaths * (k + 1) end
print(string.format("others %d %d %d %d", turret.kills, turret.total, turret.weak, d))
