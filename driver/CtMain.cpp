#include "driver/CtMain.h"

namespace quovarn {

int CtMain::main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    return 0;
}

} // namespace quovarn
