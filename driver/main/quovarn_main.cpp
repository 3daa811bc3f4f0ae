// The process entry of both binaries: everything happens in CtMain::main.

#include "driver/CtMain.h"

int main(int argc, char** argv)
{
    return quovarn::CtMain::main(argc, argv);
}
