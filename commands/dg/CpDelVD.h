#pragma once
// The delete processor of Corvane controllers (CPID 4): deletes the named
// virtual drives or JBOD volumes one after the other, one result row each,
// and clears the whole configuration (/cN del config).

#include "driver/MWCliRootCp.h"

#include <cstdint>
#include <string>

namespace quovarn {

class Adapter;

class CpDelVD : public MWCliRootCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();

    CpDelVD() = default;
    ~CpDelVD() override = default;

    int process(CpController* controller, CmdObject* command) override;
    // /cN del config [force].
    int process_vall(const parser::OptionQuery& query);
    // Completes the description, records and prints the response; code.
    int reportResult(int code, std::string description, bool vdKind);
    static std::string getLegend();

private:
    struct Run;
    // One object of the loop; false when the command ends with *result.
    bool deleteOne(Run& run, std::uint16_t number, int* result);
    // The Lumatier and discard-cache rules of one VD; false when the
    // command ends (*result) or the object is done (*result = 1).
    bool checkCacheRules(Run& run, VirtualDisk* vd, std::uint16_t number, bool* sscd, bool* discard, int* result);
    void outcomeRow(Run& run, int status, bool sscd);
};

} // namespace quovarn
