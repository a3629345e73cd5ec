// A key press decoded once, into what it is, whatever bytes the terminal
// sent for it: the key reads, the line editor and the cleaning of a line
// typed in the terminal's own line mode all switch on this.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum class TipoTasto {
  carattere,               // one printable character; `testo` holds its UTF-8
  invio,                   // Enter (CR or LF)
  indietro,                // Backspace
  cancella,                // Delete
  sinistra,                // Left, Ctrl-B
  destra,                  // Right, Ctrl-F
  parola_indietro,         // Alt-B, Ctrl-Left, Alt-Left
  parola_avanti,           // Alt-F, Ctrl-Right, Alt-Right
  inizio_riga,             // Home, Ctrl-A
  fine_riga,               // End, Ctrl-E
  precedente,              // Up, Ctrl-P
  seguente,                // Down, Ctrl-N
  svuota,                  // Ctrl-U
  taglia_a_spazio,         // Ctrl-W: back to the whitespace before
  taglia_parola_indietro,  // Alt-Backspace
  taglia_parola,           // Alt-D
  taglia_a_fine_riga,      // Ctrl-K
  rimetti,                 // Ctrl-Y: the text killed last put back
  rimetti_altro,           // Alt-Y: an older killed text in its place
  scambia,                 // Ctrl-T: two characters swapped
  annulla,                 // Ctrl-_
  prefisso_x,              // Ctrl-X, which the next key completes
  cerca_indietro,          // Ctrl-R
  interrompi,              // Ctrl-G
  ridisegna,               // Ctrl-L
  esc,                     // Esc alone
  ctrl_d,
  incolla,    // a bracketed paste; `testo` holds it cleaned to one line
  posizione,  // the terminal's answer to ESC [ 6 n: where its cursor is
  // Not keys but what woke a key read while it waited: the window resized,
  // the program continued after a stop; or nothing came in the time given.
  ridimensionamento,
  ripresa,
  scadenza,
  altro,   // a key the program has no use for: function keys, Alt
           // with another key, control characters, invalid UTF-8
  niente,  // no key press: a mouse report, a string the terminal sent
};

struct Tasto {
  TipoTasto tipo = TipoTasto::niente;
  std::string testo;
  // For `posizione`: the cursor's row and column, from 1 as reported.
  int riga_schermo = 0;
  int colonna = 0;
};

// Decodes the first key of `byte` into `tasto` and returns its length, or
// 0 when the bytes there may still go on (a lone ESC, a sequence or a
// character cut short). With `completo` nothing more is coming soon, and a
// non-empty `byte` always gets a length, but for a paste whose end has not
// come: a paste is waited for whole.
std::size_t decodifica_tasto(std::string_view byte, bool completo,
                             Tasto& tasto);

// `testo` without what a line may not hold: C0 and C1 control characters,
// DEL, escape sequences whole, and bytes that are not valid UTF-8.
std::string solo_stampabile(std::string_view testo);

// A paste's text as one line: its line ends (CR LF, CR, LF) and tabs become
// spaces, but a final line end, which is dropped; then solo_stampabile.
std::string testo_incollato(std::string_view incollato);
