#pragma once
// The one-request maintenance processors of Corvane controllers: factory
// defaults, cache flush, flash erase, transform, restart and shutdown.
// Each sends one request and reports it in "Detailed Status" rows.

#include "driver/MWCliRootCp.h"
#include "runtime/json/Elements.h"

#include <cstdint>
#include <string>

namespace quovarn {

class Adapter;

class MaintOperCp : public MWCliRootCp {
protected:
    // The controller's adapter (the manager is not refreshed); null after
    // the failure was reported with code -1.
    Adapter* adapterOrFail(CpController* controller, const std::string& noManagerText,
                           const std::string& lookupText);
    // Hands the rows to "Detailed Status" (an empty list leaves it as it is)
    // and prints the response.
    void finish(const json::Array& rows, int code, const std::string& description);
};

class SetFacDefaultsCp : public MaintOperCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();
    ~SetFacDefaultsCp() override = default;
    int process(CpController* controller, CmdObject* command) override;
};

class FlushCacheCp : public MaintOperCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();
    ~FlushCacheCp() override = default;
    int process(CpController* controller, CmdObject* command) override;
};

class FlashEraseCp : public MaintOperCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();
    ~FlashEraseCp() override = default;
    int process(CpController* controller, CmdObject* command) override;
};

class DownGradeCp : public MaintOperCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();
    ~DownGradeCp() override = default;
    int process(CpController* controller, CmdObject* command) override;
};

class RestartCp : public MaintOperCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();
    ~RestartCp() override = default;
    int process(CpController* controller, CmdObject* command) override;
};

class ShutDownCp : public MaintOperCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();
    ~ShutDownCp() override = default;
    int process(CpController* controller, CmdObject* command) override;
};

} // namespace quovarn
