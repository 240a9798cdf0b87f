// The program's arguments as the runtime split them, held as an object so that
// tests can give the workflow any command line.
#pragma once

#include <string>
#include <vector>

namespace korvel {

class ArgumentVector {
public:
    ArgumentVector() = default;
    ArgumentVector(int argc, const char* const* argv);
    explicit ArgumentVector(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}

    // Element 0 is the program name.
    const std::vector<std::string>& Arguments() const { return arguments_; }

private:
    std::vector<std::string> arguments_;
};

}  // namespace korvel
