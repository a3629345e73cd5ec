// The line editor's test bench: see banco_editor.h.
#include "banco_editor.h"

#include <algorithm>
#include <concepts>
#include <functional>
#include <map>
#include <sstream>
#include <utility>

#include "schermo_terminale.h"

namespace banco {

using terminale::RigaCelle;
using terminale::lunghezza_utf8;
using terminale::testo_della_riga;
using Esito = EditorRiga::Esito;

namespace {

// What the program writes after clearing the screen, before the line: the
// banner, the question, a blank row; then the prompt's row, its tab.
constexpr std::string_view kSopra =
    "\n\tI.T.I.S. Fenzoradi\tQuastelli Brenvaldo 4 INF serale"
    "\n\n\tRicerca di stringhe e sottostringhe in un file 16-9-'10\n\n"
    "\n\n\tInserisci la stringa o la sottostringa da cercare e premi "
    "invio : \n\n";
constexpr std::string_view kPrima = "\t";
constexpr std::string_view kPulisci = "\x1b[H\x1b[2J";
// The marks a cell shows, as the editor draws them.
constexpr std::size_t kMarchiPerCella = 8;
// Steps of answers that bring more queries, before the bench gives up.
constexpr int kMassimoRisposte = 8;

std::size_t passo(std::string_view t, std::size_t i) {
  return std::min(lunghezza_utf8(t[i]), t.size() - i);
}

bool segno(std::string_view t, std::size_t i) {
  return terminale::larghezza_nel_modello(t.substr(i, passo(t, i))) == 0;
}

// The tty's output processing: LF written as CR LF.
std::string come_la_tty(std::string_view byte) {
  std::string uscita;
  for (char c : byte) {
    if (c == '\n') uscita += '\r';
    uscita += c;
  }
  return uscita;
}

// A cell as a terminal keeping `punti` code points shows it, after the
// editor drew its character and at most kMarchiPerCella marks.
std::string cella_mostrata(std::string_view cella, std::size_t punti) {
  punti = std::min(punti, kMarchiPerCella + 1);
  std::size_t i = 0;
  for (std::size_t n = 0; i < cella.size() && n < punti; ++n)
    i += passo(cella, i);
  return std::string(cella.substr(0, i));
}

std::string visibile(std::string_view testo) {
  std::string s;
  for (unsigned char c : testo) {
    if (c == 0x1b)
      s += "\\e";
    else if (c < 0x20)
      s += "^" + std::string(1, static_cast<char>(c + 0x40));
    else
      s += static_cast<char>(c);
  }
  return s;
}

// What each key the model knows does to the line. Keys that end the line
// (Enter, Ctrl-D) are ModelloRiga::applica's own.
using Azione = std::function<void(ModelloRiga&, const Tasto&)>;
const std::map<TipoTasto, Azione>& azioni() {
  using T = TipoTasto;
  static const std::map<TipoTasto, Azione> kAzioni = {
      {T::carattere,
       [](ModelloRiga& m, const Tasto& t) { m.inserisci(t.testo); }},
      {T::incolla,
       [](ModelloRiga& m, const Tasto& t) { m.inserisci(t.testo); }},
      {T::sinistra,
       [](ModelloRiga& m, const Tasto&) { m.vai(m.cella_prima(m.cursore())); }},
      {T::destra,
       [](ModelloRiga& m, const Tasto&) { m.vai(m.cella_dopo(m.cursore())); }},
      {T::inizio_riga, [](ModelloRiga& m, const Tasto&) { m.vai(0); }},
      {T::fine_riga,
       [](ModelloRiga& m, const Tasto&) { m.vai(m.testo().size()); }},
      {T::indietro,
       [](ModelloRiga& m, const Tasto&) {
         // One code point: the last mark first.
         std::size_t i = m.cursore();
         if (i == 0) return;
         do --i;
         while (i > 0 &&
                (static_cast<unsigned char>(m.testo()[i]) & 0xC0) == 0x80);
         m.togli(i, m.cursore());
       }},
      {T::cancella,
       [](ModelloRiga& m, const Tasto&) {
         m.togli(m.cursore(), m.cella_dopo(m.cursore()));
       }},
      {T::svuota,
       [](ModelloRiga& m, const Tasto&) { m.togli(0, m.cursore()); }},
      {T::precedente, [](ModelloRiga& m, const Tasto&) { m.richiama(-1); }},
      {T::seguente, [](ModelloRiga& m, const Tasto&) { m.richiama(+1); }},
      {T::altro, [](ModelloRiga&, const Tasto&) {}},
  };
  return kAzioni;
}

}  // namespace

std::string incollato(std::string_view testo) {
  return "\x1b[200~" + std::string(testo) + "\x1b[201~";
}

std::string byte_dello_script(std::string_view script) {
  std::string byte;
  for (std::size_t i = 0; i < script.size();) {
    if (script[i] != '{') {
      byte += script[i++];
      continue;
    }
    const std::size_t fine = script.find('}', i);
    const std::string_view nome = script.substr(i + 1, fine - i - 1);
    i = fine + 1;
    if (nome.starts_with("incolla:")) {
      byte += incollato(nome.substr(8));
      continue;
    }
    const auto voce =
        std::find_if(std::begin(kTasti), std::end(kTasti),
                     [&](const VoceTasto& v) { return v.nome == nome; });
    if (voce == std::end(kTasti))
      throw std::invalid_argument(std::string(nome));
    byte += voce->byte;
  }
  return byte;
}

std::vector<std::string> celle_della_riga(std::string_view testo) {
  std::vector<std::string> celle;
  for (std::size_t i = 0; i < testo.size(); i += passo(testo, i)) {
    // Marks at the start make a cell of their own.
    if (segno(testo, i) && !celle.empty())
      celle.back() += testo.substr(i, passo(testo, i));
    else
      celle.emplace_back(testo.substr(i, passo(testo, i)));
  }
  return celle;
}

int colonne_della_cella(std::string_view cella) {
  return cella.empty() ? 0
                       : terminale::larghezza_nel_modello(
                             cella.substr(0, passo(cella, 0)));
}

// --- The model of the line ---

ModelloRiga::ModelloRiga(std::vector<std::string> storia)
    : storia_(std::move(storia)), voci_(storia_) {
  voci_.emplace_back();
  voce_ = voci_.size() - 1;
}

std::size_t ModelloRiga::cella_del_cursore() const {
  std::size_t cella = 0;
  for (std::size_t i = 0; i < cursore_; i = cella_dopo(i)) ++cella;
  return cella;
}

std::size_t ModelloRiga::cella_prima(std::size_t byte) const {
  std::size_t inizio = 0;
  for (std::size_t i = 0; i < byte; i = cella_dopo(i)) inizio = i;
  return inizio;
}

std::size_t ModelloRiga::cella_dopo(std::size_t byte) const {
  if (byte >= testo_.size()) return testo_.size();
  std::size_t i = byte + passo(testo_, byte);
  while (i < testo_.size() && segno(testo_, i)) i += passo(testo_, i);
  return i;
}

void ModelloRiga::inserisci(std::string_view testo) {
  testo_.insert(cursore_, testo);
  cursore_ += testo.size();
  // Text typed before marks that have no character takes them.
  while (cursore_ < testo_.size() && segno(testo_, cursore_))
    cursore_ += passo(testo_, cursore_);
}

void ModelloRiga::togli(std::size_t da, std::size_t a) {
  testo_.erase(da, a - da);
  cursore_ = da;
}

void ModelloRiga::richiama(int passo) {
  if (passo < 0 && voce_ == 0) return;
  if (passo > 0 && voce_ + 1 >= voci_.size()) return;
  voci_[voce_] = testo_;
  voce_ += passo;
  testo_ = voci_[voce_];
  cursore_ = testo_.size();
}

std::optional<Esito> ModelloRiga::applica(const Tasto& tasto) {
  using T = TipoTasto;
  // Not key presses: they change nothing, not even a Ctrl-D before.
  if (tasto.tipo == T::niente || tasto.tipo == T::posizione)
    return Esito::continua;
  const auto azione = azioni().find(tasto.tipo);
  const bool fine = tasto.tipo == T::invio || tasto.tipo == T::ctrl_d;
  if (!fine && azione == azioni().end()) return std::nullopt;
  if (tasto.tipo == T::ctrl_d) {
    if (testo_.empty()) return Esito::fine_input;
    if (!ctrl_d_prima_) {
      ctrl_d_prima_ = true;
      return Esito::continua;
    }
  }
  ctrl_d_prima_ = false;
  if (fine) {
    cursore_ = testo_.size();
    if (!testo_.empty() && (storia_.empty() || storia_.back() != testo_))
      storia_.push_back(testo_);
    return tasto.tipo == T::invio ? Esito::invio : Esito::ultima_riga;
  }
  azione->second(*this, tasto);
  return Esito::continua;
}

// --- The bench ---

Banco::Banco(std::unique_ptr<terminale::SchermoEmulato> schermo,
             Opzioni opzioni)
    : opzioni_(std::move(opzioni)),
      colonne_(opzioni_.colonne),
      altezza_(opzioni_.righe),
      schermo_(std::move(schermo)),
      storia_(opzioni_.storia) {
  avvia();
}

Banco::~Banco() = default;

void Banco::avvia() {
  fuori_portata_ = false;
  schermo_ = schermo_->nuovo(colonne_, altezza_);
  riferimento_ = schermo_->nuovo(colonne_, altezza_);
  const std::string prompt =
      std::string(kPulisci) + come_la_tty(kSopra) + std::string(kPrima);
  schermo_->ricevi(prompt);
  riferimento_->ricevi(prompt);
  const auto righe = riferimento_->righe();
  const int riga =
      riferimento_->inizio_della_riga(riferimento_->cursore().riga);
  originali_.assign(righe.begin(), righe.begin() + riga);
  piu_stretta_ = piu_larga_ = colonne_;
  modello_ = std::make_unique<ModelloRiga>(storia_);
  editor_ = std::make_unique<EditorRiga>(kPrima, colonne_, storia_, tagliati_);
  editor_->imposta_altezza(altezza_);
  // What the program supposes from what the terminal says of itself
  // (TERM, XTERM_VERSION, TMUX): here, the truth.
  editor_->supponi(schermo_->riflette() ? Ridisposizione::ridispone
                                        : Ridisposizione::taglia);
  finito_ = false;
  in_arrivo_.clear();
  uscita_.clear();
  editor_->inizia(uscita_);
  scrivi(uscita_);
  byte_mostrati_ = 0;
  dopo_passo("inizia", true);
}

void Banco::ricomincia() { avvia(); }

void Banco::scrivi(std::string_view byte) {
  schermo_->ricevi(come_la_tty(byte));
}

bool Banco::attende_posizione() const { return editor_->attende_posizione(); }

void Banco::raccogli_risposte() {
  in_arrivo_ += schermo_->risposte();
  riferimento_->risposte();
}

// After a step that wrote uscita_: the terminal's answers given back
// (unless kept), the screen checked, the bytes written measured: those of
// the line's cells before and after, and a little more; a whole screen
// more for a drawing again (`ridisegno`).
void Banco::dopo_passo(const std::string& passo, bool ridisegno) {
  raccogli_risposte();
  if (!trattieni_) ridisegno |= consegna();
  if (!errori_.empty()) return;
  const std::size_t prima = byte_mostrati_;
  if (std::string errore = verifica(byte_mostrati_); !errore.empty()) {
    errori_ += "dopo " + passo + ":\n" + errore + descrizione();
    return;
  }
  const std::size_t limite =
      prima + byte_mostrati_ + 64 +
      (ridisegno ? kSopra.size() + kPrima.size() + 8 * colonne_ + 256 : 0);
  if (uscita_.size() > limite)
    errori_ += passo + ": " + std::to_string(uscita_.size()) +
               " byte scritti, al più " + std::to_string(limite) + "\n" +
               descrizione();
}

// The answers given to the editor, as the key decoder reads them; true
// when there were some.
bool Banco::consegna() {
  const bool risposte = !in_arrivo_.empty();
  for (int volte = 0; !in_arrivo_.empty() && volte < kMassimoRisposte;
       ++volte) {
    const std::string arrivate = std::exchange(in_arrivo_, "");
    for (std::size_t i = 0; i < arrivate.size();) {
      Tasto risposta;
      const std::size_t n = decodifica_tasto(
          std::string_view(arrivate).substr(i), true, risposta);
      if (n == 0) break;
      if (risposta.tipo != TipoTasto::posizione && errori_.empty())
        errori_ += "risposta non decodificata come posizione: " +
                   visibile(arrivate.substr(i, n)) + "\n";
      i += n;
      std::string scritto;
      editor_->tasto(risposta, scritto);
      scrivi(scritto);
      uscita_ += scritto;
    }
    raccogli_risposte();
  }
  return risposte;
}

void Banco::rispondi() {
  uscita_.clear();
  consegna();
  dopo_passo("la risposta", true);
}

void Banco::nessuna_risposta() {
  in_arrivo_.clear();
  uscita_.clear();
  editor_->senza_posizione(uscita_);
  scrivi(uscita_);
  dopo_passo("nessuna risposta", true);
}

EditorRiga::Esito Banco::premi(std::string_view byte) {
  Esito esito = Esito::continua;
  for (std::size_t i = 0; i < byte.size() && !finito_;) {
    Tasto decodificato;
    const std::size_t n = decodifica_tasto(byte.substr(i), true, decodificato);
    if (n == 0) break;
    // The table says what each key's bytes are.
    for (const VoceTasto& voce : kTasti)
      if (byte.substr(i, n) == voce.byte && decodificato.tipo != voce.tipo &&
          errori_.empty())
        errori_ += "il tasto " + std::string(voce.nome) +
                   " decodificato come un altro\n";
    i += n;
    esito = tasto(decodificato);
  }
  return esito;
}

EditorRiga::Esito Banco::tasto(const Tasto& tasto) {
  if (finito_) return Esito::continua;
  const std::optional<Esito> atteso = modello_->applica(tasto);
  if (!atteso) return Esito::continua;  // a key the model does not know
  const bool in_attesa = editor_->attende_posizione();
  uscita_.clear();
  const Esito esito = editor_->tasto(tasto, uscita_);
  const std::string passo = "il tasto " + visibile(tasto.testo) + " (" +
                            std::to_string(static_cast<int>(tasto.tipo)) + ")";
  if (esito != *atteso && errori_.empty())
    errori_ += passo + ": esito " + std::to_string(static_cast<int>(esito)) +
               ", atteso " + std::to_string(static_cast<int>(*atteso)) + "\n";
  // Nothing is drawn until the terminal answers, but for the line ended
  // meanwhile, which is drawn where the terminal is supposed to have put
  // it.
  const bool finita = esito == Esito::invio || esito == Esito::ultima_riga;
  if (in_attesa && !finita && !uscita_.empty() && errori_.empty())
    errori_ +=
        passo + " prima della posizione ha scritto " + visibile(uscita_) + "\n";
  if (esito == Esito::invio || esito == Esito::ultima_riga) {
    // The line shown whole to its end, then the next row.
    if (!uscita_.ends_with('\n') && errori_.empty())
      errori_ += passo + ": la riga non finisce con un a capo\n";
    const std::string riga = uscita_.substr(0, uscita_.size() - 1);
    scrivi(riga);
    dopo_passo(passo, false);
    scrivi("\n");
    const auto cursore = schermo_->cursore();
    if (cursore.colonna != 0 && errori_.empty())
      errori_ += passo + ": dopo l'a capo il cursore è alla colonna " +
                 std::to_string(cursore.colonna) + "\n";
    if (storia_ != modello_->storia() && errori_.empty())
      errori_ += passo + ": la storia non è quella attesa\n";
    finito_ = true;
  } else if (esito == Esito::fine_input) {
    finito_ = true;
  } else {
    scrivi(uscita_);
    dopo_passo(passo, false);
  }
  return esito;
}

void Banco::ridimensiona(int colonne, int righe) {
  if (finito_) return;
  colonne_ = colonne;
  altezza_ = righe;
  piu_stretta_ = std::min(piu_stretta_, colonne);
  piu_larga_ = std::max(piu_larga_, colonne);
  schermo_->ridimensiona(colonne, righe);
  riferimento_->ridimensiona(colonne, righe);
  uscita_.clear();
  editor_->ridimensiona(colonne, righe, uscita_);
  scrivi(uscita_);
  dopo_passo("il ridimensionamento a " + std::to_string(colonne) + "x" +
                 std::to_string(righe),
             true);
}

// --- The checks ---

// The rows above the prompt's: `riga_prompt` set to the prompt's row.
std::string Banco::controlla_sopra(const std::vector<RigaCelle>& righe,
                                   int& riga_prompt) const {
  std::ostringstream errore;
  if (schermo_->riflette()) {
    // As the same writing reflowed, history included.
    const auto attese = riferimento_->righe();
    const int n = riferimento_->inizio_della_riga(riferimento_->cursore().riga);
    riga_prompt = n;
    for (int r = 0; r < n; ++r) {
      const std::string attesa = testo_della_riga(attese[r]);
      const std::string vista =
          r < static_cast<int>(righe.size()) ? testo_della_riga(righe[r]) : "";
      if (vista != attesa) {
        errore << "riga " << r << " sopra il prompt: «" << vista
               << "», attesa «" << attesa << "»\n";
        return errore.str();
      }
    }
    return "";
  }
  // Each row as first drawn, cut at a width between the narrowest since
  // and the window's.
  std::string primo_errore;
  const int n = static_cast<int>(originali_.size());
  for (int r = 0; r < n && primo_errore.empty(); ++r) {
    RigaCelle vista =
        r < static_cast<int>(righe.size()) ? righe[r] : RigaCelle{};
    RigaCelle corta(
        originali_[r].begin(),
        originali_[r].begin() +
            std::min<std::size_t>(originali_[r].size(), piu_stretta_));
    // A row pushed into the history keeps the width it had then: up to
    // the widest the window was.
    const std::size_t fino = r < schermo_->prima_dello_schermo()
                                 ? std::size_t(piu_larga_)
                                 : colonne_;
    RigaCelle lunga(originali_[r].begin(),
                    originali_[r].begin() +
                        std::min<std::size_t>(originali_[r].size(), fino));
    const std::string v = testo_della_riga(vista), c = testo_della_riga(corta),
                      l = testo_della_riga(lunga);
    if (!(l.starts_with(v) && v.size() >= c.size()))
      primo_errore = "riga " + std::to_string(r) + " sopra il prompt: «" + v +
                     "», attesa «" + c + "» o più, fino a «" + l + "»\n";
  }
  if (primo_errore.empty()) {
    riga_prompt = n;
    return "";
  }
  // Or the screen written anew at this width.
  auto nuovo = schermo_->nuovo(colonne_, altezza_);
  nuovo->ricevi(std::string(kPulisci) + come_la_tty(kSopra) +
                std::string(kPrima));
  const auto attese = nuovo->righe();
  const int alto = schermo_->prima_dello_schermo();
  const int alto_nuovo = nuovo->prima_dello_schermo();
  const int sopra = nuovo->cursore().riga - alto_nuovo;
  for (int r = 0; r < sopra; ++r) {
    const int i = alto + r;
    const std::string vista =
        i < static_cast<int>(righe.size()) ? testo_della_riga(righe[i]) : "";
    if (vista != testo_della_riga(attese[alto_nuovo + r])) return primo_errore;
  }
  riga_prompt = alto + sopra;
  return "";
}

// The line's row, from column `inizio`, the cursor at `colonna`.
std::string Banco::controlla_riga(const RigaCelle& riga, int inizio,
                                  int colonna,
                                  std::size_t& byte_mostrati) const {
  const std::vector<std::string> celle = celle_della_riga(modello_->testo());
  const std::size_t n = celle.size();
  const std::size_t k = modello_->cella_del_cursore();
  const std::string vista = testo_della_riga(riga);
  const int stanza = colonne_ - inizio;
  int tutte = 0;
  for (const auto& c : celle) tutte += colonne_della_cella(c);
  // The editor marks hidden text where the room takes a mark and more.
  const bool segni = opzioni_.segni_ai_bordi && stanza >= 4;
  std::string attesa_senza_segni;
  for (int sx = 0; sx <= (segni ? 1 : 0); ++sx) {
    for (int dx = 0; dx <= (segni ? 1 : 0); ++dx) {
      // Each first cell that puts the cursor where it is.
      int colonne_prima = 0;
      for (std::size_t a = k + 1; a-- > 0;) {
        if (a < k) colonne_prima += colonne_della_cella(celle[a]);
        if (inizio + sx + colonne_prima != colonna) continue;
        if (sx && a == 0) continue;             // nothing hidden to the left
        if (segni && !sx && a > 0) continue;    // hidden, and no mark
        if (a > 0 && tutte < stanza) continue;  // a line that fits is whole
        const int spazio = stanza - sx - dx;
        std::size_t b = a;
        int usate = 0;
        while (b < n && usate + colonne_della_cella(celle[b]) <= spazio)
          usate += colonne_della_cella(celle[b++]);
        if (dx && b == n) continue;           // nothing hidden to the right
        if (segni && !dx && b < n) continue;  // hidden, and no mark
        if (k > b) continue;
        if (k < n && k == b && colonne_della_cella(celle[k]) <= spazio)
          continue;  // the cursor's character not shown
        RigaCelle attesa(inizio);
        if (sx) attesa.emplace_back("<");
        std::size_t byte = 0;
        for (std::size_t c = a; c < b; ++c) {
          const int w = colonne_della_cella(celle[c]);
          if (w == 0) continue;  // marks whose character is hidden
          attesa.push_back(
              cella_mostrata(celle[c], schermo_->punti_per_cella()));
          byte += cella_mostrata(celle[c], kMarchiPerCella + 1).size();
          if (w == 2) attesa.push_back(terminale::kMetaLarga);
        }
        if (dx) {
          attesa.resize(colonne_ - 1);
          attesa.emplace_back(">");
        }
        const std::string testo = testo_della_riga(attesa);
        if (testo == vista) {
          byte_mostrati = byte;
          return "";
        }
        if (!sx && !dx && attesa_senza_segni.empty())
          attesa_senza_segni = testo;
      }
    }
  }
  return "la riga mostra «" + vista + "», col cursore alla colonna " +
         std::to_string(colonna) +
         (attesa_senza_segni.empty()
              ? std::string(": nessuna parte della riga lo mette lì")
              : ", attesa «" + attesa_senza_segni + "»") +
         "\n";
}

std::string Banco::controlla() const {
  std::size_t byte = 0;
  return verifica(byte);
}

std::string Banco::verifica(std::size_t& byte_mostrati) const {
  if (editor_->testo() != modello_->testo())
    return "testo dell'editor «" + editor_->testo() + "», del modello «" +
           modello_->testo() + "»\n";
  if (editor_->attende_posizione() || finito_) return "";
  if (!schermo_->errore().empty())
    return "il terminale: " + schermo_->errore() + "\n";
  const auto righe = schermo_->righe();
  int riga_prompt = 0;
  // A terminal that wraps its rows again and keeps the cursor on its screen
  // row pushed the prompt's row into its history: no program reaches it
  // there, and the editor starts again at the screen's top. From then on
  // the rows above are the terminal's: the line is checked on its row.
  if (fuori_portata_) {
    const bool propria =
        2 * (colonne_ - std::min(colonne_ - 1, 8)) < colonne_ && altezza_ != 1;
    riga_prompt = schermo_->cursore().riga - (propria ? 1 : 0);
  } else if (std::string errore = controlla_sopra(righe, riga_prompt);
             !errore.empty()) {
    return errore;
  } else if (schermo_->riflette() &&
             riga_prompt < schermo_->prima_dello_schermo()) {
    riga_prompt = schermo_->prima_dello_schermo();
    fuori_portata_ = true;
  }
  // The column the prompt's tab leaves, as the terminal puts it.
  auto solo_prima = schermo_->nuovo(colonne_, altezza_);
  solo_prima->ricevi(kPrima);
  const auto cursore = schermo_->cursore();
  int riga = riga_prompt, inizio = solo_prima->cursore().colonna;
  if (cursore.riga == riga_prompt + 1) {
    riga = riga_prompt + 1;
    inizio = 0;
    if (!testo_della_riga(righe[riga_prompt]).empty())
      return "la riga del prompt «" + testo_della_riga(righe[riga_prompt]) +
             "» sopra quella della riga\n";
  } else if (cursore.riga != riga_prompt) {
    return "il cursore alla riga " + std::to_string(cursore.riga) +
           ", il prompt alla riga " + std::to_string(riga_prompt) + "\n";
  }
  if (cursore.colonna >= colonne_) return "il cursore oltre l'ultima colonna\n";
  for (int r = riga + 1; r < static_cast<int>(righe.size()); ++r)
    if (!testo_della_riga(righe[r]).empty())
      return "la riga " + std::to_string(r) + " sotto quella della riga: «" +
             testo_della_riga(righe[r]) + "»\n";
  return controlla_riga(righe[riga], inizio, cursore.colonna, byte_mostrati);
}

std::string Banco::descrizione() const {
  std::ostringstream d;
  const auto righe = schermo_->righe();
  const auto cursore = schermo_->cursore();
  d << schermo_->nome() << " " << colonne_ << "x" << altezza_ << ", linea «"
    << modello_->testo() << "» cursore alla cella "
    << modello_->cella_del_cursore() << "; ultima uscita " << visibile(uscita_)
    << "\n";
  for (int r = 0; r < static_cast<int>(righe.size()); ++r) {
    d << (r == schermo_->prima_dello_schermo() ? "=" : " ") << r << "|"
      << testo_della_riga(righe[r]) << "|";
    if (r == cursore.riga) d << " <- cursore " << cursore.colonna;
    d << "\n";
  }
  return d.str();
}

}  // namespace banco
