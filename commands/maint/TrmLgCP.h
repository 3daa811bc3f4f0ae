#pragma once
// The controller's terminal log: /cN show termlog [type=contents|config],
// /cN set termlog=on|off|offthisboot and /cN delete termlog.

#include "commands/maint/PatrolReadCp.h"

#include <cstddef>
#include <cstdint>

namespace quovarn {

// One chunk of the log as DCMD 0x01090200 answers it.
#pragma pack(push, 1)
struct TtyLogChunk {
    std::uint32_t reserved0;   // 0
    std::uint32_t count;       // 4: text bytes in this chunk (1016 when full)
    char text[1016];           // 8: ASCII, ends at the first zero byte or the chunk's end
};
#pragma pack(pop)
static_assert(sizeof(TtyLogChunk) == 1024);
static_assert(offsetof(TtyLogChunk, count) == 4);
static_assert(offsetof(TtyLogChunk, text) == 8);

class TrmLgCP : public PatrolReadCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();
    ~TrmLgCP() override = default;
    int process(CpController* controller, CmdObject* command) override;

    static int readTtyLog(std::uint16_t length, std::uint32_t offset, void* buffer, CpController* controller);

    // A longer log is not read further: the dump ends there.
    static constexpr std::uint64_t kMaxLogBytes = 16u << 20;

protected:
    void debugOption(int tokenId, std::uint32_t index, std::uint32_t count) override;
    int act(Adapter* adapter, Rows& rows) override;
    const char* failureMark() const override { return "-"; }

private:
    int dumpContents(CpController* controller, std::uint8_t ctrl);
    int runSetting(CpController* controller, Rows& rows, std::uint16_t verb, const std::string& type,
                   const std::string& termlog);
};

} // namespace quovarn
