-- 1,000,000 table stores with number keys in a scattered order, then as many lookups.
local m = {}
for i = 0, 999999 do m[(i * 7919.0) % 1000003.0] = i end
local s = 0
for i = 0, 999999 do s = s + m[(i * 7919.0) % 1000003.0] end
print(string.format("%d", s))
