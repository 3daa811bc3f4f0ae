#pragma once
// The free-space processor of Corvane controllers (CPID 5): /cN show
// freespace lists every free segment of the drive groups a new virtual
// drive could use. The drive-group show lists the free space of the groups
// it names through the same operations.

#include "driver/MWCliRootCp.h"

#include <cstdint>
#include <string>

namespace quovarn {

class CpShowFreeSpc : public MWCliRootCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();

    CpShowFreeSpc() = default;
    ~CpShowFreeSpc() override = default;

    int process(CpController* controller, CmdObject* command) override;

    // Appends the rows of every candidate drive group; the row count.
    int getallfreespace(RaidManager* manager, json::Array& rows);
    // The rows of the drive groups the query's /dN options name (dall:
    // every group); 0 rows without such an option.
    int getFreeSpaceForDgs(RaidManager* manager, json::Array& rows, const parser::OptionQuery& query);
    // The rows of one drive group numbered number, "ID" counted within it;
    // -1 when its segments cannot be read.
    int getfreespace(DiskGroup* group, int number, json::Array& rows);
    static std::string getLegend();
    int reportResult(int code, std::string description);

private:
    // Appends rows, renumbering "ID" from *nextId on.
    static void appendNumbered(const json::Array& from, json::Array& rows, int* nextId);
};

} // namespace quovarn
