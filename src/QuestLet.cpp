// Placeholder Questlet container.
#include "QuestLet.h"

QuestLet g_questlet;

void QuestLet::load(const std::string&) {}
void QuestLet::unload() {}
