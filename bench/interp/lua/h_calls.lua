-- (h) many calls with three arguments each. QSL twin: h_calls.qsl + scr_mix.qsl
local N = tonumber(arg and arg[1]) or 20000000
local function mix(a, b, c) return (a + b * c) % 1000003 end
local acc = 0
for k = 0, N - 1 do acc = mix(acc, k, 7) end
print(string.format("calls %d", acc))
