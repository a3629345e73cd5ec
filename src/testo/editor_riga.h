// The line editor of a terminal, for the search text and the strings typed
// at I, with no input or output of its own: given decoded keys and the
// window's width, it says what to write to the terminal. Its driver
// (riga_modificabile_posix.cpp) reads the keys and writes what it says. The
// keys are readline's, in its emacs mode: moves by characters and words, kills
// into a ring that Ctrl-Y and Alt-Y yank from, transposition, undo, the
// history and its reverse incremental search.
//
// The line is shown after the prompt's text, on the row where the prompt
// left the cursor (on a row of its own below it when the prompt leaves
// less than half the row), and never wraps: when it is longer than the
// room, the part around the cursor is shown, as in readline's
// horizontal-scroll mode, a `<` in the room's first column saying that
// text is hidden before, a `>` in its last that text is hidden after; the
// marks are no part of the line. An edit writes at most one row. Each
// character takes the columns the terminal gives it: two for East Asian
// wide characters, none for combining marks. How the part shown is chosen
// is told in editor_riga.cpp.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tasto.h"

// What a terminal does with its rows when the window's width changes: it
// wraps them again at the new width (tmux, VTE, kitty, xterm.js), or it
// cuts them at the right edge and leaves them where they are (xterm, urxvt,
// the Linux console, libvterm).
enum class Ridisposizione { sconosciuta, ridispone, taglia };

// The texts killed in this run, for Ctrl-Y in any line after.
struct Tagliati {
  std::vector<std::string> testi;  // newest first
  std::size_t cima = 0;            // the one Ctrl-Y yanks; Alt-Y moves it
};

class EditorRiga {
 public:
  enum class Esito {
    continua,         // keep on editing
    invio,            // Enter: testo() is the line
    ultima_riga,      // Ctrl-D twice after some text: the line, then the end
    fine_input,       // Ctrl-D on an empty line
    pulisci_schermo,  // Ctrl-L: nothing written; the driver clears the
                      // screen, draws it again, then calls ridisegna()
  };

  // `prima`: what the prompt wrote on the cursor's row, from its start
  // (the tab before the line); `colonne`: the window's width; `storia`:
  // the lines typed earlier in this run, oldest first, which Up and Down
  // bring back and Enter adds to; `tagliati`: the run's kill ring.
  EditorRiga(std::string_view prima, int colonne,
             std::vector<std::string>& storia, Tagliati& tagliati);

  // The line's first drawing (empty): nothing, or the move to a row of its
  // own.
  void inizia(std::string& uscita);
  // One key; appends to `uscita` what shows its effect.
  Esito tasto(const Tasto& tasto, std::string& uscita);
  // The window's height in screen rows: where it has one only, the line never
  // goes on a row of its own below the prompt's, which would scroll it away.
  void imposta_altezza(int altezza);
  // What the terminal is known or supposed to do on a resize, until a
  // resize shows it.
  void supponi(Ridisposizione ridisposizione);
  // What the last resize showed, if it did.
  Ridisposizione ridisposizione() const { return ridisposizione_; }
  // The screen row (from 1) the prompt's row was drawn again on after the
  // last resize; 0 when none told it.
  int riga_schermo_del_prompt() const { return riga_schermo_prompt_; }

  // The window is now `colonne` x `altezza` screen rows. Where the terminal put
  // the row is not guessed: the editor asks it where its cursor is (ESC [ 6 n)
  // and draws the prompt's row and the line again when the answer comes,
  // as a key of type `posizione`, or, when none comes, senza_posizione().
  void ridimensiona(int colonne, int altezza, std::string& uscita);
  bool attende_posizione() const { return ridimensionamento_.domande > 0; }
  // No answer came: the row is taken to be where the terminal is supposed
  // to have put it.
  void senza_posizione(std::string& uscita);
  // After a stop and fg, with the cursor at the start of a row the shell
  // left: the prompt's row and the line drawn again, the cursor where it
  // was in the line.
  void riprendi(std::string& uscita);
  // After Ctrl-L, with the screen drawn again up to the prompt's row text:
  // the line drawn, the cursor where it was.
  void ridisegna(std::string& uscita);

  const std::string& testo() const { return testo_; }
  // What the line's row shows now, the marks included, from the prompt's
  // row text on ("\n" first when the line has a row of its own).
  std::string riga_mostrata() const;

 private:
  // An edit, as undo takes it back: `inserito` bytes from `da` were
  // `tolto`.
  struct Modifica {
    std::size_t da;
    std::string tolto;
    std::size_t inserito;
    std::size_t digitati;  // characters typed one by one, merged into it
  };
  struct Voce {
    std::string testo;
    std::vector<Modifica> modifiche;  // oldest first
  };
  // A reverse incremental search, and the line as it was before it.
  struct Ricerca {
    std::string domanda;
    bool fallita = false;
    std::size_t voce_prima, cursore_prima;
  };
  // What the last key did, for the keys that go on from it.
  enum class Ultimo { altro, taglio, rimesso };

