-- A 1000 x 1000 grid (one flat table) filled cell by cell, then 1000 sums over
-- 100 x 100 regions.
local g = {}
for x = 0, 999 do
    for y = 0, 999 do g[x * 1000 + y + 1] = (x * 31 + y) % 97 end
end
local s = 0
for i = 0, 999 do
    local x0, y0 = (i * 13) % 900, (i * 7) % 900
    for x = x0, x0 + 99 do
        local base = x * 1000 + 1
        for y = y0, y0 + 99 do s = s + g[base + y] end
    end
end
print(string.format("%d", s))
