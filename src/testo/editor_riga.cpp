// The line editor: the line, its cursor and its history, and the cells it
// last drew, so that each key writes only what it changed.
//
// A character takes the columns larghezza_carattere gives it; a combining
// mark (no columns) belongs to the cell of the character before it. The
// cursor moves by cells, so it never stands between a character and its
// marks: Left, Right and Delete take a character with its marks, while
// Backspace takes one code point, the last mark first, as each was typed.
//
// The row: the line starts at the column the prompt's text leaves (a tab
// stops at the last column, as terminals do). The part shown starts at a
// character of the line and takes the cells up to the last column; when
// the cursor is at the end its cell must be free too, so nothing is ever
// written past the last column. A wide character that does not fit at the
// end is left out. When the cursor would leave the part shown, the part
// moves so that the cursor lands in the middle of the room (scrolled by
// half the room, as single-line editors do); then, and after any edit or
// resize, it moves back over the text before it as far as the line's end
// still shows, so that no column is left empty that text could fill. When
// the whole line fits, it is all shown.
//
// The edits are kept, each with what it took away, so that undo takes
// them back one by one to the line as it was given: empty, or the line of
// the history as it was recalled (each line of the history keeps its own
// edits, as in readline).
#include "editor_riga.h"

#include <algorithm>
#include <climits>

#include "larghezza.h"
#include "testo.h"