  Esito modifica(TipoTasto tipo, const Tasto& tasto, std::string& uscita);
  bool in_ricerca(const Tasto& tasto, std::string& uscita);
  void cerca(bool oltre);
  std::string prompt() const;
  void ridisegna_riga(std::string& uscita);
  void prendi_riga(bool pulisci, std::string& uscita);
  void sostituisci(std::size_t da, std::size_t a, std::string_view nuovo,
                   bool digitato = false);
  void inserisci(std::string_view testo, bool digitato = false);
  void togli(std::size_t da, std::size_t a);
  void taglia(std::size_t da, std::size_t a);
  void rimetti(std::size_t da, std::size_t a, const std::string& testo);
  void scambia();
  void annulla();
  void richiama(std::size_t voce);
  void chiudi(std::string& uscita);
  int stanza() const;
  bool con_segni() const;
  int segno_prima(std::size_t vista) const;
  bool termine_in_vista(std::size_t vista) const;
  bool cursore_in_vista(std::size_t vista) const;
  void aggiusta_vista();
  std::vector<std::string> celle() const;
  void aggiorna(std::string& uscita);
  void vai_alla_colonna(int colonna, std::string& uscita);
  void ridisegna_dopo_ridimensionamento(int riga, int colonna,
                                        std::string& uscita);
  void ridisegna_da(int su, int riga, std::string& uscita);
  bool riga_schermo_propria_dopo(int s) const;

  std::string prima_;
  int colonne_;
  std::vector<std::string>& storia_;
  Tagliati& tagliati_;
  std::vector<Voce> voci_;  // the history, edits kept, and this line
  std::size_t voce_;        // the one shown, in voci_
  std::string testo_;
  // A byte of testo_: never between a character and its combining marks.
  std::size_t cursore_ = 0;
  std::size_t vista_ = 0;  // the byte of testo_ shown first
  bool ctrl_d_prima_ = false;
  bool prefisso_x_ = false;            // Ctrl-X came: the next key completes it
  Ultimo ultimo_ = Ultimo::altro;      // what the last key did
  Ultimo precedente_ = Ultimo::altro;  // and the one before
  std::size_t rimesso_da_ = 0, rimesso_a_ = 0;  // the text yanked last
  std::optional<Ricerca> ricerca_;

  // The screen as the editor left it.
  bool riga_schermo_propria_ =
      false;                  // the line is on the row after the prompt's
  int inizio_ = 0;            // the column the line starts at
  int estensione_prima_ = 0;  // the columns prima's characters reach
  std::vector<std::string> mostrate_;  // the cells from inizio_ on, each
                                       // character with its marks; "" for
                                       // a wide character's second cell
  int colonna_ = 0;                    // the terminal's cursor
  bool a_capo_in_attesa_ = false;      // the last column written: the next
                                       // character would wrap

  // The resizes not yet answered: the screen as the editor left it before
  // the first of them, and the narrowest width since.
  struct Ridimensionamento {
    int domande = 0;
    int colonna = 0;
    int colonne = 0;
    bool riga_schermo_propria = false;
    int minime = 0;
    // The columns of each cell the row held, from its start, and the one
    // the cursor stood on (the count when after the last).
    std::vector<int> larghezze;
    std::size_t cella_del_cursore = 0;
    std::vector<int> intermedie;  // the widths on the way to the last
  } ridimensionamento_;
  // Where the cursor is once the row is wrapped again at the new width.
  struct Ridisposta {
    int giu = 0;  // rows below the row's first
    int colonna = 0;
    bool in_attesa = false;  // after a last cell that fills its row
  };
  Ridisposta ridisposta() const;
  Ridisposizione ridisposizione_ = Ridisposizione::sconosciuta;
  Ridisposizione supposta_ = Ridisposizione::ridispone;
  int altezza_ = 0;
  int riga_schermo_prompt_ = 0;
};

// `testo` written from column `colonna` of a row (the last column filled,
// with `a_capo_in_attesa`) as a terminal `colonne` wide writes it, by the
// rule of colonna_dopo: the byte each new row starts at, and where the
// cursor is left.
struct Disposizione {
  std::vector<std::size_t> righe_schermo_nuove;
  int colonna = 0;
  bool a_capo_in_attesa = false;
};
Disposizione disposizione(std::string_view testo, int colonne, int colonna,
                          bool a_capo_in_attesa);

// How much of `testo`, written from column `inizio`, ends by column
// `limite` on the same row: its bytes (the rule of colonna_dopo).
std::size_t entra_in_riga_schermo(std::string_view testo, int inizio,
                                  int limite);

// ESC [ `numero` `finale`, the number left out when it is 1 (a move by
// one, as terminals take it).
std::string sequenza_csi(int numero, char finale);

// The column where writing `testo` from a row's start leaves the cursor, in
// a window `colonne` wide: tabs to every eighth column but never past the
// last one, each character as wide as larghezza_carattere says, wrapping
// as terminals wrap.
int colonna_dopo(std::string_view testo, int colonne);
