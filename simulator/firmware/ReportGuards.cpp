// Guards of the simulated firmware for the controller report: a report
// only reads, so a machine described with "eraseForbidden": true refuses
// the erase form of the cache-flash command (0x010F0600 with mailbox byte
// 0 = 0) and counts it in "forbiddenErases"; a test of a report fails when
// that count is not 0 or the trace shows the refused command.

#include "simulator/firmware/Firmware.h"

namespace quovarn::sim {

void registerReportGuards(DcmdRegistry& reg)
{
    constexpr uint32_t kCacheFlash = 0x010F0600;
    const DcmdHandler* found = reg.find(kCacheFlash);
    DcmdHandler original = found != nullptr ? *found : DcmdHandler();
    reg.add(kCacheFlash, [original](DcmdContext& ctx) {
        Controller& c = ctx.ctrl();
        if (ctx.mbox8(0) == 0 && descriptionBit(c.fields, "eraseForbidden", false)) {
            c.fields["forbiddenErases"] = descriptionNumber(c.fields, "forbiddenErases", 0) + 1;
            ctx.fail(kStatusInvalidArguments);
            return;
        }
        if (original)
            original(ctx);
        else
            ctx.fail(kStatusInvalidCommand);
    });
}

} // namespace quovarn::sim
