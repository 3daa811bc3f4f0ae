#pragma once
// The RAID model questions the pre-command checks ask of a Corvane
// controller.

#include <cstdint>

class Controller;

namespace quovarn {

class RaidManager;
class Adapter;

class CorvaneModel {
public:
    explicit CorvaneModel(Controller* controller);
    bool hasManager() const { return manager_ != nullptr; }
    int refresh();
    int loadAdapter();
    bool hasAdapter() const { return adapter_ != nullptr; }
    int getOem(int& oem);
    int appNeedsUpdate(bool& needed, std::uint16_t& firmwareVersion, std::uint16_t& appVersion);
    int firmwareNeedsUpdate(bool& needed, std::uint16_t& firmwareVersion, std::uint16_t& appVersion);

private:
    RaidManager* manager_ = nullptr;
    Adapter* adapter_ = nullptr;
};

// Catalogue messages of the checks (printMessage with the code).
void printDriverMessage(int code, int index, int a = 0, int b = 0);
// The vocabulary of the controller's OEM code for the message templates.
void setPersonality(int oem);

} // namespace quovarn
