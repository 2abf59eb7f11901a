// The weight of a captured object by its kind (its tag "0" to "7"); any other tag weighs 0.
#pragma once

#include <string_view>

float FallObjectWeight(std::string_view tag);
