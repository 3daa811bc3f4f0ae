#pragma once
// A data provider carries out requests of some request kinds.

#include <cstdint>

class DpParams;

class DataProvider {
public:
    virtual int execute(DpParams* request) = 0;
    virtual bool canHandle(uint8_t kind) = 0;
    virtual ~DataProvider() = default;
};