namespace {

// A cell shows its character and at most this many marks, as terminals
// keep a few: a paste of marks alone cannot make one cell write kilobytes.
constexpr int kMarchiPerCella = 8;
// What a control character or a byte that is not UTF-8 shows as.
constexpr std::string_view kSostituto = "\xEF\xBF\xBD";  // U+FFFD
// readline's numbers: the texts its kill ring keeps, and the characters
// typed one after another that one undo takes away.
constexpr std::size_t kMassimoTagliati = 10;
constexpr std::size_t kDigitatiPerModifica = 20;
// The marks of text hidden before and after the part shown, and the
// least room that has them (a wide character fits between the two).
constexpr std::string_view kNascostoPrima = "<", kNascostoDopo = ">";
constexpr int kStanzaPerSegni = 4;
// The search's prompts, as readline's.
constexpr std::string_view kCercaIndietro = "(reverse-i-search)`";
constexpr std::string_view kCercaFallita = "(failed reverse-i-search)`";
constexpr std::string_view kFineDomanda = "': ";

// Columns of the character at `i`; a stray byte or an ASCII control shows
// as one stand-in.
int larghezza(std::string_view t, std::size_t i) {
  const std::size_t lunghezza = passo_utf8(t, i);
  return lunghezza == 1 ? 1 : larghezza_carattere(t.substr(i, lunghezza));
}

// The end of the cell that starts at `i`: its character and the marks
// after it.
std::size_t termine_cella(std::string_view t, std::size_t i) {
  i += passo_utf8(t, i);
  while (i < t.size() && larghezza(t, i) == 0) i += passo_utf8(t, i);
  return i;
}

// The start of the cell before byte `i`.
std::size_t inizio_cella(std::string_view t, std::size_t i) {
  do i -= passo_indietro_utf8(t, i);
  while (i > 0 && larghezza(t, i) == 0);
  return i;
}

// Whether the cell at `i` is a word's, by its character (its marks go
// with it).
bool di_parola(std::string_view t, std::size_t i) {
  return carattere_di_parola(t.substr(i, passo_utf8(t, i)));
}

// readline's forward-word: past what is no word, then past the word.
std::size_t termine_parola(std::string_view t, std::size_t i) {
  while (i < t.size() && !di_parola(t, i)) i = termine_cella(t, i);
  while (i < t.size() && di_parola(t, i)) i = termine_cella(t, i);
  return i;
}

// readline's backward-word: back over what is no word, then the word.
std::size_t inizio_parola(std::string_view t, std::size_t i) {
  while (i > 0 && !di_parola(t, inizio_cella(t, i))) i = inizio_cella(t, i);
  while (i > 0 && di_parola(t, inizio_cella(t, i))) i = inizio_cella(t, i);
  return i;
}

// readline's unix-word-rubout: back over spaces, then up to the space
// before.
std::size_t dopo_spazio(std::string_view t, std::size_t i) {
  const auto spazio = [t](std::size_t cella) {
    return t[cella] == ' ' || t[cella] == '\t';
  };
  while (i > 0 && spazio(inizio_cella(t, i))) i = inizio_cella(t, i);
  while (i > 0 && !spazio(inizio_cella(t, i))) i = inizio_cella(t, i);
  return i;
}

// The last match of `domanda` in `riga` that starts at byte `da` or
// before, at a cell's start (never on a mark).
std::size_t trova(std::string_view riga, std::string_view domanda,
                  std::size_t da) {
  for (std::size_t i = riga.rfind(domanda, da); i != std::string_view::npos;
       i = i > 0 ? riga.rfind(domanda, i - 1) : std::string_view::npos)
    if (i == riga.size() || larghezza(riga, i) != 0) return i;
  return std::string_view::npos;
}

// Columns of the text from byte `da` to byte `a`, counted up to just past
// `limite`.
int colonne_tra(std::string_view t, std::size_t da, std::size_t a,
                int limite = INT_MAX - 2) {
  int colonne = 0;
  for (std::size_t i = da; i < a && colonne <= limite; i += passo_utf8(t, i))
    colonne += larghezza(t, i);
  return colonne;
}

// What a cell (a character and its marks) writes on the terminal.
std::string mostra(std::string_view cella) {
  const std::size_t lunghezza = passo_utf8(cella, 0);
  const auto primo = static_cast<unsigned char>(cella[0]);
  const bool controllo =
      lunghezza == 1
          ? primo < 0x20 || primo >= 0x7f
          : controllo_c1(reinterpret_cast<const unsigned char*>(cella.data()),
                         lunghezza);
  std::string scritto(controllo ? kSostituto : cella.substr(0, lunghezza));
  std::size_t i = lunghezza;
  for (int marchi = 0; i < cella.size() && marchi < kMarchiPerCella; ++marchi)
    i += passo_utf8(cella, i);
  scritto += cella.substr(lunghezza, i - lunghezza);
  return scritto;
}

// The longest end of `testo` that takes at most `colonne` columns.
std::string_view coda_in(std::string_view testo, int colonne) {
  std::size_t inizio = testo.size();
  for (int usate = 0; inizio > 0;) {
    const std::size_t cella = inizio_cella(testo, inizio);
    usate += colonne_tra(testo, cella, inizio);
    if (usate > colonne) break;
    inizio = cella;
  }
  return testo.substr(inizio);
}

// The cursor after the prompt's row text written from column 0.
struct DopoPrima {
  int colonna = 0;
  bool a_capo_in_attesa = false;  // it filled the last column
  int estensione = 0;             // the columns its characters reach
};

// Writes `testo` from column 0 as a terminal `colonne` wide does it, and
// tells `a_capo` the byte each new row starts at: a line end starts one,
// a tab goes to the next multiple of 8 but never past the last column, a
// character past the last column wraps (a wide one at the last column
// wraps first), escape sequences take no room.
template <typename A_capo>
DopoPrima disponi(std::string_view testo, int colonne, A_capo&& a_capo,
                  int inizio = 0, bool in_attesa = false) {
  DopoPrima dopo;
  dopo.colonna = inizio;
  dopo.a_capo_in_attesa = in_attesa;
  for (std::size_t i = 0; i < testo.size(); i += passo_utf8(testo, i)) {
    const auto c = static_cast<unsigned char>(testo[i]);
    if (c == 0x1b && i + 1 < testo.size() && testo[i + 1] == '[') {
      for (i += 2; i < testo.size() && (testo[i] < 0x40 || testo[i] > 0x7e);)
        ++i;
      continue;  // its final byte is stepped over
    }
    if (c == '\n') {
      dopo = DopoPrima{};
      a_capo(i + 1);
      continue;
    }
    if (c == '\t') {
      dopo.colonna = std::min(colonne - 1, (dopo.colonna / 8 + 1) * 8);
      dopo.a_capo_in_attesa = false;
    }
    if (c == '\r') {
      dopo.colonna = 0;
      dopo.a_capo_in_attesa = false;
    }
    if (c < 0x20 || c == 0x7f) continue;
    const int w = std::min(larghezza(testo, i), colonne);
    if (w == 0) continue;
    if (dopo.a_capo_in_attesa || dopo.colonna + w > colonne) {
      dopo.colonna = 0;
      dopo.a_capo_in_attesa = false;
      a_capo(i);
    }
    dopo.estensione = dopo.colonna + w;
    dopo.a_capo_in_attesa = dopo.estensione >= colonne;
    dopo.colonna = std::min(dopo.estensione, colonne - 1);
  }
  return dopo;
}

// Where writing `prima` from column 0 leaves the cursor.
DopoPrima misura_prima(std::string_view prima, int colonne) {
  return disponi(prima, colonne, [](std::size_t) {});
}

}  // namespace

std::string sequenza_csi(int numero, char finale) {
  return "\x1b[" + (numero == 1 ? std::string() : std::to_string(numero)) +
         finale;
}

int colonna_dopo(std::string_view testo, int colonne) {
  return misura_prima(testo, std::max(1, colonne)).colonna;
}

Disposizione disposizione(std::string_view testo, int colonne, int colonna,
                          bool a_capo_in_attesa) {
  Disposizione fatta;
  const DopoPrima dopo = disponi(
      testo, std::max(1, colonne),
      [&](std::size_t a) { fatta.righe_schermo_nuove.push_back(a); }, colonna,
      a_capo_in_attesa);
  fatta.colonna = dopo.colonna;
  fatta.a_capo_in_attesa = dopo.a_capo_in_attesa;
  return fatta;
}

