// A command word (exact, case-sensitive text) with an integer, sent back to whoever started a
// screen or a game.
#pragma once

#include <functional>
#include <string>

using CommandCallback = std::function<void(const std::string&, int)>;
