// A failed system call of the test harness itself: the test fails with it.
#pragma once

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace terminale {

// Throws, naming the call and errno's cause.
[[noreturn]] inline void guasto(std::string_view cosa) {
  throw std::runtime_error(std::string(cosa) + ": " + std::strerror(errno));
}

}  // namespace terminale
