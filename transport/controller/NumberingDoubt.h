#pragma once
// Which controller numbers may name another controller than in a run in
// which nothing fails.
//
// Discovery numbers the controllers in one order: the Corvane hardware-RAID
// controllers by PCI address, then the software-RAID ones, then the IT HBAs
// by ioc number, then the IR3 HBAs by ioc number. A device whose answers did
// not settle where it belongs (an HBA neither flavour could identify, a SCSI
// host whose driver could not be told, a controller of unknown PCI place)
// has a set of places it may take in a run in which nothing fails, being out
// of the numbering among them. A number is certain only when it names the
// same device under every combination of those places; that includes the
// numbers past the last one this run found, up to the largest count any
// combination gives.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ControllerId;

// Where a device stands in the numbering: its group, and its order within
// the group (a packed PCI address, an ioc number); or, for a place in the
// group that is not known, before or after every other device of it.
struct NumberingPlace {
    enum Group : uint8_t { CorvaneHw, CorvaneSw, HbaIt, HbaIr3, Out };
    enum Edge : int8_t { First = -1, AtKey = 0, Last = 1 };

    Group group = Out;
    Edge edge = AtKey;
    uint64_t key = 0;

    static NumberingPlace out() { return {}; }
    static NumberingPlace at(Group group, uint64_t key)
    {
        NumberingPlace p;
        p.group = group;
        p.key = key;
        return p;
    }
    static NumberingPlace first(Group group)
    {
        NumberingPlace p = at(group, 0);
        p.edge = First;
        return p;
    }
    static NumberingPlace last(Group group)
    {
        NumberingPlace p = at(group, 0);
        p.edge = Last;
        return p;
    }
};

// One device discovery met.
struct NumberingDevice {
    // The id discovery listed it by; null for a device it left out of the
    // numbering (which may still belong in it).
    ControllerId* id = nullptr;
    // Where discovery put it (out of the numbering when it has no id).
    NumberingPlace chosen;
    // The other places it may take in a run in which nothing fails; none
    // for a device whose place is settled.
    std::vector<NumberingPlace> others;
    // It stands for controllers a scan may have missed, any number of
    // them, at its chosen place (it takes no number itself): every number
    // from there on is in doubt.
    bool countUnknown = false;
    // What could not be learnt ("ioc 2", "the Corvane controllers") and why.
    std::string subject;
    std::string reason;
};

// One thing a number depends on.
struct NumberDoubtCause {
    std::string subject;
    std::string reason;
};

// The doubts of one discovery: each listed id's are put on it
// (addNumberDoubt); those of the numbers past the last listed one are kept
// here, by their distance from it.
class NumberingDoubts {
public:
    // At most this many combinations of the unsettled devices' places are
    // compared; with more, every number from the first one any of them may
    // move is in doubt.
    static constexpr std::size_t kMaxCombinations = 4096;

    // The devices: the listed ones in the order of the list (ids not null),
    // then any others. Marks the listed ids.
    void compute(const std::vector<NumberingDevice>& devices);
    void clear();

    // The causes of the number `offset` places after the last listed one
    // (0: the first number after it); empty when that number is certain
    // (no controller in any run).
    const std::vector<NumberDoubtCause>& pastList(std::size_t offset) const;
    // Whether every number past the kept ones is in doubt too (a count
    // that is not known).
    bool pastListUnbounded() const { return unbounded_; }
    std::size_t pastListKept() const { return past_.size(); }

private:
    std::vector<std::vector<NumberDoubtCause>> past_;
    std::vector<NumberDoubtCause> beyond_;
    bool unbounded_ = false;
};
