#pragma once
// Another process that holds a file open for writing until this object goes away.
#include <sys/types.h>

#include <string>

namespace bp::test {

class WriterProcess {
public:
    // Returns once the child has the file open with the given flags (O_WRONLY, O_RDWR, ...).
    WriterProcess(const std::string& path, int openFlags);
    ~WriterProcess();
    WriterProcess(const WriterProcess&) = delete;
    WriterProcess& operator=(const WriterProcess&) = delete;

    bool opened() const { return opened_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;  // closing it lets the child exit
    bool opened_ = false;
};

}  // namespace bp::test
