// What the POSIX console (console_posix.cpp) gives its line editor
// (editor_riga_posix.cpp): the terminal's modes for a read, and where the
// output stands on the screen.
#pragma once

#include <string_view>

// Raw mode (keys one by one, no echo) for as long as it lives; the modes
// before it come back when it ends. Nested ones change nothing.
class ModoGrezzo {
 public:
  ModoGrezzo();
  ~ModoGrezzo();
  ModoGrezzo(const ModoGrezzo&) = delete;
  ModoGrezzo& operator=(const ModoGrezzo&) = delete;

 private:
  int precedente_;
};

// True when standard input and output are both a terminal that takes
// control sequences: the line editor can draw there.
bool editor_possibile();

// The columns of the terminal on standard output now (80 when it does not
// tell).
int colonne_terminale();

// The column at which the program's output stands now, counted from what
// was written (tabs to every eighth column, one column per character).
int colonna_uscita();

// The column after writing `testo` from `colonna`; escape sequences take
// no column.
int colonna_dopo(std::string_view testo, int colonna);