std::size_t entra_in_riga_schermo(std::string_view testo, int inizio,
                                  int limite) {
  std::size_t termine = testo.size();
  disponi(
      testo, std::max(1, limite),
      [&](std::size_t a) { termine = std::min(termine, a); }, inizio);
  return termine;
}

EditorRiga::EditorRiga(std::string_view prima, int colonne,
                       std::vector<std::string>& storia, Tagliati& tagliati)
    : prima_(prima),
      colonne_(std::max(1, colonne)),
      storia_(storia),
      tagliati_(tagliati) {
  for (const std::string& riga : storia) voci_.push_back({riga, {}});
  voci_.emplace_back();
  voce_ = voci_.size() - 1;
}

void EditorRiga::inizia(std::string& uscita) { prendi_riga(false, uscita); }

// With prompt() just written: where the line starts (on a row of its own
// when the prompt leaves less than half the row), then the line drawn.
void EditorRiga::prendi_riga(bool pulisci, std::string& uscita) {
  const DopoPrima dopo = misura_prima(prompt(), colonne_);
  estensione_prima_ = dopo.estensione;
  colonna_ = dopo.colonna;
  a_capo_in_attesa_ = dopo.a_capo_in_attesa;
  const int s = dopo.a_capo_in_attesa ? colonne_ : dopo.colonna;
  riga_schermo_propria_ = riga_schermo_propria_dopo(s);
  inizio_ = riga_schermo_propria_ ? 0 : s;
  if (riga_schermo_propria_) {
    uscita += "\r\n";
    if (pulisci) uscita += "\x1b[K";
    colonna_ = 0;
    a_capo_in_attesa_ = false;
  }
  mostrate_.clear();
  aggiorna(uscita);
}

// The prompt's row and the line drawn again from the row's start, for a
// prompt of another width (the search's).
void EditorRiga::ridisegna_riga(std::string& uscita) {
  // Where the row is now is not known until the terminal says.
  if (attende_posizione()) return;
  uscita += '\r';
  if (riga_schermo_propria_) uscita += sequenza_csi(1, 'A');
  uscita += "\x1b[J";
  uscita += prompt();
  prendi_riga(false, uscita);
}

// What stands before the line: the prompt's row text, or in a search
// readline's prompt with the text searched, its end kept when the row is
// too short for it (so that it never wraps).
std::string EditorRiga::prompt() const {
  if (!ricerca_) return prima_;
  std::string etichetta(ricerca_->fallita ? kCercaFallita : kCercaIndietro);
  etichetta += ricerca_->domanda;
  etichetta += kFineDomanda;
  return std::string(coda_in(etichetta, colonne_ - 1));
}

EditorRiga::Esito EditorRiga::tasto(const Tasto& tasto, std::string& uscita) {
  using T = TipoTasto;
  if (tasto.tipo == T::posizione) {
    // Only the answer to the last question asked counts: the window may
    // have changed again after an earlier one.
    if (ridimensionamento_.domande > 0 && --ridimensionamento_.domande == 0)
      ridisegna_dopo_ridimensionamento(tasto.riga_schermo, tasto.colonna,
                                       uscita);
    return Esito::continua;
  }
  if (tasto.tipo == T::niente) return Esito::continua;  // no key pressed
  // A key the search does not take ends it, and then acts.
  if (ricerca_ && in_ricerca(tasto, uscita)) {
    ctrl_d_prima_ = false;
    return Esito::continua;
  }
  TipoTasto tipo = tasto.tipo;
  if (prefisso_x_) {
    // Ctrl-X Ctrl-U is undo; readline drops the keys it binds nothing to
    // after Ctrl-X (a paste is text all the same).
    prefisso_x_ = false;
    if (tipo == T::svuota) {
      tipo = T::annulla;
    } else if (tipo != T::incolla) {
      ultimo_ = Ultimo::altro;
      ctrl_d_prima_ = false;
      return Esito::continua;
    }
  }
  if (tipo == T::ctrl_d) {
    // As in the terminal's line mode: on an empty line the end of input;
    // twice in a row after some text, that text is the last line.
    if (testo_.empty()) return Esito::fine_input;
    if (!ctrl_d_prima_) {
      ctrl_d_prima_ = true;
      return Esito::continua;
    }
    chiudi(uscita);
    return Esito::ultima_riga;
  }
  ctrl_d_prima_ = false;
  precedente_ = ultimo_;
  ultimo_ = Ultimo::altro;
  return modifica(tipo, tasto, uscita);
}

