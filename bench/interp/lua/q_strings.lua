-- (q) string functions: build a record line per player, cut it apart again
-- (find, sub, tonumber), reformat it (gsub, upper, lower) and scan it (byte,
-- counting matches). QSL twin: q_strings.qsl
local R = tonumber(arg and arg[1]) or 300000
local find, sub, gsub, upper, lower, byte, char = string.find, string.sub, string.gsub, string.upper, string.lower, string.byte, string.char
local chk = 0
for k = 1, R do
  local name = "player" .. tostring(k % 97)
  local line = name .. ":" .. tostring(k * 3) .. ";" .. char(65 + k % 26) .. ";lvl" .. tostring(k % 50)
  local p = find(line, ":", 1, true)
  local rest = sub(line, p + 1)
  local q = find(rest, ";", 1, true)
  local pts = tonumber(sub(rest, 1, q - 1))
  local shown = upper((gsub(line, ";", ", ")))
  if lower(sub(shown, 1, p - 1)) ~= name then chk = chk + 1000 end
  local _, count = gsub(shown, "L", "")
  chk = (chk + pts + #shown * 7 + byte(shown, p + 1) + count * 11) % 1000003
end
print(string.format("strings2 %d", chk))
