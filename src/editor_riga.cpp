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
// stops at the last column, as terminals do), or at column 0 of the next
// row when that leaves less than half the row. The part shown starts at a
// character of the line and takes the cells up to the last column; when
// the cursor is at the end its cell must be free too, so nothing is ever
// written past the last column and the terminal never wraps. A wide
// character that does not fit at the end is left out. When the cursor
// would leave the part shown, the part moves so that the cursor lands in
// the middle of the room; when the whole line fits, it is all shown.
#include "editor_riga.h"

#include <algorithm>
#include <climits>

#include "testo.h"

namespace {

// A cell shows its character and at most this many marks, as terminals
// keep a few: a paste of marks alone cannot make one cell write kilobytes.
constexpr int kMarchiPerCella = 8;
// What a control character or a byte that is not UTF-8 shows as.
constexpr std::string_view kSostituto = "\xEF\xBF\xBD";  // U+FFFD

std::string csi(int numero, char finale) {
  return "\x1b[" + (numero == 1 ? std::string() : std::to_string(numero)) +
         finale;
}

// Columns of the character at `i`; a stray byte or an ASCII control shows
// as one stand-in.
int larghezza(std::string_view t, std::size_t i) {
  const std::size_t lunghezza = passo_utf8(t, i);
  return lunghezza == 1 ? 1 : larghezza_carattere(t.substr(i, lunghezza));
}

// The end of the cell that starts at `i`: its character and the marks
// after it.
std::size_t fine_cella(std::string_view t, std::size_t i) {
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
  const bool c1 = lunghezza == 2 && primo == 0xC2 &&
                  static_cast<unsigned char>(cella[1]) < 0xA0;
  const bool controllo = lunghezza == 1 ? primo < 0x20 || primo >= 0x7f : c1;
  std::string scritto(controllo ? kSostituto : cella.substr(0, lunghezza));
  std::size_t i = lunghezza;
  for (int marchi = 0; i < cella.size() && marchi < kMarchiPerCella; ++marchi)
    i += passo_utf8(cella, i);
  scritto += cella.substr(lunghezza, i - lunghezza);
  return scritto;
}

// The cursor after the prompt's row text written from column 0.
struct DopoPrima {
  int colonna = 0;
  bool a_capo_in_attesa = false;  // it filled the last column
  int estensione = 0;             // the columns its characters reach
};

// Where writing `prima` from column 0 leaves the cursor, as a terminal
// `colonne` wide does it: a tab goes to the next multiple of 8 but never
// past the last column, a character past the last column wraps (a wide
// one at the last column wraps first), escape sequences take no room.
DopoPrima misura_prima(std::string_view prima, int colonne) {
  DopoPrima dopo;
  for (std::size_t i = 0; i < prima.size(); i += passo_utf8(prima, i)) {
    const auto c = static_cast<unsigned char>(prima[i]);
    if (c == 0x1b && i + 1 < prima.size() && prima[i + 1] == '[') {
      for (i += 2; i < prima.size() && (prima[i] < 0x40 || prima[i] > 0x7e);)
        ++i;
      continue;  // its final byte is stepped over
    }
    if (c == '\t') {
      dopo.colonna = std::min(colonne - 1, (dopo.colonna / 8 + 1) * 8);
      dopo.a_capo_in_attesa = false;
    }
    if (c < 0x20 || c == 0x7f) continue;
    const int w = std::min(larghezza(prima, i), colonne);
    if (w == 0) continue;
    if (dopo.a_capo_in_attesa || dopo.colonna + w > colonne) {
      dopo.colonna = 0;
      dopo.a_capo_in_attesa = false;
    }
    dopo.estensione = dopo.colonna + w;
    dopo.a_capo_in_attesa = dopo.estensione >= colonne;
    dopo.colonna = std::min(dopo.estensione, colonne - 1);
  }
  return dopo;
}

}  // namespace

int colonna_dopo(std::string_view testo, int colonne) {
  return misura_prima(testo, std::max(1, colonne)).colonna;
}

