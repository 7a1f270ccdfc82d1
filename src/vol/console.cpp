/*
 * Ties the build's console to the process's standard streams.
 */
#include "vol/console.h"

#include <cstdio>
#include <iostream>

namespace agi {

Console standard_console() {
    return Console(std::cout, [] { std::getchar(); });
}

}  // namespace agi
