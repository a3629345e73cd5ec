// The line editor's driver at a POSIX terminal: keys in, the editor's
// drawing out; a resize or a continue handed to it as the key read returns
// them, and, after a resize, the terminal's answer to where its cursor is
// waited for a short while, the keys typed meanwhile kept for after it.
#include <algorithm>
#include <deque>
#include <optional>
#include <string>

#include "console.h"
#include "console_posix.h"
#include "editor_riga.h"
#include "riga_modificabile.h"
#include "schermo.h"

namespace {

// How long a resize waits for the terminal to say where its cursor is:
// a terminal answers at once, a slow link within this. One that does not
// answer is asked no more in this run.
constexpr int kAttesaPosizioneMs = 500;

// Standard input and output are both a terminal that takes control
// sequences: the editor can draw there.
bool editor_possibile() {
  return tty.ingresso_terminale != 0 && tty.accetta_sequenze;
}

// The next key for the editor: while it waits for the terminal's answer,
// the keys that come first are kept for after it, and the answer, a
// wake-up or the end of the wait comes first.
Tasto prossimo_tasto(EditorRiga& editor, std::deque<Tasto>& rimandati) {
  while (editor.attende_posizione()) {
    Tasto tasto = leggi_tasto_intero(nullptr, kAttesaPosizioneMs);
    switch (tasto.tipo) {
      case TipoTasto::scadenza:
      case TipoTasto::posizione:
      case TipoTasto::ridimensionamento:
      case TipoTasto::ripresa: return tasto;
      default: rimandati.push_back(std::move(tasto));
    }
  }
  if (!rimandati.empty()) {
    Tasto tasto = std::move(rimandati.front());
    rimandati.pop_front();
    return tasto;
  }
  return leggi_tasto_intero();
}

// After the terminal said where its cursor is and the line was drawn
// again: what the resize showed of the terminal kept for the run; where
// the terminal cuts its rows and the window widened, the rows above the
// prompt's written again (see riscrivi_righe_schermo).
void dopo_ridimensionamento(const EditorRiga& editor, int colonne_prima,
                            std::string& uscita) {
  ridisposizione_vista(editor.ridisposizione());
  if (tty.ridisposizione != Ridisposizione::taglia ||
      colonne_terminale() <= colonne_prima)
    return;
  // Without the terminal's word, the prompt's row is where the rows since
  // the clear put it.
  const int riga_prompt =
      editor.riga_schermo_del_prompt() > 0
          ? editor.riga_schermo_del_prompt()
          : std::min(tty.riga_schermo + 1, altezza_terminale());
  riscrivi_righe_schermo(riga_prompt, uscita);
}

}  // namespace

std::optional<std::string> leggi_riga_modificabile() {
  if (!editor_possibile()) return std::nullopt;
  ModoPerLettura grezzo(ModoTerminale::grezzo);
  svuota_uscita();
  // The width is measured now: a resize before matters no more (cleared
  // first, so that one coming meanwhile is not lost).
  dimentica_ridimensionamento();
  EditorRiga editor(tty.testo_riga_schermo, colonne_terminale(), tty.storia,
                    tty.tagliati);
  editor.supponi(tty.ridisposizione);
  editor.imposta_altezza(altezza_terminale());
  std::deque<Tasto> rimandati;
  // The window's width before the resizes not yet answered.
  int colonne_prima = colonne_terminale();
  std::string uscita;
  editor.inizia(uscita);
  disegna(uscita);
  for (;;) {
    uscita.clear();
    // The end of input here is a terminal gone away (Ctrl-D is a key in
    // this mode): the unfinished line is dropped with it.
    const Tasto tasto = prossimo_tasto(editor, rimandati);
    EditorRiga::Esito esito = EditorRiga::Esito::continua;
    switch (tasto.tipo) {
      case TipoTasto::ridimensionamento:
        if (const int prima = ridimensionata(); !editor.attende_posizione())
          colonne_prima = prima;
        editor.ridimensiona(colonne_terminale(), altezza_terminale(), uscita);
        if (tty.posizione_senza_risposta) {
          editor.senza_posizione(uscita);
          dopo_ridimensionamento(editor, colonne_prima, uscita);
        }
        break;
      case TipoTasto::posizione:
        if (!editor.attende_posizione()) break;  // asked by nobody
        esito = editor.tasto(tasto, uscita);
        if (!editor.attende_posizione())
          dopo_ridimensionamento(editor, colonne_prima, uscita);
        break;
      case TipoTasto::ripresa:
        schermo_ignoto();
        editor.riprendi(uscita);
        break;
      case TipoTasto::scadenza:
        posizione_senza_risposta();
        editor.senza_posizione(uscita);
        break;
      default: esito = editor.tasto(tasto, uscita);
    }
    disegna(uscita);
    ridisposizione_vista(editor.ridisposizione());
    switch (esito) {
      case EditorRiga::Esito::continua: continue;
      case EditorRiga::Esito::pulisci_schermo:
        // The screen cleared and drawn again, up to the prompt's row text
        // (the last written), then the line.
        uscita = schermo_di_nuovo();
        editor.ridisegna(uscita);
        disegna(uscita);
        continue;
      case EditorRiga::Esito::fine_input: segna_fine_input(); throw FineInput{};
      case EditorRiga::Esito::ultima_riga: segna_fine_input(); [[fallthrough]];
      case EditorRiga::Esito::invio:
        // The editor ended its row with a line end.
        riga_finita(editor.riga_mostrata() + "\n");
        return editor.testo();
    }
  }
}
