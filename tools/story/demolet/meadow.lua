-- The meadow's screen script: says where play is, and lets the well
-- murmur now and then.
local FOUNTAIN_SOUND = 33

function main()
  plux.debug("sample: entered the Lua meadow")
  plux.set_callback_random("murmur", 5000, 2000)
end

function murmur()
  plux.playsound(FOUNTAIN_SOUND, 22050, 2000, 0, false)
end
