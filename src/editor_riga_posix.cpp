// The line editor's driver at a POSIX terminal: keys in, the editor's
// drawing out, resizes and continues handed to it while it waits.
#include <optional>
#include <string>

#include "console.h"
#include "console_interna.h"
#include "editor_riga.h"
#include "terminale_posix.h"

namespace {

// Written past stdio, as the signal handlers write. A write the terminal
// fails means it went away: the next read tells, and the line is dropped
// as at a hangup.
void scrivi_uscita(const std::string& uscita) {
  if (!uscita.empty()) scrivi_al_terminale(uscita.data(), uscita.size());
}

// The editor takes the wake-ups of the reads it makes, for as long as it
// edits.
class RisveglioAlEditor {
 public:
  explicit RisveglioAlEditor(EditorRiga& editor) {
    tty.al_risveglio = [&editor](Risveglio risveglio) {
      std::string uscita;
      if (risveglio.ripreso) editor.riprendi(uscita);
      if (risveglio.ridimensionato)
        editor.ridimensiona(colonne_terminale(), uscita);
      scrivi_uscita(uscita);
    };
  }
  ~RisveglioAlEditor() { tty.al_risveglio = nullptr; }
  RisveglioAlEditor(const RisveglioAlEditor&) = delete;
  RisveglioAlEditor& operator=(const RisveglioAlEditor&) = delete;
};

// Standard input and output are both a terminal that takes control
// sequences: the editor can draw there.
bool editor_possibile() { return tty.in != 0 && tty.capace; }

}  // namespace

std::optional<std::string> leggi_riga_modificabile() {
  if (!editor_possibile()) return std::nullopt;
  ModoPerLettura grezzo(ModoTerminale::grezzo);
  svuota_uscita();
  // The width is measured now: a resize before matters no more (cleared
  // first, so that one coming meanwhile is not lost).
  tty.ridimensionato = 0;
  EditorRiga editor(tty.riga_corrente, colonne_terminale(), tty.storia,
                    tty.tagliati);
  RisveglioAlEditor risveglio(editor);
  std::string uscita;
  editor.inizia(uscita);
  scrivi_uscita(uscita);
  for (;;) {
    // The end of input here is a terminal gone away (Ctrl-D is a key in
    // this mode): the unfinished line is dropped with it.
    const Tasto tasto = leggi_tasto_intero();
    uscita.clear();
    const EditorRiga::Esito esito = editor.tasto(tasto, uscita);
    scrivi_uscita(uscita);
    switch (esito) {
      case EditorRiga::Esito::continua: continue;
      case EditorRiga::Esito::pulisci_schermo:
        // The screen cleared and drawn again, up to the prompt's row text
        // (the last written), then the line.
        uscita = "\x1b[H\x1b[2J" + scritto_sullo_schermo();
        editor.ridisegna(uscita);
        scrivi_uscita(uscita);
        continue;
      case EditorRiga::Esito::fine_input: segna_fine_input(); throw FineInput{};
      case EditorRiga::Esito::ultima_riga: segna_fine_input(); [[fallthrough]];
      case EditorRiga::Esito::invio:
        annota_sullo_schermo(editor.riga_mostrata() + "\n");
        tty.riga_corrente.clear();  // the editor ended its row
        return editor.testo();
    }
  }
}
