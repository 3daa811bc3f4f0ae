#pragma once
// The expansion processor of Corvane controllers (CPID 44): /cN/vN show
// expansion tells how far each virtual drive could grow in place, and
// /cN/vN expand size=... [expandarray] grows it into the free space of its
// drive group, optionally after growing the array to its smallest drive.

#include "driver/MWCliRootCp.h"

#include <cstdint>
#include <functional>
#include <string>

namespace quovarn {

class Array;
class ArraySpaceInfo;

class ExpandVdCp : public MWCliRootCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();

    ExpandVdCp() = default;
    ~ExpandVdCp() override = default;

    int process(CpController* controller, CmdObject* command) override;
    int process_show(const parser::OptionQuery& query);
    int process_expand(const parser::OptionQuery& query);
    int reportResult(int code, std::string description);
    static void deleteArrSpInfoList(ArrayList<ArraySpaceInfo*>* list);

private:
    struct Run;
    struct SpanFacts;
    // Common start: expansion support, VD count, the all flag; false when
    // the command ends with *result.
    bool open(Run& run, int* result);
    // The handled VDs in list order; named EPDs get their row.
    void forEachVd(Run& run, const std::function<void(VirtualDisk*, std::uint16_t)>& step);
    void notFoundRows(Run& run);
    void statusRow(Run& run, std::uint16_t number, const std::string& text);
    // 0, or the code that ends the command (a RAID level without a capacity rule).
    // A span that ends the command sets the run's end code.
    int spanFacts(VirtualDisk* vd, Array* array, SpanFacts* facts);
    void showOne(Run& run, VirtualDisk* vd, std::uint16_t number);
    void expandOne(Run& run, VirtualDisk* vd, std::uint16_t number);
};

} // namespace quovarn