EditorRiga::Esito EditorRiga::modifica(TipoTasto tipo, const Tasto& tasto,
                                       std::string& uscita) {
  using T = TipoTasto;
  const std::size_t termine = testo_.size();
  switch (tipo) {
    case T::invio: chiudi(uscita); return Esito::invio;
    case T::ridisegna: return Esito::pulisci_schermo;
    case T::carattere: inserisci(tasto.testo, true); break;
    case T::incolla: inserisci(tasto.testo); break;
    case T::indietro:
      if (cursore_ > 0)
        togli(cursore_ - passo_indietro_utf8(testo_, cursore_), cursore_);
      break;
    case T::cancella:
      if (cursore_ < termine) togli(cursore_, termine_cella(testo_, cursore_));
      break;
    case T::sinistra:
      if (cursore_ > 0) cursore_ = inizio_cella(testo_, cursore_);
      break;
    case T::destra:
      if (cursore_ < termine) cursore_ = termine_cella(testo_, cursore_);
      break;
    case T::parola_indietro: cursore_ = inizio_parola(testo_, cursore_); break;
    case T::parola_avanti: cursore_ = termine_parola(testo_, cursore_); break;
    case T::inizio_riga: cursore_ = 0; break;
    case T::fine_riga: cursore_ = termine; break;
    case T::svuota: taglia(0, cursore_); break;
    case T::taglia_a_fine_riga: taglia(cursore_, termine); break;
    case T::taglia_a_spazio:
      taglia(dopo_spazio(testo_, cursore_), cursore_);
      break;
    case T::taglia_parola_indietro:
      taglia(inizio_parola(testo_, cursore_), cursore_);
      break;
    case T::taglia_parola:
      taglia(cursore_, termine_parola(testo_, cursore_));
      break;
    case T::rimetti:
      if (!tagliati_.testi.empty())
        rimetti(cursore_, cursore_, tagliati_.testi[tagliati_.cima]);
      break;
    case T::rimetti_altro:
      // Only right after a yank, as readline: the next older text in its
      // place, round the ring.
      if (precedente_ == Ultimo::rimesso && !tagliati_.testi.empty()) {
        tagliati_.cima = (tagliati_.cima + 1) % tagliati_.testi.size();
        rimetti(rimesso_da_, rimesso_a_, tagliati_.testi[tagliati_.cima]);
      }
      break;
    case T::scambia: scambia(); break;
    case T::annulla: annulla(); break;
    case T::prefisso_x: prefisso_x_ = true; return Esito::continua;
    case T::cerca_indietro:
      voci_[voce_].testo = testo_;
      ricerca_ = Ricerca{{}, false, voce_, cursore_};
      ridisegna_riga(uscita);
      return Esito::continua;
    case T::precedente:
      if (voce_ > 0) richiama(voce_ - 1);
      break;
    case T::seguente:
      if (voce_ + 1 < voci_.size()) richiama(voce_ + 1);
      break;
    default: return Esito::continua;  // a key with no use here
  }
  aggiorna(uscita);
  return Esito::continua;
}

// Whether the line goes on a row of its own when the prompt leaves the
// cursor at column `s`: with less than half the row left, unless the
// window has one row only, where the prompt's row would scroll away.
bool EditorRiga::riga_schermo_propria_dopo(int s) const {
  return 2 * (colonne_ - s) < colonne_ && altezza_ != 1;
}

void EditorRiga::imposta_altezza(int altezza) { altezza_ = altezza; }

void EditorRiga::supponi(Ridisposizione ridisposizione) {
  if (ridisposizione != Ridisposizione::sconosciuta) supposta_ = ridisposizione;
}

// A key while a search is on: true when the search took it. Otherwise the
// search has ended, the line found kept, and the key is to act on it.
bool EditorRiga::in_ricerca(const Tasto& tasto, std::string& uscita) {
  using T = TipoTasto;
  std::string& domanda = ricerca_->domanda;
  switch (tasto.tipo) {
    case T::carattere:
    case T::incolla:
      domanda += tasto.testo;
      cerca(false);
      break;
    case T::indietro:
      if (domanda.empty()) return true;
      domanda.erase(domanda.size() -
                    passo_indietro_utf8(domanda, domanda.size()));
      cerca(false);
      break;
    case T::cerca_indietro:
      if (domanda.empty()) return true;
      cerca(true);
      break;
    case T::interrompi:
      // The line as it was before the search.
      richiama(ricerca_->voce_prima);
      cursore_ = ricerca_->cursore_prima;
      ricerca_.reset();
      break;
    case T::altro: return true;  // a key with no use here
    case T::ridisegna:
      // The screen is all drawn again.
      ricerca_.reset();
      return false;
    case T::esc: ricerca_.reset(); break;
    default:
      ricerca_.reset();
      ridisegna_riga(uscita);
      return false;
  }
  ridisegna_riga(uscita);
  return true;
}

