// Placeholder until the player brain lands: only the bow record.
#include "brain_human.h"

attackinfo_struct bow{};
