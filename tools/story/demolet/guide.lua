-- The guide: asks what the hero wants to know through the choice menu and
-- answers with texts that wait; the only person of the meadow, so the
-- person brain finds it.
local PERSON_BRAIN = 16

function talk()
  local guide = plux.get_sprite(object.get_sprite_with_this_brain(PERSON_BRAIN, 0))
  local hero = plux.get_sprite(1)
  hero.freeze = true
  guide.freeze = true
  guide:say_stop("Welcome to the meadow.")
  choice_menu.prepare("What would you ask?", 240, 0)
  choice_menu.add_choice(1, "Who keeps this place?")
  choice_menu.add_choice(2, "Nothing")
  choice_menu.show()
  if object.get_global_variable_value("result") == 1 then
    guide:say_stop("Lua scripts, all but the well.")
  end
  hero:unfreeze()
  guide:unfreeze()
end