// Looks for the text searched from the match shown (with `oltre`, from
// before it) back to the history's start, as readline does: an older line
// that is another copy of the one shown, or shorter than the text, is
// passed over; when nothing is found the search has failed, and the line
// found last stays.
void EditorRiga::cerca(bool oltre) {
  const std::string& domanda = ricerca_->domanda;
  std::size_t voce = voce_;
  std::size_t da = cursore_;
  if (oltre) da = da > 0 ? da - 1 : std::string::npos;
  for (;;) {
    const std::string& riga = voce == voce_ ? testo_ : voci_[voce].testo;
    if (da != std::string::npos) {
      const std::size_t trovato = trova(riga, domanda, da);
      if (trovato != std::string::npos) {
        ricerca_->fallita = false;
        if (voce != voce_) richiama(voce);
        cursore_ = trovato;
        return;
      }
    }
    do {
      if (voce == 0) {
        ricerca_->fallita = true;
        return;
      }
      --voce;
    } while (voci_[voce].testo == testo_ ||
             voci_[voce].testo.size() < domanda.size());
    da = voci_[voce].testo.size();
  }
}

void EditorRiga::ridimensiona(int colonne, int altezza, std::string& uscita) {
  colonne = std::max(1, colonne);
  Ridimensionamento& r = ridimensionamento_;
  if (r.domande == 0) {
    r.colonna = colonna_;
    r.colonne = colonne_;
    r.riga_schermo_propria = riga_schermo_propria_;
    r.minime = colonne;
    r.intermedie.clear();
    // The row's cells: the prompt's columns (a tab's too: a terminal that
    // wraps again counts them as cells, but only before a cell written
    // after them: tmux takes a cursor past a row's text to its end), then
    // the line's.
    const bool scritta = !mostrate_.empty();
    r.larghezze.assign(static_cast<std::size_t>(
                           riga_schermo_propria_ || !scritta ? 0 : inizio_),
                       1);
    for (std::size_t c = 0; c < mostrate_.size(); ++c)
      if (!mostrate_[c].empty())
        r.larghezze.push_back(
            c + 1 < mostrate_.size() && mostrate_[c + 1].empty() ? 2 : 1);
    int colonna = 0;
    r.cella_del_cursore = 0;
    while (r.cella_del_cursore < r.larghezze.size() && colonna < colonna_)
      colonna += r.larghezze[r.cella_del_cursore++];
  }
  r.minime = std::min(r.minime, colonne);
  // The widths before this one, the terminal's row wrapped again at each.
  if (r.domande > 0) r.intermedie.push_back(colonne_);
  ++r.domande;
  colonne_ = colonne;
  if (altezza > 0) altezza_ = altezza;
  uscita += "\x1b[6n";
}

// The cells laid out again at the new width as a terminal wraps them (a
// wide cell that does not fit at the end of a row goes to the next).
EditorRiga::Ridisposta EditorRiga::ridisposta() const {
  const Ridimensionamento& r = ridimensionamento_;
  std::vector<int> larghezze = r.larghezze;
  std::size_t cursore = r.cella_del_cursore;
  // Each width the window had on the way: a wide character that did not
  // fit at a row's end left the row's last cells blank, and those blanks
  // are the line's from then on, when it is wrapped again.
  for (const int larga : r.intermedie) {
    int colonna = 0;
    for (std::size_t i = 0; i < larghezze.size(); ++i) {
      const int w = larghezze[i];
      if (colonna + w > larga && colonna > 0) {
        const auto vuote =
            static_cast<std::size_t>(std::max(0, larga - colonna));
        larghezze.insert(larghezze.begin() + static_cast<std::ptrdiff_t>(i),
                         vuote, 1);
        if (cursore >= i) cursore += vuote;
        i += vuote;
        colonna = 0;
      }
      colonna += w;
    }
  }
  const int n = colonne_;
  Ridisposta dove;
  int riga = 0;
  int colonna = 0;
  for (std::size_t i = 0; i <= larghezze.size(); ++i) {
    if (i == larghezze.size()) {
      if (i == cursore) dove = {riga, std::min(colonna, n), colonna >= n};
      break;
    }
    const int w = larghezze[i];
    if (colonna + w > n && colonna > 0) {
      ++riga;
      colonna = 0;
    }
    if (i == cursore) {
      dove = {riga, colonna, false};
      break;
    }
    // A cell wider than the row (a wide character one column wide) fills
    // a row alone.
    colonna += w;
  }
  return dove;
}

void EditorRiga::senza_posizione(std::string& uscita) {
  if (ridimensionamento_.domande == 0) return;
  ridimensionamento_.domande = 0;
  riga_schermo_prompt_ = 0;
  const Ridimensionamento& r = ridimensionamento_;
  const Ridisposizione tipo = ridisposizione_ != Ridisposizione::sconosciuta
                                  ? ridisposizione_
                                  : supposta_;
  // The row is where the terminal is supposed to have put it: wrapped
  // again, the cursor on the row its cell went to; or cut
  // (at the end of a row that the text fills exactly, as tmux keeps it).
  int su = tipo == Ridisposizione::ridispone ? ridisposta().giu : 0;
  if (r.riga_schermo_propria) ++su;
  uscita += '\r';
  if (su > 0) uscita += sequenza_csi(su, 'A');
  uscita += "\x1b[J";
  uscita += prompt();
  prendi_riga(false, uscita);
}

