// What the POSIX console (console_posix.cpp) gives its line editor
// (editor_riga_posix.cpp): the terminal's modes for a read, and where the
// output stands on the screen.
#pragma once

#include <string>
#include <string_view>

// The terminal's modes: as found at start (the user's, and a line read's
// when the program has no editor), quiet (the same without echo, while the
// program works: keys typed ahead wait unseen for the next read) and raw
// (keys one by one, unechoed, while a read takes them).
enum class ModoTerminale { originale, quieto, grezzo };

// The mode a read wants, for as long as it lives; the mode before comes
// back when it ends, so nested ones change nothing.
class ModoPerLettura {
 public:
  explicit ModoPerLettura(ModoTerminale modo);
  ~ModoPerLettura();
  ModoPerLettura(const ModoPerLettura&) = delete;
  ModoPerLettura& operator=(const ModoPerLettura&) = delete;

 private:
  ModoTerminale precedente_;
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

// ESC [ `numero` `finale`: the cursor moved `numero` rows up (A), down (B)
// or columns right (C).
std::string sequenza_csi(int numero, char finale);
