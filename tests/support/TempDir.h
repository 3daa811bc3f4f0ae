#pragma once
// A fresh directory for one test, removed with everything in it afterwards
// (by the process that made it: a child forked meanwhile leaves it).

#include "tests/support/BuildPaths.h"

#include <string>

namespace quovarn::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    void write(const std::string& name, const std::string& content) const;
    std::string read(const std::string& name) const; // empty when missing
    bool exists(const std::string& name) const;

private:
    std::string path_;
    int owner_; // the process id of the maker
};

} // namespace quovarn::test
