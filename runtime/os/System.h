#pragma once
// Miscellaneous system queries and single-key input, over the platform seam.

#include <cstddef>
#include <cstdint>
#include <string>

namespace quovarn {

class System {
public:
    static System* getInstance();

    virtual int init() = 0;
    virtual int reserved1() = 0;
    virtual int reserved2() = 0;
    // Writes the text (the first variable argument) to the system log with
    // the identity "KR_MONITOR"; level 0 informational, 1 warning,
    // 2 critical, 3 and 4 emergency, anything else warning.
    virtual void syslog(int level, int unused, ...) = 0;
    virtual void sleep(unsigned int seconds) = 0;
    virtual const char* getInstallDir() = 0;
    virtual int getLocalIpAddress(uint32_t* addressNetworkOrder) = 0;
    virtual std::string getEnv(const char* name) = 0;
    // The buffers are the caller's; size bounds what is written.
    virtual int getHostName(char* buffer, size_t size = 256) = 0;
    virtual int getOsName(char* buffer, size_t size = 256) = 0;
    virtual int getDriverVersion(char* buffer, size_t size = 50) = 0;
    virtual int getDriverName(char* buffer, size_t size = 32) = 0;
    virtual ~System() = default;

    // Sleeps for a number of milliseconds (no shell, no busy wait).
    virtual void sleepMilliseconds(unsigned int milliseconds) = 0;
};

class SystemLinux : public System {
public:
    int init() override { return 0; }
    int reserved1() override { return 0; }
    int reserved2() override { return 0; }
    void syslog(int level, int unused, ...) override;
    void sleep(unsigned int seconds) override;
    const char* getInstallDir() override { return "/usr/bin"; }
    int getLocalIpAddress(uint32_t* addressNetworkOrder) override;
    std::string getEnv(const char* name) override;
    int getHostName(char* buffer, size_t size = 256) override;
    int getOsName(char* buffer, size_t size = 256) override;
    int getDriverVersion(char* buffer, size_t size = 50) override;
    int getDriverName(char* buffer, size_t size = 32) override;
    void sleepMilliseconds(unsigned int milliseconds) override;
};

class Keyboard {
public:
    static Keyboard* getInstance();
    // Prints "Press any key to continue", reads one key with line editing
    // and echo off and answers it (EOF at the end of the input).
    virtual int waitForKey() = 0;
    virtual ~Keyboard() = default;
};

class LinuxKeyboard : public Keyboard {
public:
    int waitForKey() override;
};

// The program's name: mixed case for banners (variant 1), else the lower-case
// name of the binary that runs (the platform's).
const char* getProgramName(int variant);

} // namespace quovarn

using quovarn::getProgramName;
using quovarn::Keyboard;
using quovarn::LinuxKeyboard;
using quovarn::System;
using quovarn::SystemLinux;