// The answer: the cursor stands at `riga`, `colonna` (from 1). A terminal
// that cut its rows left it on the line's row, at the last column if it
// stood further right (at the narrowest width since); one that wrapped
// them again took it down a row for each width of the row before it.
// Where both would have put it there, what an earlier resize showed, or
// else what is supposed of the terminal, decides.
void EditorRiga::ridisegna_dopo_ridimensionamento(int riga, int colonna,
                                                  std::string& uscita) {
  const Ridimensionamento& r = ridimensionamento_;
  const int n = colonne_;
  const int c = r.colonna;
  const int trovata = colonna - 1;
  const bool tagliata = trovata == std::min(c, r.minime - 1);
  // The rows of the line's row above the cursor once wrapped again, or -1
  // when a terminal that wraps again would not have put it there. After a
  // last cell that fills its row, the cursor may wait at the row's end
  // (tmux reports the column after the last) or start the next.
  const Ridisposta attesa = ridisposta();
  int su_ridisposta = -1;
  if (attesa.in_attesa ? trovata == n : trovata == attesa.colonna)
    su_ridisposta = attesa.giu;
  else if (attesa.in_attesa && trovata == 0)
    su_ridisposta = attesa.giu + 1;
  const bool ridisposta = su_ridisposta >= 0;
  if (tagliata != ridisposta)
    ridisposizione_ =
        tagliata ? Ridisposizione::taglia : Ridisposizione::ridispone;
  const Ridisposizione tipo = tagliata != ridisposta ? ridisposizione_
                              : ridisposizione_ != Ridisposizione::sconosciuta
                                  ? ridisposizione_
                                  : supposta_;
  int su = 0;
  if (tipo == Ridisposizione::ridispone)
    su = ridisposta ? su_ridisposta : attesa.giu;
  if (r.riga_schermo_propria) ++su;
  // What the terminal moved above its top, into its history, is out of
  // reach: the line starts again at the top.
  su = std::min(su, std::max(0, riga - 1));
  ridisegna_da(su, riga, uscita);
}

// The prompt's row and the line drawn again from `su` rows above the
// cursor's row `riga`, everything below erased first. Erasing to the end
// of the screen from its top-left corner would make tmux keep the whole
// screen in its history: there the row is erased alone, and then the
// rest.
void EditorRiga::ridisegna_da(int su, int riga, std::string& uscita) {
  riga_schermo_prompt_ = riga - su;
  uscita += '\r';
  if (su > 0) uscita += sequenza_csi(su, 'A');
  if (riga - su > 1)
    uscita += "\x1b[J";
  else
    uscita +=
        "\x1b[K\x1b"
        "7\x1b[B\x1b[J\x1b"
        "8";
  uscita += prompt();
  prendi_riga(false, uscita);
}

void EditorRiga::riprendi(std::string& uscita) {
  // A shell wrote on the screen meanwhile: it is no longer the program's,
  // and an answer to a question asked before is about the screen then.
  riga_schermo_prompt_ = 0;
  ridimensionamento_.domande = 0;
  uscita += "\r\x1b[K";
  uscita += prompt();
  prendi_riga(true, uscita);
}

void EditorRiga::ridisegna(std::string& uscita) { prendi_riga(false, uscita); }

std::string EditorRiga::riga_mostrata() const {
  std::string riga = riga_schermo_propria_ ? "\n" : "";
  for (const std::string& cella : mostrate_) riga += cella;
  return riga;
}

// The one way the line changes: `nuovo` in place of bytes [da, a), kept
// for undo. Characters typed one after another make one edit, up to
// kDigitatiPerModifica, as in readline.
void EditorRiga::sostituisci(std::size_t da, std::size_t a,
                             std::string_view nuovo, bool digitato) {
  std::vector<Modifica>& modifiche = voci_[voce_].modifiche;
  if (digitato && da == a && !modifiche.empty() &&
      modifiche.back().digitati > 0 &&
      modifiche.back().digitati < kDigitatiPerModifica &&
      modifiche.back().da + modifiche.back().inserito == da) {
    modifiche.back().inserito += nuovo.size();
    ++modifiche.back().digitati;
  } else if (da != a || !nuovo.empty()) {
    modifiche.push_back(
        {da, testo_.substr(da, a - da), nuovo.size(), digitato ? 1U : 0U});
  }
  testo_.replace(da, a - da, nuovo);
  // The part shown started in what changed: it is chosen anew.
  if (vista_ > da) vista_ = 0;
}

void EditorRiga::togli(std::size_t da, std::size_t a) {
  sostituisci(da, a, "");
  cursore_ = da;
}

