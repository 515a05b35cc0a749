-- (r) tables as data structures in a loop: a tile grid of rows, an inventory
-- map from item names to counts and an open list taken from the front and
-- added to at the back, searched now and then. QSL twin: r_ds.qsl
local R = tonumber(arg and arg[1]) or 1000000
local remove = table.remove
local function find_index(t, v)
  for i = 1, #t do if t[i] == v then return i - 1 end end
  return -1
end
local W, H = 32, 24
local grid = {}
for y = 0, H - 1 do
  local row = {}
  for x = 0, W - 1 do row[x] = 0 end
  grid[y] = row
end
local names, map, count = {}, {}, 0
for i = 0, 31 do
  names[i] = "item" .. tostring(i)
  map[names[i]] = i
  count = count + 1
end
local list = {}
for i = 0, 39 do list[#list + 1] = (i * 7) % 101 end
local chk = 0
for k = 0, R - 1 do
  local gx = k % 32
  local gy = (k // 32) % 24
  local row = grid[gy]
  row[gx] = row[gx] + k % 5
  local v = row[(gx + 1) % 32]
  local nm = names[k % 32]
  map[nm] = (map[nm] + v) % 1009
  chk = (chk + list[1] + map[names[(k * 7) % 32]]) % 1000003
  remove(list, 1)
  list[#list + 1] = (k * 13) % 101
  if k % 8 == 0 then chk = chk + find_index(list, k % 101) + 1 end
end
chk = chk + #list + count + grid[5][5]
print(string.format("ds %d", chk))
