/*
 * Turns the command line into a game run: a bad one gets its reason and the usage on stderr and
 * exits with 2.
 */
#include <iostream>

#include "app/options.h"
#include "app/run.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = courier::ParseOptions(argc, argv, error);
    if (!options) {
        std::cerr << "courier: " << error << "\n" << courier::UsageText();
        return 2;
    }
    if (options->help) {
        std::cout << courier::UsageText();
        return 0;
    }
    return courier::RunGame(*options, std::cout);
}
