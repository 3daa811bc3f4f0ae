#pragma once
// /cN show preservedcache and /cN/vM delete preservedcache [force]: the
// virtual drives whose cache data the controller preserved, and discarding
// that data (with force, an offline virtual drive goes too).

#include "driver/MWCliRootCp.h"
#include "cvfdata/records/KrCtrlMisc.h"

#include <cstdint>
#include <string>

namespace quovarn {

class Adapter;
class RaidManager;
class VirtualDisk;

class PreservedCacheCp : public MWCliRootCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();
    ~PreservedCacheCp() override = default;
    int process(CpController* controller, CmdObject* command) override;

    int getPrsrvdCacheBitmap(Adapter* adapter);
    bool isPrsrvdCacheEmpty() const;
    bool isLDinBitMap(std::uint8_t number) const;
    void crtDtldStatusForCtrlVd(std::uint8_t ctrl, std::uint8_t vd, int code, const std::string& message,
                                json::Object& row);

private:
    struct Run {
        RaidManager* manager = nullptr;
        Adapter* adapter = nullptr;
        ArrayList<VirtualDisk*>* vds = nullptr;
        bool epdMode = false;
        bool failed = false;
        // The status of the last remove-blocked-access or clear request,
        // and the first request of the delete that failed (a deletion
        // among them): the delete's code whatever the numbers after it
        // answer.
        int result = 0;
        int firstFailure = 0;
        // The text of the last success, shown when nothing failed.
        std::string done;
        std::uint8_t ctrl = 0;
    };

    // The checks both forms share; false when the command ended there.
    bool start(CpController* controller, Run& run);
    bool isEpdMode(Adapter* adapter);
    int show(Run& run);
    int remove(CmdObject* command, Run& run);
    void removeOne(Run& run, std::uint8_t number, bool all, bool force);
    // Whether the cache of the virtual drive may be discarded: after an
    // unblock request, or for a blocked one, not in this command.
    bool unblockFirst(Run& run, VirtualDisk* vd, std::uint8_t number, bool all, bool& refused);
    void failRow(Run& run, std::uint8_t number, int code, const std::string& message);
    void finish(Run& run, const std::string& description);
    static std::string sizeText(VirtualDisk* vd);
    static const char* stateText(Adapter* adapter, VirtualDisk* vd);

    KrPinnedCacheMapExt extended_ {};
    std::uint64_t legacy_ = 0;
    std::uint8_t isExtended_ = 0;
};

} // namespace quovarn
