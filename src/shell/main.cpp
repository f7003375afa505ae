// Process entry: the "--diagnose" report, or the menu-bar application.
#include "shell/startup.h"

#include <cerrno>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A standard stream the caller closed is taken by a placeholder, so that no file opened later lands on its
// number and receives what was meant for it. Standard output gets a read-only one: writes to it still
// fail, and the report says so.
void holdClosedStandardStreams() {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        int placeholder = ::open("/dev/null", (fd == STDERR_FILENO ? O_WRONLY : O_RDONLY));
        if (placeholder >= 0 && placeholder != fd) {
            ::dup2(placeholder, fd);
            ::close(placeholder);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    holdClosedStandardStreams();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return shell::runBrevaly(arguments, std::cout, std::cerr);
}
