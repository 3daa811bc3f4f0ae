/*
 * Runs the whole tool inside the harness process, time after time, each run starting as if the
 * process were new. runTool puts the simulated machine back from a copy, resets the globals of the
 * tool and of both library flavours, lets the caller prepare, and then calls CtMain::main in the
 * scratch directory with its output captured. The machine copy, the scratch directory and the
 * output file are made once and shared by all runs, so runs have to follow one another on one
 * thread.
 */
#include "fuzz/ToolRun.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

#include <fcntl.h>
#include <ftw.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "driver/CpControllerMgmt.h"
#include "driver/CtMain.h"
#include "driver/MWCliRootCp.h"
#include "driver/support/RuntimeBridge.h"
#include "fuzz/LibraryState.h"
#include "hbadata/ITUtils.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/CtPrint.h"
#include "runtime/os/DiagnosticStream.h"
#include "runtime/output/Output.h"
#include "runtime/support/RunFlags.h"
#include "simulator/Simulator.h"
#include "tests/support/ToolState.h"
#include "transport/controller/Controller.h"
#include "transport/controller/ControllerMgmt.h"
#include "transport/hadrix/HadrixItDp.h"

namespace quovarn::fuzz {
namespace {

// Reports errno, so it has to be called before anything else can change that.
[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz harness: %s: %s\n", what, std::strerror(errno));
    std::abort();
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

struct Scratch {
    std::string path;
    Scratch()
    {
        // A relative TMPDIR is passed over for /tmp, because the path is kept and must hold
        // whatever the working directory is later.
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/quovarn-fuzz-XXXXXX";
        // mkdtemp writes the final name over the X's, hence a writable, terminated copy.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (::mkdtemp(name.data()) == nullptr)
            fail("cannot make the scratch directory");
        path = name.data();
        if (::mkdir((path + "/var").c_str(), 0700) != 0 || ::mkdir((path + "/var/log").c_str(), 0700) != 0)
            fail("cannot prepare the scratch directory");
    }
    // FTW_DEPTH visits a directory after its contents, when remove can take it; FTW_PHYS keeps the
    // walk from following symbolic links out of the scratch directory. An abort skips this
    // destructor and leaves the directory behind.
    ~Scratch() { ::nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS); }
};

Scratch& scratch()
{
    static Scratch s;
    return s;
}

// The machine of the first use, kept for every later run.
const sim::Simulator::ModelCopy& bundledMachine()
{
    static std::shared_ptr<const sim::Simulator::ModelCopy> copy = [] {
        const std::string& dir = scratch().path;
        // The state of the load stays in the scratch directory; nothing is
        // ever saved, since every run starts again from the copy. The
        // simulator reads the variable at the load only.
        const test::ScopedEnvironment state("QUOVARN_SIM_STATE", (dir + "/sim-state.json").c_str());
        const test::ScopedEnvironment utc("TZ", "UTC");
        sim::Simulator& sim = sim::Simulator::instance();
        sim.varLogTo(dir + "/var/log");
        sim.confineHostFiles(dir);
        return sim.copyModel();
    }();
    return *copy;
}

// Standard output into a memory file for the length of a run.
class CapturedOutput {
public:
    CapturedOutput()
    {
        // One memory file serves every capture and stays open; the destructor closes only the two
        // saved descriptors.
        static int memory = [] {
            int fd = ::memfd_create("quovarn-fuzz-stdout", MFD_CLOEXEC);
            if (fd < 0)
                fail("cannot make the output file");
            return fd;
        }();
        memory_ = memory;
        // Text still buffered from before the run would otherwise end up in the captured output.
        std::fflush(stdout);
        savedOut_ = ::dup(STDOUT_FILENO);
        savedIn_ = ::dup(STDIN_FILENO);
        // A command that asks for input meets the end of the file instead of waiting.
        const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        // Truncating does not move the offset: without the seek, a run after one that printed 500
        // bytes would start at 500, behind 500 zero bytes.
        if (savedOut_ < 0 || savedIn_ < 0 || null < 0 || ::ftruncate(memory_, 0) != 0 ||
            ::lseek(memory_, 0, SEEK_SET) != 0 || ::dup2(memory_, STDOUT_FILENO) < 0 || ::dup2(null, STDIN_FILENO) < 0)
            fail("cannot capture standard output");
        ::close(null);
    }
    ~CapturedOutput()
    {
        // The run's last buffered text has to leave before the descriptor points at the real
        // output again.
        std::fflush(stdout);
        ::dup2(savedOut_, STDOUT_FILENO);
        ::dup2(savedIn_, STDIN_FILENO);
        ::close(savedOut_);
        ::close(savedIn_);
    }
    // A copy would restore and close the same saved descriptors a second time.
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    std::string text()
    {
        std::fflush(stdout);
        // memory_ and standard output share one offset through dup2, so the current position is
        // the number of bytes the run wrote.
        const off_t length = ::lseek(memory_, 0, SEEK_CUR);
        std::string out(length > 0 ? static_cast<size_t>(length) : 0, '\0');
        // pread leaves that shared offset alone, so later output still goes to the end.
        if (!out.empty() && ::pread(memory_, out.data(), out.size(), 0) != static_cast<ssize_t>(out.size()))
            fail("cannot read the captured output");
        return out;
    }

private:
    int memory_ = -1;
    int savedOut_ = -1;
    int savedIn_ = -1;
};

template <class C>
void registerVendorIds()
{
    ArrayList<CtVendorDeviceId*>* ids = C::getVendorDeviceIds();
    ControllerMgmt::addVendorDeviceIds(ids);
    delete ids;
}

} // namespace

const std::string& scratchDirectory()
{
    // Loading the machine first means that the simulator's host files are already confined to the
    // directory when a caller gets its path.
    bundledMachine();
    return scratch().path;
}

InScratch::InScratch() : in_(scratchDirectory()), utc_("TZ", "UTC") {}

void writeScratchFile(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    const std::string path = scratchDirectory() + "/" + name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        fail("cannot write a scratch file");
    // write may take fewer bytes than offered: if 4 of 10 go out, the next call offers the 6 from
    // offset 4.
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            fail("cannot write a scratch file");
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}

void removeScratchFile(const std::string& name) { ::unlink((scratchDirectory() + "/" + name).c_str()); }

namespace {

// Called with contents before their directory: var/log/messages (level 3) is removed, then var/log
// (level 2) and var (level 1) are kept. Returning 0 for a kept entry lets the walk go on, while a
// failed removal ends it.
int removeScratchEntry(const char* path, const struct stat*, int, struct FTW* at)
{
    // The scratch directory and its var/log stay.
    if (at->level == 0 || (at->level <= 2 && std::strstr(path, "/var") != nullptr &&
                           (std::strcmp(std::strrchr(path, '/'), "/var") == 0 ||
                            std::strcmp(std::strrchr(path, '/'), "/log") == 0)))
        return 0;
    return ::remove(path);
}

std::uint64_t g_toolResets = 0;

} // namespace

void clearScratch() { ::nftw(scratchDirectory().c_str(), removeScratchEntry, 16, FTW_DEPTH | FTW_PHYS); }

// A file that cannot be opened gives the same empty result as an empty one.
std::vector<std::uint8_t> readScratchFile(const std::string& name)
{
    std::vector<std::uint8_t> bytes;
    const int fd = ::open((scratchDirectory() + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    std::uint8_t buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    ::close(fd);
    return bytes;
}

void restoreMachine() { sim::Simulator::instance().restoreModel(bundledMachine()); }

void resetRunSettings() { test::resetRunState(); }

void resetTool()
{
    resetRunSettings();

    // Controller management registers its managers once per process, and
    // a run forgets those that found nothing.
    static const std::vector<ControllerMgmt*> managers = [] {
        // Registers the manager, so it has to come before the walk that collects the list.
        CpControllerMgmt::getInstance();
        std::vector<ControllerMgmt*> all;
        for (uint16_t i = 0; ControllerMgmt::getControllerMgmtAt(i) != nullptr; ++i)
            all.push_back(ControllerMgmt::getControllerMgmtAt(i));
        return all;
    }();
    // Emptying the list before refilling it brings back the dropped managers without doubling the
    // others, in their first order.
    ControllerMgmt::forgetControllerMgmtsForTest();
    for (ControllerMgmt* m : managers)
        ControllerMgmt::addControllerMgmt(m);
    // The run's cleaner released the supported PCI identities, which the
    // process registers only once.
    if (ControllerMgmt::getVendorDeviceIds() == nullptr) {
        registerVendorIds<QtxSasHwrController>();
        registerVendorIds<ITSasHwrController>();
    }
    hadrix::it::resetLibraryState();
    hadrix::ir3::resetLibraryState();
    HadrixItDp::forgetInstancesForTest();
    ITUtils::forgetCtrlPropForTest();
    // Lets a holder of HadrixItDp pointers, such as the library target, see by comparing counts
    // that they are stale.
    ++g_toolResets;
}

std::uint64_t toolResets() { return g_toolResets; }

ToolResult runTool(const std::vector<std::string>& args, const std::function<void()>& prepare)
{
    bundledMachine();
    restoreMachine();
    resetTool();
    // Runs after the resets, which could undo what it sets up.
    if (prepare)
        prepare();
    std::vector<std::string> words{"quovarn"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    // The closing null is not counted: for the single argument J, argc is 2 and argv has 3
    // entries.
    argv.push_back(nullptr);
    ToolResult result;
    InScratch inScratch;
    // Declared after inScratch, so standard output and input are back before the scratch directory
    // is left.
    CapturedOutput captured;
    result.status = CtMain::main(static_cast<int>(words.size()), argv.data());
    result.out = captured.text();
    return result;
}

void requireOneJsonText(const std::vector<std::string>& args, const std::string& out)
{
    bool json = false;
    for (const std::string& a : args)
        json = json || a == "J" || a == "j";
    // accept wants exactly one text, so empty output fails, as do two texts in a row.
    if (!json || nlohmann::json::accept(out))
        return;
    std::string line;
    for (const std::string& a : args)
        line += " " + a;
    std::fprintf(stderr, "fuzz harness: the output of%s is not one JSON text:\n%s\n", line.c_str(), out.c_str());
    std::abort();
}

} // namespace quovarn::fuzz
