#pragma once
// The mirror processor of Corvane controllers (CPID 72): split mirror is
// refused (an offline operation), add mirror src=0|1|2 [force] joins each
// named drive group with its mirror.

#include "driver/MWCliRootCp.h"

#include <cstdint>
#include <string>

namespace quovarn {

class MirrorCp : public MWCliRootCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();

    MirrorCp() = default;
    ~MirrorCp() override = default;

    int process(CpController* controller, CmdObject* command) override;
    int reportResult(int code, std::string description);
    static void fillDgStatusRow(json::Object& row, long number, int code, const std::string& text);
};

} // namespace quovarn
