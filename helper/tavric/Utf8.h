#pragma once

#include <cstddef>

namespace tavric {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF,
// no cut sequence at either end.
bool isValidUtf8(const char *bytes, std::size_t size);

} // namespace tavric
