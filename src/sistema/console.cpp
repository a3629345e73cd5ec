// Console services that are the same on every platform: the input layer
// shared by key and line reads, the keys as whole key presses, the pause
// and the yes/no question.
#include "console.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include "file.h"
#include "lettura.h"
#include "riga_modificabile.h"
#include "schermo.h"
#include "tasto.h"
#include "testo.h"

namespace {

// The input not used yet, in one place: bytes read from standard input,
// shared by key and line reads so that nothing typed ahead is lost
// between the two, and whether the input has ended (every later read meets
// its end then, so a terminal's end of input after a last line is not
// forgotten) or the terminal went away.
struct CodaIngresso {
  std::string in_attesa;
  std::size_t consumati = 0;
  bool finito = false;
  bool terminale_perso = false;
  bool risvegliata = false;  // the last read ended on a wake-up

  std::string_view resto() const {
    return std::string_view(in_attesa).substr(consumati);
  }
  bool vuota() const { return consumati == in_attesa.size(); }
};
CodaIngresso coda;

// Given by the commands at start-up.
UscitaNonScrivibile gestore_uscita = nullptr;

// How long a key read waits for the rest of a key that came in part: a
// lone ESC does nothing anywhere, so the wait costs nothing, and a slow
// link may space a key's bytes this far apart.
constexpr int kAttesaSeguitoMs = 500;

// Reads more input into the queue; false at its end, or when `attesa_ms`
// (if not negative) passed with nothing new, or on a wake-up if
// `al_risveglio` (else the read goes on: a key's bytes are never split by
// one, which waits until the key is whole).
bool riempi(bool per_tasto, int attesa_ms = -1, bool al_risveglio = false) {
  svuota_uscita();
  if (coda.finito) return false;
  std::string dati;
  // A console read may give nothing (half a character held back): again.
  while (dati.empty()) {
    switch (leggi_ingresso(dati, per_tasto, attesa_ms)) {
      case Ingresso::terminale_perso:
        coda.terminale_perso = true;
        [[fallthrough]];
      case Ingresso::fine: coda.finito = true; return false;
      case Ingresso::niente: return false;
      case Ingresso::risveglio:
        if (!al_risveglio) continue;
        coda.risvegliata = true;
        return false;
      case Ingresso::dati: break;
    }
  }
  coda.in_attesa.erase(0, coda.consumati);
  coda.consumati = 0;
  coda.in_attesa += dati;
  return true;
}

// The length of the first key in the queue, reading more while it may go
// on: a short wait for the rest of a key, none for the rest of a paste.
std::size_t misura_primo_tasto(Tasto& tasto) {
  for (;;) {
    if (std::size_t lunghezza = decodifica_tasto(coda.resto(), false, tasto))
      return lunghezza;
    if (riempi(true, kAttesaSeguitoMs)) continue;
    if (coda.finito) break;
    if (std::size_t lunghezza = decodifica_tasto(coda.resto(), true, tasto))
      return lunghezza;
    if (!riempi(true)) break;  // a paste not yet ended
  }
  // The input ended inside a key: a paste cut short is dropped.
  const std::size_t lunghezza = decodifica_tasto(coda.resto(), true, tasto);
  if (lunghezza == 0) throw FineInput{};
  return lunghezza;
}

}  // namespace

void segna_fine_input() { coda.finito = true; }

void registra_uscita_non_scrivibile(UscitaNonScrivibile gestore) {
  gestore_uscita = gestore;
}

void uscita_non_scrivibile(int errore) {
  ripristina_console();
  if (gestore_uscita != nullptr)
    gestore_uscita(std::error_code(errore, std::generic_category()));
  // No handler, or one that returned: the program cannot go on unseen.
  (void)std::fputs("ricerca: errore interno: uscita standard non scrivibile\n",
                   stderr);
  std::abort();
}

void svuota_uscita() {
  if (std::fflush(stdout) != 0) uscita_non_scrivibile(errno);
}

Tasto leggi_tasto_intero(std::string* byte, int attesa_ms) {
  const ModoPerTasto modo;
  for (;;) {
    svuota_uscita();
    if (const TipoTasto tipo = risveglio(); tipo != TipoTasto::niente)
      return Tasto{tipo, {}};
    coda.risvegliata = false;
    if (coda.vuota() && !riempi(true, attesa_ms, true)) {
      if (coda.finito) throw FineInput{};
      // The wake-up's own event may have been taken already, above.
      if (coda.risvegliata) continue;
      return Tasto{TipoTasto::scadenza, {}};
    }
    Tasto tasto;
    std::size_t lunghezza = 1;
    if (tasti_in_sequenze()) {
      lunghezza = misura_primo_tasto(tasto);
    } else {
      tasto.tipo = TipoTasto::carattere;
      tasto.testo.assign(1, coda.resto().front());
    }
    const char primo = coda.resto()[0];
    if (byte) byte->assign(coda.resto().substr(0, lunghezza));
    coda.consumati += lunghezza;
    if (lunghezza == 1 && tasto_di_segnale(primo)) continue;
    return tasto;
  }
}

namespace {

// A key at the menu, a question or the pause, its bytes in `byte`: a paste
// and what is no key press (a mouse report, a position nobody asked for)
// are passed over whole; a wake-up is seen to and the read goes on.
Tasto tasto_premuto(std::string& byte) {
  for (;;) {
    Tasto tasto = leggi_tasto_intero(&byte);
    switch (tasto.tipo) {
      case TipoTasto::ridimensionamento:
      case TipoTasto::ripresa: dopo_risveglio(tasto.tipo); continue;
      case TipoTasto::incolla:
      case TipoTasto::niente:
      case TipoTasto::posizione:
      case TipoTasto::scadenza: continue;
      default: return tasto;
    }
  }
}

}  // namespace

char leggi_tasto() {
  std::string byte;
  // At a terminal Ctrl-D is the end of input here too, as in a line; piped,
  // the byte is a key like any other.
  if (tasto_premuto(byte).tipo == TipoTasto::ctrl_d) {
    segna_fine_input();
    throw FineInput{};
  }
  return byte[0];
}

std::string leggi_riga() {
  if (auto modificata = leggi_riga_modificabile()) return *modificata;
  std::string riga;
  bool letto_qualcosa = false;
  for (;;) {
    if (coda.vuota() && !riempi(false)) {
      if (!letto_qualcosa || coda.terminale_perso) throw FineInput{};
      break;  // a last line without its line end
    }
    letto_qualcosa = true;
    std::size_t a_capo = coda.in_attesa.find('\n', coda.consumati);
    if (a_capo == std::string::npos) {
      riga += coda.resto();
      coda.consumati = coda.in_attesa.size();
      continue;
    }
    riga += coda.resto().substr(0, a_capo - coda.consumati);
    coda.consumati = a_capo + 1;
    if (!riga.empty() && riga.back() == '\r') riga.pop_back();
    break;
  }
  // Typed at a terminal in its own line mode, the line may hold what the
  // editor would never have taken: cursor keys' sequences, control
  // characters. Piped input is taken as it is.
  return tasti_in_sequenze() ? solo_stampabile(riga) : riga;
}

void pausa() {
  scrivi("Premere un tasto per continuare . . . ");
  // Any key, as the prompt says: Ctrl-D too, which then ends the program
  // at the menu.
  std::string byte;
  (void)tasto_premuto(byte);
  scrivi("\n");
}

char chiedi_si_no() {
  for (;;) {
    char c = minuscola(leggi_tasto());
    if (c == 's' || c == 'n') return c;
  }
}
