// The word scan: blocks of the strings file cut into words, each word
// counted as equal to the search text or holding it.
#include "scansione.h"

#include <algorithm>
#include <utility>

namespace {

bool separatore(char c) { return c == ' ' || c == '\n'; }

// The end of the word that a separator at `termine` closes: a CR before a
// line feed is part of the line end, not of the word.
const char* termine_parola(const char* inizio, const char* termine) {
  if (*termine == '\n' && termine > inizio && termine[-1] == '\r')
    return termine - 1;
  return termine;
}

}  // namespace

bool ricerca_sottostringa(std::string_view testo, std::string_view parola) {
  return parola.find(testo) != std::string_view::npos;
}

Scansione::Scansione(std::string testo, Trovata trovata, Variante variante)
    : testo_(std::move(testo)),
      trovata_(std::move(trovata)),
      cercatore_(testo_, variante),
      testo_con_separatore_(testo_.find_first_of(" \n") != std::string::npos),
      // A word too long to hold is always longer than the text, even
      // without a final CR: it can never be an exact match.
      tenuta_(std::max(kParolaTenuta, testo_.size() + 1)) {}

void Scansione::conta(std::string_view parola, std::uint64_t inizio,
                      std::uint64_t lunghezza) {
  if (lunghezza == testo_.size()) {
    ++esatte_;
  } else {
    ++sottostringhe_;
    trovata_({parola, inizio, lunghezza});
  }
}

void Scansione::classifica(std::string_view parola, std::uint64_t inizio) {
  if (!parola.empty() && ricerca_sottostringa(testo_, parola))
    conta(parola, inizio, parola.size());
}

void Scansione::esamina(const char* dati, std::size_t n, std::uint64_t base) {
  // Words hold no separators, so such a text is in none of them.
  if (testo_con_separatore_ || testo_.empty()) return;
  const char* termine = dati + n;
  const char* da = dati;
  // Only words around an occurrence of the text can count, so jump from
  // one occurrence to the next and look for the word's bounds there.
  while (const char* trovato = cercatore_.trova(da, termine)) {
    const char* inizio = trovato;
    while (inizio > dati && !separatore(inizio[-1])) --inizio;
    const char* dopo = trovato + testo_.size();
    while (!separatore(*dopo)) ++dopo;  // dati ends with a separator
    const char* ultimo = termine_parola(inizio, dopo);
    if (trovato + testo_.size() > ultimo) {
      // The occurrence takes in the CR of a CR LF: not within the word.
      da = trovato + 1;
      continue;
    }
    std::string_view parola(inizio, static_cast<std::size_t>(ultimo - inizio));
    conta(parola, base + static_cast<std::uint64_t>(inizio - dati),
          parola.size());
    da = dopo + 1;
  }
}

void Scansione::prosegui(const char* dati, std::size_t n) {
  if (n == 0) return;
  aperta_lunghezza_ += n;
  if (!lunga_) {
    aperta_.append(dati, n);
    if (aperta_.size() <= tenuta_) return;
    // From here on only the word's place and its last bytes are kept.
    lunga_ = true;
    lunga_trovata_ = false;
    coda_.clear();
    cerca_nella_lunga(aperta_);
    std::string().swap(aperta_);
    return;
  }
  cerca_nella_lunga(std::string_view(dati, n));
}

void Scansione::cerca_nella_lunga(std::string_view nuovi) {
  finisce_con_cr_ = nuovi.back() == '\r';
  if (lunga_trovata_ || testo_con_separatore_ || testo_.empty()) return;
  // A final CR is looked at once the next byte says whether it is the
  // word's or the line end's; until then it waits at the end of coda_.
  const std::string_view cercabili =
      nuovi.substr(0, nuovi.size() - (finisce_con_cr_ ? 1 : 0));
  const std::size_t sovrapposti = testo_.size() - 1;
  // coda_ holds the last bytes before these (and a CR that is the word's
  // now that bytes follow it): an occurrence may start there.
  std::string giunta = coda_;
  giunta.append(cercabili.substr(0, std::min(cercabili.size(), sovrapposti)));
  if (ricerca_sottostringa(testo_, giunta) ||
      cercatore_.trova(cercabili.data(), cercabili.data() + cercabili.size()) !=
          nullptr) {
    lunga_trovata_ = true;
    return;
  }
  if (cercabili.size() >= sovrapposti) {
    coda_.assign(cercabili.substr(cercabili.size() - sovrapposti));
  } else {
    coda_.append(cercabili);
    if (coda_.size() > sovrapposti) coda_.erase(0, coda_.size() - sovrapposti);
  }
  if (finisce_con_cr_) coda_ += '\r';
}

void Scansione::chiudi_aperta(bool da_a_capo) {
  if (!lunga_) {
    if (da_a_capo && !aperta_.empty() && aperta_.back() == '\r')
      aperta_.pop_back();
    classifica(aperta_, aperta_inizio_);
    aperta_.clear();
  } else {
    std::uint64_t lunghezza = aperta_lunghezza_;
    if (finisce_con_cr_ && da_a_capo)
      --lunghezza;  // that CR was the line end's
    else if (finisce_con_cr_ && !lunga_trovata_ && !testo_con_separatore_)
      lunga_trovata_ = ricerca_sottostringa(testo_, coda_);
    if (lunga_trovata_) conta({}, aperta_inizio_, lunghezza);
    lunga_ = false;
    coda_.clear();
  }
  aperta_lunghezza_ = 0;
  finisce_con_cr_ = false;
}

void Scansione::blocco(const char* dati, std::size_t n) {
  const char* termine = dati + n;
  const char* p = dati;
  if (aperta_lunghezza_ != 0) {
    const char* sep = p;
    while (sep < termine && !separatore(*sep)) ++sep;
    prosegui(p, static_cast<std::size_t>(sep - p));
    if (sep == termine) {
      letti_ += n;
      return;
    }
    chiudi_aperta(*sep == '\n');
    p = sep + 1;
  }
  const char* ultimo_sep = termine;
  while (ultimo_sep > p && !separatore(ultimo_sep[-1])) --ultimo_sep;
  // Now [p, ultimo_sep) holds whole words; the rest is cut by the block.
  if (ultimo_sep > p)
    esamina(p, static_cast<std::size_t>(ultimo_sep - p),
            letti_ + static_cast<std::uint64_t>(p - dati));
  if (ultimo_sep < termine) {
    aperta_inizio_ = letti_ + static_cast<std::uint64_t>(ultimo_sep - dati);
    prosegui(ultimo_sep, static_cast<std::size_t>(termine - ultimo_sep));
  }
  letti_ += n;
}

void Scansione::nessun_altro_blocco() {
  if (aperta_lunghezza_ != 0) chiudi_aperta(false);
}

std::error_code scansiona_file(Scansione& scansione, Sorgente& stringhe,
                               std::uint64_t dimensione,
                               const AvanzamentoLettura& avanzamento) {
  LettoreBlocchi lettore(stringhe, 0, dimensione, avanzamento);
  while (!lettore.finito()) {
    if (auto errore = lettore.leggi()) return errore;
    const std::string_view blocco = lettore.blocco();
    scansione.blocco(blocco.data(), blocco.size());
  }
  scansione.nessun_altro_blocco();
  return {};
}