EditorRiga::EditorRiga(std::string_view prima, int colonne,
                       std::vector<std::string>& storia)
    : prima_(prima),
      colonne_(std::max(1, colonne)),
      storia_(storia),
      voci_(storia) {
  voci_.emplace_back();
  voce_ = voci_.size() - 1;
}

void EditorRiga::inizia(std::string& uscita) { prendi_riga(false, uscita); }

// With `prima` just written: where the line starts (on a row of its own
// when the prompt leaves less than half the row), then the line drawn.
void EditorRiga::prendi_riga(bool pulisci, std::string& uscita) {
  const DopoPrima dopo = misura_prima(prima_, colonne_);
  estensione_prima_ = dopo.estensione;
  colonna_ = dopo.colonna;
  a_capo_in_attesa_ = dopo.a_capo_in_attesa;
  const int s = dopo.a_capo_in_attesa ? colonne_ : dopo.colonna;
  riga_propria_ = 2 * (colonne_ - s) < colonne_;
  inizio_ = riga_propria_ ? 0 : s;
  if (riga_propria_) {
    uscita += "\r\n";
    if (pulisci) uscita += "\x1b[K";
    colonna_ = 0;
    a_capo_in_attesa_ = false;
  }
  mostrate_.clear();
  aggiorna(uscita);
}

