// Process entry: the "--diagnose" report, or the menu-bar application.
#include "shell/startup.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return shell::runBrevaly(arguments, std::cout, std::cerr);
}
