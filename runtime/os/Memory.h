#pragma once
// The one allocation wrapper of the program. It also stands behind the
// global new and delete operators, so no caller checks for a null result:
// exhausted memory prints "Not enough memory to continue." and ends the
// process with exit status 1.

#include <cstddef>

namespace quovarn {

void* allocate(std::size_t bytes);
void release(void* pointer);

} // namespace quovarn