EditorRiga::Esito EditorRiga::tasto(const Tasto& tasto, std::string& uscita) {
  using T = TipoTasto;
  if (tasto.tipo == T::niente) return Esito::continua;  // no key pressed
  if (tasto.tipo == T::ctrl_d) {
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
  const std::size_t fine = testo_.size();
  switch (tasto.tipo) {
    case T::invio: chiudi(uscita); return Esito::invio;
    case T::carattere:
    case T::incolla: inserisci(tasto.testo); break;
    case T::indietro:
      if (cursore_ > 0)
        togli(cursore_ - passo_indietro_utf8(testo_, cursore_), cursore_);
      break;
    case T::cancella:
      if (cursore_ < fine) togli(cursore_, fine_cella(testo_, cursore_));
      break;
    case T::sinistra:
      if (cursore_ > 0) cursore_ = inizio_cella(testo_, cursore_);
      break;
    case T::destra:
      if (cursore_ < fine) cursore_ = fine_cella(testo_, cursore_);
      break;
    case T::inizio: cursore_ = 0; break;
    case T::fine: cursore_ = fine; break;
    case T::svuota: togli(0, cursore_); break;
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

void EditorRiga::ridimensiona(int colonne, std::string& uscita) {
  colonne = std::max(1, colonne);
  // The terminal wrapped the cursor's row again at the new width: the
  // cursor went down one row for each `colonne` columns before it, and
  // the prompt's row, above the line's own, became as many rows as its
  // characters fill (the prompt's text is taken to fit on one row).
  int su = colonna_ / colonne;
  if (riga_propria_)
    su += std::max(1, (estensione_prima_ + colonne - 1) / colonne);
  uscita += '\r';
  if (su > 0) uscita += csi(su, 'A');
  uscita += "\x1b[J";
  uscita += prima_;
  colonne_ = colonne;
  prendi_riga(false, uscita);
}

void EditorRiga::riprendi(std::string& uscita) {
  uscita += "\r\x1b[K";
  uscita += prima_;
  prendi_riga(true, uscita);
}

void EditorRiga::inserisci(std::string_view testo) {
  testo_.insert(cursore_, testo);
  cursore_ += testo.size();
  // The cursor never stands before a mark: text typed before marks with
  // no character of their own (at the line's start) takes them.
  while (cursore_ < testo_.size() && larghezza(testo_, cursore_) == 0)
    cursore_ += passo_utf8(testo_, cursore_);
}

void EditorRiga::togli(std::size_t da, std::size_t a) {
  testo_.erase(da, a - da);
  cursore_ = da;
}

// Another line of the history in place of this one, whose edits are kept
// while the editor lives.
void EditorRiga::richiama(std::size_t voce) {
  voci_[voce_] = testo_;
  voce_ = voce;
  testo_ = voci_[voce_];
  cursore_ = testo_.size();
  vista_ = 0;
}

// Enter: the cursor after the line's end, shown, then the next row; the
// line joins the history unless empty or the same as the last.
void EditorRiga::chiudi(std::string& uscita) {
  cursore_ = testo_.size();
  aggiorna(uscita);
  uscita += "\n";
  if (!testo_.empty() && (storia_.empty() || storia_.back() != testo_))
    storia_.push_back(testo_);
}

// Scrolls the part shown when the cursor has left it: the cursor's cell
// (and the character under it) must fit in the room. When the whole line
// fits, all of it is shown; otherwise the cursor lands about the middle.
void EditorRiga::aggiusta_vista() {
  const int stanza = colonne_ - inizio_;
  if (colonne_tra(testo_, 0, testo_.size(), stanza) < stanza) {
    vista_ = 0;
    return;
  }
  const int sotto =
      cursore_ < testo_.size() ? std::max(1, larghezza(testo_, cursore_)) : 1;
  if (vista_ <= cursore_ &&
      colonne_tra(testo_, vista_, cursore_, stanza) + sotto <= stanza)
    return;
  const int meta = std::max(0, (stanza - sotto) / 2);
  int prima = 0;
  vista_ = cursore_;
  while (vista_ > 0) {
    const std::size_t cella = inizio_cella(testo_, vista_);
    const int w = colonne_tra(testo_, cella, vista_);
    if (prima + w > meta) break;
    prima += w;
    vista_ = cella;
  }
}

// The cells the shown part fills, from inizio_: as many as fit in the row;
// a wide character that does not fit is left out, with what follows.
std::vector<std::string> EditorRiga::celle() const {
  const auto stanza = static_cast<std::size_t>(colonne_ - inizio_);
  std::vector<std::string> celle;
  std::size_t i = vista_;
  // Marks whose character is out of sight are not shown either.
  while (i < testo_.size() && larghezza(testo_, i) == 0)
    i += passo_utf8(testo_, i);
  while (i < testo_.size()) {
    const auto w = static_cast<std::size_t>(larghezza(testo_, i));
    if (celle.size() + w > stanza) break;
    const std::size_t fine = fine_cella(testo_, i);
    celle.push_back(mostra(std::string_view(testo_).substr(i, fine - i)));
    celle.resize(celle.size() + w - 1);  // a wide character's second cell
    i = fine;
  }
  return celle;
}

// Draws what changed since the last drawing: from the first cell that
// differs to the end of the shown part, the rest of the row erased if the
// shown part got shorter; then the cursor put in its place.
void EditorRiga::aggiorna(std::string& uscita) {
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
      const int fine = inizio_ + static_cast<int>(nuove.size());
      a_capo_in_attesa_ = fine >= colonne_;
      colonna_ = std::min(fine, colonne_ - 1);
    }
    if (nuove.size() < mostrate_.size()) uscita += "\x1b[K";
    mostrate_ = std::move(nuove);
  }
  vai_alla_colonna(inizio_ + colonne_tra(testo_, vista_, cursore_, colonne_),
                   uscita);
}

// Moves the cursor along its row: by a relative move, or from the row's
// start when the last column was written (terminals differ on where a
// move goes from there).
void EditorRiga::vai_alla_colonna(int colonna, std::string& uscita) {
  if (colonna == colonna_ && !a_capo_in_attesa_) return;
  if (a_capo_in_attesa_ || colonna == 0) {
    uscita += '\r';
    if (colonna > 0) uscita += csi(colonna, 'C');
  } else if (colonna < colonna_) {
    uscita += colonna_ - colonna == 1 ? "\b" : csi(colonna_ - colonna, 'D');
  } else {
    uscita += csi(colonna - colonna_, 'C');
  }
  colonna_ = colonna;
  a_capo_in_attesa_ = false;
}
