#pragma once
// /cN show dequeuelog file=<path>: the controller's dequeue log, its header
// and the data block the header sizes, copied unchanged into a file.

#include "driver/MWCliRootCp.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quovarn {

class Adapter;

// The head of the log as the header read (mailbox word 1 = 1) answers it.
#pragma pack(push, 1)
struct DequeueLogHeader {
    std::uint8_t reserved0[20];  // 0
    std::uint32_t baseLength;    // 20: first term of the data length
    std::uint32_t unitLength;    // 24: times unitCount
    std::uint8_t unitCount;      // 28
    std::uint8_t reserved29[163];
};
#pragma pack(pop)
static_assert(sizeof(DequeueLogHeader) == 192);
static_assert(offsetof(DequeueLogHeader, baseLength) == 20);
static_assert(offsetof(DequeueLogHeader, unitLength) == 24);
static_assert(offsetof(DequeueLogHeader, unitCount) == 28);

class DeqLgCp : public MWCliRootCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();
    ~DeqLgCp() override = default;
    int process(CpController* controller, CmdObject* command) override;

    static int sendTTYLogCmd(std::uint32_t length, std::uint32_t mbox0, std::uint32_t mbox1, void* buffer,
                             CpController* controller);
    // The data length the header gives, computed without 32-bit wrap.
    static std::uint64_t dataLength(const DequeueLogHeader& header);

    // A longer log is refused rather than read.
    static constexpr std::uint64_t kMaxDataLength = 64u << 20;

private:
    bool supported(Adapter* adapter);
    int readData(CpController* controller, const DequeueLogHeader& header, std::vector<std::uint8_t>& data);
    int writeFile(const std::string& path, const DequeueLogHeader& header, const std::vector<std::uint8_t>& data);
};

} // namespace quovarn
