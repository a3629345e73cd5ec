// The line editor on an emulated terminal, for its tests and its fuzz
// target: the screen the program writes before it (a banner, the prompt's
// rows, the prompt's tab), key bytes decoded as the driver decodes them,
// each key handed to the editor and to a model of the line of the test's
// own, what the editor writes applied to the terminal (line feeds made
// CR LF, as the tty makes them), the terminal's answers to ESC [ 6 n given
// back to the editor, and after each step the screen checked:
//   - the rows above the prompt's row as the program wrote them, within
//     what the width shows: on a terminal that keeps its rows, each a part
//     of its first drawing, from its start, no shorter than the narrowest
//     window since cut it (or the screen as written anew at the new
//     width); on one that reflows, the rows (history included) as the
//     same writing reflowed;
//   - the line on the prompt's row after the tab, or on the next row: a
//     run of the model's cells with the cursor's among them, as long as
//     the room allows unless the line ends there, the whole line when it
//     fits, the cursor on its cell; optionally a '<' or a '>' at the edges
//     where text is hidden;
//   - nothing else anywhere: the other rows blank;
//   - the bytes of each step in proportion: about a row for a key.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor_riga.h"
#include "schermo_emulato.h"
#include "tasto.h"

namespace banco {

// The characters typed and pasted: glibc's wcwidth (what the editor
// takes), libvterm and the reflowing model give each the same columns.
// Left out: U+3099 and the like (combining, yet libvterm gives them two
// columns), emoji sequences (ZWJ, skin tones, VS16), which terminals draw
// each their own way, control characters (the editor shows a stand-in).
inline constexpr std::string_view kAlfabeto[] = {
    "a",          "b", "c", "x", "y", "z", "0", "7", " ", "-",
    "\u00e9",      // é
    "\u00f1",      // ñ
    "\u00df",      // ß
    "\u0301",      // combining acute accent
    "\u0308",      // combining diaeresis
    "\u6f22",      // 漢
    "\u5b57",      // 字
    "\u3042",      // あ
    "\U0001F600",  // 😀
};

// A key as the terminal sends it, and what the key decoder must make of
// it. New keys are new rows here and in azioni() (banco_editor.cpp).
struct VoceTasto {
  std::string_view nome, byte;
  TipoTasto tipo;
};
inline constexpr VoceTasto kTasti[] = {
    {"sx", "\x1b[D", TipoTasto::sinistra},
    {"dx", "\x1b[C", TipoTasto::destra},
    {"ini", "\x1b[H", TipoTasto::inizio_riga},
    {"fin", "\x1b[F", TipoTasto::fine_riga},
    {"ctrl-a", "\x01", TipoTasto::inizio_riga},
    {"ctrl-e", "\x05", TipoTasto::fine_riga},
    {"sx-ss3", "\x1bOD", TipoTasto::sinistra},
    {"bs", "\x7f", TipoTasto::indietro},
    {"canc", "\x1b[3~", TipoTasto::cancella},
    {"cu", "\x15", TipoTasto::svuota},
    {"su", "\x1b[A", TipoTasto::precedente},
    {"giu", "\x1b[B", TipoTasto::seguente},
    {"f5", "\x1b[15~", TipoTasto::altro},
    {"cd", "\x04", TipoTasto::ctrl_d},
    {"invio", "\r", TipoTasto::invio},
};

// The bytes a terminal sends for a bracketed paste of `testo`.
std::string incollato(std::string_view testo);
// The bytes of a script: characters as typed, {name} for a key of kTasti,
// {incolla:text} for a paste.
std::string byte_dello_script(std::string_view script);

// The cells of a line by the model's rule: a character with the marks
// after it; marks at the line's start, with no character, a cell alone of
// no columns.
std::vector<std::string> celle_della_riga(std::string_view testo);
int colonne_della_cella(std::string_view cella);

// The line, its cursor and the history, as the keys make them.
class ModelloRiga {
 public:
  explicit ModelloRiga(std::vector<std::string> storia);
  // The key applied: what the editor must answer, or nullopt for a key
  // the model does not know (the caller does not give it to the editor).
  std::optional<EditorRiga::Esito> applica(const Tasto& tasto);

