-- The Lua meadow's title: a line of text and a short wait, then the hero
-- steps in by himself, so a run without input reaches play here too.
function main()
  plux.copy_bmp_to_screen("tiles\\title.bmp")
  plux.say_xy("A meadow kept in Lua...", 0, 390)
  yield.wait(2000)
  local hero = plux.get_sprite(1)
  hero.brain = 1
  hero.base_walk = 70
  hero.base_idle = 10
  hero.base_hit = 100
  hero.x = 300
  hero.y = 270
  hero.dir = 2
  hero.speed = 3
  hero.que = 0
  plux.set_mode(2)
  yield.wait(200)
  plux.draw_status()
  yield.kill_this_task()
end