void EditorRiga::inserisci(std::string_view testo, bool digitato) {
  sostituisci(cursore_, cursore_, testo, digitato);
  cursore_ += testo.size();
  // The cursor never stands before a mark: text typed before marks with
  // no character of their own (at the line's start) takes them.
  while (cursore_ < testo_.size() && larghezza(testo_, cursore_) == 0)
    cursore_ += passo_utf8(testo_, cursore_);
}

// Kills bytes [da, a) into the ring. Kills one after another make one text
// there, as in readline: what a kill forward takes goes after it, what a
// kill backward takes before.
void EditorRiga::taglia(std::size_t da, std::size_t a) {
  const bool avanti = da == cursore_;
  std::string tolto = testo_.substr(da, a - da);
  std::vector<std::string>& testi = tagliati_.testi;
  if (precedente_ == Ultimo::taglio && !testi.empty()) {
    testi.front() = avanti ? testi.front() + tolto : tolto + testi.front();
  } else if (!tolto.empty()) {
    testi.insert(testi.begin(), std::move(tolto));
    if (testi.size() > kMassimoTagliati) testi.pop_back();
  }
  tagliati_.cima = 0;
  togli(da, a);
  ultimo_ = Ultimo::taglio;
}

// A killed text yanked in place of bytes [da, a) (nothing, or the text
// yanked before), the cursor after it.
void EditorRiga::rimetti(std::size_t da, std::size_t a,
                         const std::string& testo) {
  cursore_ = da;
  sostituisci(da, a, testo);
  rimesso_da_ = da;
  rimesso_a_ = da + testo.size();
  cursore_ = rimesso_a_;
  while (cursore_ < testo_.size() && larghezza(testo_, cursore_) == 0)
    cursore_ += passo_utf8(testo_, cursore_);
  ultimo_ = Ultimo::rimesso;
}

// readline's transpose-chars: the character before the cursor and the one
// under it swapped (at the line's end the two before it), the cursor
// after both; at the start nothing. A character goes with its marks.
void EditorRiga::scambia() {
  std::size_t dove = cursore_;
  if (dove == testo_.size() && dove > 0) dove = inizio_cella(testo_, dove);
  if (dove == 0) return;
  const std::size_t prima = inizio_cella(testo_, dove);
  const std::size_t dopo = termine_cella(testo_, dove);
  const std::string scambiati =
      testo_.substr(dove, dopo - dove) + testo_.substr(prima, dove - prima);
  sostituisci(prima, dopo, scambiati);
  cursore_ = dopo;
}

// The last edit taken back; the cursor after what it took away, where
// readline puts it.
void EditorRiga::annulla() {
  std::vector<Modifica>& modifiche = voci_[voce_].modifiche;
  if (modifiche.empty()) return;
  const Modifica ultima = std::move(modifiche.back());
  modifiche.pop_back();
  testo_.replace(ultima.da, ultima.inserito, ultima.tolto);
  if (vista_ > ultima.da) vista_ = 0;
  cursore_ = ultima.da + ultima.tolto.size();
  while (cursore_ < testo_.size() && larghezza(testo_, cursore_) == 0)
    cursore_ += passo_utf8(testo_, cursore_);
}

// Another line of the history in place of this one, whose edits are kept
// while the editor lives.
void EditorRiga::richiama(std::size_t voce) {
  voci_[voce_].testo = std::move(testo_);
  voce_ = voce;
  testo_ = voci_[voce_].testo;
  cursore_ = testo_.size();
  vista_ = 0;
}

// Enter: the cursor after the line's end, shown, then the next row; the
// line joins the history unless empty or the same as the last.
void EditorRiga::chiudi(std::string& uscita) {
  // The line ends before the terminal answered: it is drawn where the
  // terminal is supposed to have put it.
  senza_posizione(uscita);
  cursore_ = testo_.size();
  aggiorna(uscita);
  uscita += "\n";
  if (!testo_.empty() && (storia_.empty() || storia_.back() != testo_))
    storia_.push_back(testo_);
}

int EditorRiga::stanza() const { return colonne_ - inizio_; }

bool EditorRiga::con_segni() const { return stanza() >= kStanzaPerSegni; }

// The columns the mark of text hidden before takes, shown from `vista`.
int EditorRiga::segno_prima(std::size_t vista) const {
  return con_segni() && vista > 0 ? 1 : 0;
}

// Whether the part shown from `vista` reaches the line's end with a free
// cell after it, where the cursor at the end stands.
bool EditorRiga::termine_in_vista(std::size_t vista) const {
  const int resto = stanza() - segno_prima(vista) - 1;
  return resto >= 0 &&
         colonne_tra(testo_, vista, testo_.size(), resto) <= resto;
}

// Whether the cursor's cell, with the character under it, is in the part
// shown from `vista`, off the marks.
bool EditorRiga::cursore_in_vista(std::size_t vista) const {
  if (vista > cursore_) return false;
  const bool termine_visto = termine_in_vista(vista);
  if (cursore_ == testo_.size()) return termine_visto;
  const int sotto = std::max(1, larghezza(testo_, cursore_));
  const int resto = stanza() - segno_prima(vista) -
                    (con_segni() && !termine_visto ? 1 : 0) - sotto;
  return resto >= 0 && colonne_tra(testo_, vista, cursore_, resto) <= resto;
}