  const std::string& testo() const { return testo_; }
  std::size_t cursore() const { return cursore_; }  // a byte of testo()
  std::size_t cella_del_cursore() const;
  const std::vector<std::string>& storia() const { return storia_; }

  // For the keys' actions.
  void inserisci(std::string_view testo);
  void togli(std::size_t da, std::size_t a);  // bytes; the cursor at da
  void vai(std::size_t byte) { cursore_ = byte; }
  std::size_t cella_prima(std::size_t byte) const;  // the start before
  std::size_t cella_dopo(std::size_t byte) const;   // the end after
  void richiama(int passo);                         // -1 Up, +1 Down

 private:
  std::string testo_;
  std::size_t cursore_ = 0;
  std::vector<std::string> storia_;
  std::vector<std::string> voci_;  // the history, edits kept, and the line
  std::size_t voce_;
  bool ctrl_d_prima_ = false;
};

struct Opzioni {
  int colonne = 80, righe = 24;
  std::vector<std::string> storia;
  bool segni_ai_bordi = true;  // a '<' or '>' marks hidden text
};

class Banco {
 public:
  Banco(std::unique_ptr<terminale::SchermoEmulato> schermo, Opzioni opzioni);
  ~Banco();

  // Keys as the terminal sends them, each decoded, applied and checked.
  // The outcome of the last key.
  EditorRiga::Esito premi(std::string_view byte);
  EditorRiga::Esito premi_script(std::string_view script) {
    return premi(byte_dello_script(script));
  }
  // One decoded key (a key the model does not know is left out).
  EditorRiga::Esito tasto(const Tasto& tasto);
  // The window resized: the terminal first, then the editor told.
  void ridimensiona(int colonne, int righe);
  void ridimensiona(int colonne) { ridimensiona(colonne, altezza_); }
  // While kept, the terminal's answers wait for rispondi() or nessuna().
  void trattieni_risposte(bool trattieni) { trattieni_ = trattieni; }
  void rispondi();
  // The answers lost: the driver tells the editor that none came.
  void nessuna_risposta();
  // The program's screen and a new editor, after the last one ended.
  void ricomincia();

  bool finito() const { return finito_; }
  bool attende_posizione() const;
  // What went wrong so far, each with the step it came after; "" if
  // nothing did.
  const std::string& errori() const { return errori_; }
  // The check now; "" when all holds.
  std::string controlla() const;
  // The screen, rows numbered, the cursor marked, for messages.
  std::string descrizione() const;

  const ModelloRiga& modello() const { return *modello_; }
  const std::string& uscita() const { return uscita_; }  // the last step's
  int colonne() const { return colonne_; }

 private:
  void avvia();
  void scrivi(std::string_view byte);  // to the terminal, as the tty does
  void dopo_passo(const std::string& passo, bool ridisegno);
  bool consegna();
  void raccogli_risposte();
  std::string verifica(std::size_t& byte_mostrati) const;
  std::string controlla_sopra(const std::vector<terminale::RigaCelle>& righe,
                              int& riga_prompt) const;
  std::string controlla_riga(const terminale::RigaCelle& riga, int inizio,
                             int colonna, std::size_t& byte_mostrati) const;

  Opzioni opzioni_;
  int colonne_, altezza_;
  std::unique_ptr<terminale::SchermoEmulato> schermo_, riferimento_;
  std::vector<terminale::RigaCelle> originali_;  // the rows above, at first
  int piu_stretta_;  // the narrowest width since they were written
  int piu_larga_;    // and the widest
  std::vector<std::string> storia_;  // the editor's history
  Tagliati tagliati_;                // and what it killed
  std::unique_ptr<EditorRiga> editor_;
  std::unique_ptr<ModelloRiga> modello_;
  std::string in_arrivo_;  // answers not given yet
  bool trattieni_ = false;
  bool finito_ = false;
  // The prompt's row was pushed out of the program's reach, into the
  // terminal's history.
  mutable bool fuori_portata_ = false;
  std::string uscita_;
  std::string errori_;
  std::size_t byte_mostrati_ = 0;  // of the line's cells, at the last check
};

}  // namespace banco
