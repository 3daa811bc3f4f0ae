#pragma once
// The code of a command of several requests (one per object, property or
// step), on both kinds of controller: its first failure, which no later
// request replaces, failing or not. Without a failure the command keeps
// the code of its own last step.

#include <cstdint>

namespace quovarn {

// Takes result as the run's code unless the code already holds a failure.
inline void noteFirstFailure(int& code, int result)
{
    if (code == 0)
        code = result;
}

// The same for a run code kept as the low byte the exit status takes: a
// failure whose low byte is 0 counts as 255.
inline void noteFirstFailure(std::uint8_t& code, int result)
{
    if (code != 0 || result == 0)
        return;
    const auto low = static_cast<std::uint8_t>(result);
    code = low != 0 ? low : 255;
}

// The command's code: the first failure, else the code of its last step.
inline int firstFailureOr(int firstFailure, int lastStep) { return firstFailure != 0 ? firstFailure : lastStep; }

} // namespace quovarn
