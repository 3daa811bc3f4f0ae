#pragma once
// The provider of every CVF frame request: a table from request kind to the
// handler that carries the kind out.

#include <cstdint>

#include "runtime/support/CBFunctor.h"
#include "transport/provider/DataProvider.h"

class CvfDpErrors {
public:
    virtual ~CvfDpErrors() = default;
    static CvfDpErrors* getInstance();
    uint32_t getError() const { return error_; }
    void setError(uint32_t e) { error_ = e; }

private:
    uint32_t error_ = 0;
};

using KindHandler = quovarn::CBFunctor1wRet<DpParams*, uint16_t>;

class KindHandlerTable {
public:
    static constexpr int kCapacity = 32;

    // Appends while there is room; a further entry is dropped.
    void insert(uint16_t kind, const KindHandler& handler);
    // The most recently inserted handler of the kind, or an empty one.
    KindHandler lookup(uint16_t kind) const;
    uint8_t getCount() const { return count_; }

private:
    struct Entry {
        uint16_t kind = 0;
        KindHandler handler;
    };
    Entry entries_[kCapacity];
    uint8_t count_ = 0;
};

class CvfDataProvider : public DataProvider {
public:
    CvfDataProvider();
    ~CvfDataProvider() override = 0;

    int execute(DpParams* request) override;
    bool canHandle(uint8_t kind) override;

    virtual int executeDcmd(DpParams* request) = 0;
    virtual int executeDcdb(DpParams* request) = 0;
    virtual int executeDrvCmd(DpParams* request) = 0;
    virtual int executeStp(DpParams* request) = 0;
    virtual int executeSmp(DpParams* request) = 0;
    virtual int executeNvme(DpParams* request) = 0;

protected:
    KindHandlerTable& handlers() { return handlers_; }

private:
    CvfDpErrors* errors_;
    KindHandlerTable handlers_;
};
