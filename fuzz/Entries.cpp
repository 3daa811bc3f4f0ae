/*
 * Turns a fuzz target's name into the function that runs its inputs, or null.
 */
#include "fuzz/Targets.h"

namespace quovarn::fuzz {

Entry entryNamed(const std::string& name)
{
    if (name == "command")
        return runCommandInput;
    if (name == "file")
        return runFileInput;
    if (name == "library")
        return runLibraryInput;
    return nullptr;
}

} // namespace quovarn::fuzz
