// The one end of a program that asks a refusal for its value.
#include "data/result.h"

#include <cstdio>
#include <cstdlib>

namespace alpharange {

void ValueOfError(const std::string& message) {
    std::fprintf(stderr, "value() of a refused result: %s\n", message.c_str());
    std::abort();
}

}  // namespace alpharange
