// The file target: the files the tool reads by itself, without a command
// around them (those a command reads with its controller are the
// whole-command target's: set config, download, import, the key, VPD and
// event files). Byte 0 picks the reader, the rest is the file:
//   0 "quovarnconf.ini", the debug log's configuration, then one line logged
//   1 "hadrixconfit.ini", the IT flavour's configuration, then its log
//   2 "hadrixconf.ini", the IR3 flavour's configuration, then its log
//   3 a firmware package as the flash commands take it apart: components,
//     their environment blocks and version texts, the board part numbers
//   4 a board-microcontroller image programmed on the IT HBA
//   5 an old debug log that the next run rotates (its first line read back)
// Every file is written into the scratch directory and read from there.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "commands/flash/ImageHandler.h"
#include "commands/flash/ImageLimits.h"
#include "commands/flash/PSOCHandler.h"
#include "fuzz/LibraryState.h"
#include "fuzz/Seeds.h"
#include "fuzz/Targets.h"
#include "fuzz/ToolRun.h"
#include "hadrix/core/HxLibRequest.h"
#include "hadrix/core/HxRecords.h"
#include "hadrix/core/HxRequestCodes.h"
#include "runtime/log/DebugLog.h"
#include "simulator/Simulator.h"
#include "transport/hadrix/HadrixItDp.h"

namespace quovarn::fuzz {
namespace {

enum Reader : std::uint8_t { DebugConf, ItConf, Ir3Conf, Package, BoardImage, OldLog, Readers };

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

void debugConfiguration(const std::uint8_t* data, std::size_t size)
{
    writeFile("quovarnconf.ini", data, size);
    resetRunSettings();
    DebugLog::getInstance(false);
    debugPrint(1, "%s", "one line after the configuration");
    DebugLog::destroyInstance();
}

void oldLog(const std::uint8_t* data, std::size_t size)
{
    // A log at least as long as the rotation size is rotated at start,
    // when it is the log's own (its first line).
    const char conf[] = "ROTATELOGSIZE=1\nROTATELOGCOUNT=2\n";
    writeFile("quovarnconf.ini", reinterpret_cast<const std::uint8_t*>(conf), sizeof conf - 1);
    writeFile("quovarn.log", data, size);
    writeFile("quovarn.log.1", data, size);
    resetRunSettings();
    DebugLog::getInstance(false);
    debugPrint(1, "%s", "one line after the rotation");
    DebugLog::destroyInstance();
}

void package(const std::uint8_t* data, std::size_t size)
{
    writeFile("package.rom", data, size);
    ImageHandler handler;
    if (handler.readFile2Buffer("package.rom", imagelimits::kMaxFlashBytes) == nullptr)
        return;
    handler.getFlashHeadersInMem();
    if (!handler.componentsInside())
        return;
    for (std::uint32_t i = 0; i < handler.count; ++i) {
        FlashHdrSlot& slot = handler.slots[i];
        handler.positionOf(slot);
        const char* version = nullptr;
        ImageHandler::versionText(slot.header, &version);
        const std::uint8_t* block = nullptr;
        std::size_t bytes = 0;
        if (handler.environmentOf(slot, &block, &bytes))
            for (const char* key : {"PACKAGE", "BASE_PART_NUMBER", "VERSION"})
                ImageHandler::findEnvValue(key, block, bytes);
    }
    handler.matchBoardComponent([](const char* part) { return std::strcmp(part, "1") == 0; });
}

std::uint32_t firstItController()
{
    restoreMachine();
    resetTool();
    HadrixItDp* dp = HadrixItDp::getInstance(15);
    if (dp == nullptr)
        return 0u;
    hadrix::HX_CTRL_LIST list{};
    HX_LIB_REQUEST r{};
    r.cmdType = hadrix::HX_SYSTEM_CMD_TYPE;
    r.cmd = hadrix::HX_GET_CTRL_LIST;
    r.dataSize = sizeof list;
    r.pData = reinterpret_cast<std::uint8_t*>(&list);
    return dp->processLibCommand(&r) == 0 && list.count > 0 ? list.ctrlId[0] : 0u;
}

// The IT flavour initialised (the board programming goes through its
// microcontroller requests), and its library id of the IT HBA: once, and
// again after the tool was put back (an input of another target between).
std::uint32_t itController()
{
    static std::uint32_t ctrlId = 0;
    static std::uint64_t madeAt = 0;
    static bool made = false;
    if (!made || madeAt != toolResets()) {
        ctrlId = firstItController();
        madeAt = toolResets();
        made = true;
    }
    return ctrlId;
}

void boardImage(const std::uint8_t* data, std::size_t size)
{
    const std::uint32_t ctrlId = itController();
    if (ctrlId == 0)
        return;
    PSOCHandler::PSOCProgramming(ctrlId, data, static_cast<std::uint32_t>(size));
    // The microcontroller's flash is part of the machine.
    if (sim::Simulator::instance().changed())
        restoreMachine();
}

} // namespace

int runFileInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const Reader reader = static_cast<Reader>(data[0] % Readers);
    ++data;
    --size;
    InScratch inScratch;
    switch (reader) {
    case DebugConf:
        debugConfiguration(data, size);
        break;
    case ItConf:
        writeFile("hadrixconfit.ini", data, size);
        hadrix::it::readConfiguration();
        break;
    case Ir3Conf:
        writeFile("hadrixconf.ini", data, size);
        hadrix::ir3::readConfiguration();
        break;
    case Package:
        package(data, size);
        break;
    case BoardImage:
        boardImage(data, size);
        break;
    default:
        oldLog(data, size);
        break;
    }
    clearScratch();
    return 0;
}

} // namespace quovarn::fuzz
