-- Word frequencies of a text.
local M = {}

--[[ Splits the text into words
     and counts them. ]]
function M.count(text, limit)
  local counts = {}
  for word in string.gmatch(text:lower(), "%a+") do
    counts[word] = (counts[word] or 0) + 1
  end
  if limit == nil then
    limit = 0x10
  end
  return counts, limit * 1.5
end

print(M.count('the cat and the hat', nil))
return M
