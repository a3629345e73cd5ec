// Threads started so that the program's signals stay with the main thread.
// One implementation per platform (filo_posix.cpp, filo_win32.cpp).
#pragma once

#include <functional>
#include <thread>

// Starts a thread for work that must never run the program's signal
// handlers: signals stay with the main thread, as if it were alone.
// Throws std::system_error when no thread can be started.
std::thread avvia_filo(std::function<void()> lavoro);
