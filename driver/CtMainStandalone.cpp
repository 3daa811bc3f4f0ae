// The process entry while the dispatch pipeline's neighbours are not all
// part of the program: the arguments are prepared as usual, nothing runs.

#include "driver/CtMain.h"

namespace quovarn {

CmdToolCleaner::~CmdToolCleaner() = default;

int CtMain::main(int argc, char** argv)
{
    CmdToolCleaner cleaner;
    (void)argc;
    (void)argv;
    return 0;
}

} // namespace quovarn
