-- (g) a state machine over global variables. QSL twin: g_switch.qsl
local N = tonumber(arg and arg[1]) or 30000000
state = 0
acc = 0
turns = 0
for k = 0, N - 1 do
  if state == 0 then acc = acc + 3; state = 1
  elseif state == 1 then acc = (acc * 7) % 1000003; state = 2
  elseif state == 2 then if acc % 2 == 0 then state = 3 else state = 0 end
  elseif state == 3 then turns = turns + 1; state = 4
  else acc = acc - 1; state = 0 end
end
print(string.format("switch %d %d", acc, turns))