// Scrolls the part shown when the cursor has left it, so that the cursor
// lands about the middle; then fills the room. When the whole line fits,
// all of it is shown.
void EditorRiga::aggiusta_vista() {
  if (termine_in_vista(0)) {
    vista_ = 0;
    return;
  }
  if (!cursore_in_vista(vista_)) {
    const int sotto =
        cursore_ < testo_.size() ? std::max(1, larghezza(testo_, cursore_)) : 1;
    const int meta = std::max(0, (stanza() - 2 * segno_prima(1) - sotto) / 2);
    int prima = 0;
    vista_ = cursore_;
    while (vista_ > 0) {
      const std::size_t cella = inizio_cella(testo_, vista_);
      const int w = colonne_tra(testo_, cella, vista_);
      if (prima + w > meta) break;
      prima += w;
      vista_ = cella;
    }
    // A room too narrow for the middle: the cursor's cell first.
    while (vista_ < cursore_ && !cursore_in_vista(vista_))
      vista_ = termine_cella(testo_, vista_);
  }
  while (vista_ > 0 && termine_in_vista(vista_)) {
    const std::size_t cella = inizio_cella(testo_, vista_);
    if (!termine_in_vista(cella)) break;
    vista_ = cella;
  }
}

// The cells the shown part fills, from inizio_: the marks of hidden text
// and as many of the line's cells as fit between them; a wide character
// that does not fit is left out, with what follows.
std::vector<std::string> EditorRiga::celle() const {
  const bool dopo = con_segni() && !termine_in_vista(vista_);
  const auto stanza = static_cast<std::size_t>(this->stanza() - (dopo ? 1 : 0));
  std::vector<std::string> celle;
  if (segno_prima(vista_)) celle.emplace_back(kNascostoPrima);
  std::size_t i = vista_;
  // Marks whose character is out of sight are not shown either.
  while (i < testo_.size() && larghezza(testo_, i) == 0)
    i += passo_utf8(testo_, i);
  while (i < testo_.size()) {
    const auto w = static_cast<std::size_t>(larghezza(testo_, i));
    if (celle.size() + w > stanza) break;
    const std::size_t termine = termine_cella(testo_, i);
    celle.push_back(mostra(std::string_view(testo_).substr(i, termine - i)));
    celle.resize(celle.size() + w - 1);  // a wide character's second cell
    i = termine;
  }
  if (dopo) {
    celle.resize(stanza, " ");
    celle.emplace_back(kNascostoDopo);
  }
  return celle;
}

// Draws what changed since the last drawing: from the first cell that
// differs to the end of the shown part, the rest of the row erased if the
// shown part got shorter; then the cursor put in its place.
void EditorRiga::aggiorna(std::string& uscita) {
  // After a resize nothing is drawn until the terminal says where the row
  // went: the answer draws it all.
  if (attende_posizione()) return;
  aggiusta_vista();
  std::vector<std::string> nuove = celle();
  std::size_t uguali = 0;
  while (uguali < nuove.size() && uguali < mostrate_.size() &&
         nuove[uguali] == mostrate_[uguali])
    ++uguali;
  if (uguali < nuove.size() || uguali < mostrate_.size()) {
    vai_alla_colonna(inizio_ + static_cast<int>(uguali), uscita);
    for (std::size_t c = uguali; c < nuove.size(); ++c) uscita += nuove[c];
    if (uguali < nuove.size()) {
      const int termine = inizio_ + static_cast<int>(nuove.size());
      a_capo_in_attesa_ = termine >= colonne_;
      colonna_ = std::min(termine, colonne_ - 1);
    }
    if (nuove.size() < mostrate_.size()) uscita += "\x1b[K";
    mostrate_ = std::move(nuove);
  }
  vai_alla_colonna(inizio_ + segno_prima(vista_) +
                       colonne_tra(testo_, vista_, cursore_, colonne_),
                   uscita);
}

// Moves the cursor along its row: by a relative move, or from the row's
// start when the last column was written (terminals differ on where a
// move goes from there).
void EditorRiga::vai_alla_colonna(int colonna, std::string& uscita) {
  if (colonna == colonna_ && !a_capo_in_attesa_) return;
  if (a_capo_in_attesa_ || colonna == 0) {
    uscita += '\r';
    if (colonna > 0) uscita += sequenza_csi(colonna, 'C');
  } else if (colonna < colonna_) {
    uscita +=
        colonna_ - colonna == 1 ? "\b" : sequenza_csi(colonna_ - colonna, 'D');
  } else {
    uscita += sequenza_csi(colonna - colonna_, 'C');
  }
  colonna_ = colonna;
  a_capo_in_attesa_ = false;
}
