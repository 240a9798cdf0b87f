/*
 * Copies argc C strings into owned strings, turning a null entry into an empty string so that
 * indexes stay aligned with argv.
 */
#include "platform/ArgumentVector.h"

namespace korvel {

ArgumentVector::ArgumentVector(int argc, const char* const* argv)
{
    for (int i = 0; i < argc; ++i) {
        arguments_.emplace_back(argv[i] != nullptr ? argv[i] : "");
    }
}

}  // namespace korvel
