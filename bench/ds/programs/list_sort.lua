-- 1,000,000 appends of scattered reals, then one table.sort.
local l = {}
for i = 0, 999999 do l[#l + 1] = (i * 7919.0) % 1000003.0 end
table.sort(l)
print(string.format("%d", l[1] + l[500001] + l[1000000]))
