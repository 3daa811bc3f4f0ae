#pragma once
// The processors that stop (CPID 38), pause (CPID 39) and resume (CPID 40)
// background operations of virtual drives and JBODs.

#include "commands/vdset/VdOpFrame.h"

#include <cstdint>

namespace quovarn {

// What the three share: the preparation, the object loop and the end.
class VdOpControlCp : public VdOpFrameCp {
protected:
    enum class Verb { Stop, Pause, Resume };
    int run(CpController* controller, CmdObject* command, Verb verb);

private:
    bool prepare(CpController* controller, const parser::OptionQuery& q, Verb verb, Frame& f);
    void stopOne(const parser::OptionQuery& q, Frame& f, VirtualDisk* vd);
    void pauseOrResumeOne(const parser::OptionQuery& q, Frame& f, VirtualDisk* vd, bool resume);
    std::string endText(Verb verb, const Frame& f) const;
};

class StopVdOpCp : public VdOpControlCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();
    int process(CpController* controller, CmdObject* command) override;
};

class SuspendVdOpCp : public VdOpControlCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();
    int process(CpController* controller, CmdObject* command) override;
};

class ResumeVdOpCp : public VdOpControlCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();
    int process(CpController* controller, CmdObject* command) override;
};

} // namespace quovarn
