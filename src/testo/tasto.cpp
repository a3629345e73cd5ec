// The one decoder of a terminal's key bytes.
#include "tasto.h"

#include <algorithm>

#include "testo.h"

namespace {

constexpr unsigned char kEsc = 0x1b;
constexpr std::string_view kInizioIncolla = "\x1b[200~";
constexpr std::string_view kFineIncolla = "\x1b[201~";

// A UTF-8 character: 0 when it may still go on, else its length (1 for a
// byte that starts none).
std::size_t misura_utf8(const unsigned char* p, std::size_t n, bool completo) {
  if (std::size_t lunghezza = sequenza_utf8(p, n)) return lunghezza;
  const std::size_t attesa = p[0] >= 0xF0 ? 4 : p[0] >= 0xE0 ? 3 : 2;
  const bool troncata = p[0] >= 0xC2 && p[0] <= 0xF4 && n < attesa &&
                        std::all_of(p + 1, p + n, continua_utf8);
  return troncata && !completo ? 0 : 1;
}

// The number that opens a sequence's parameters (ESC [ 3 ~ is 3).
int primo_parametro(std::string_view parametri) {
  int numero = 0;
  for (char c : parametri) {
    if (c < '0' || c > '9') break;
    numero = std::min(numero * 10 + (c - '0'), 100000);
  }
  return numero;
}

// A cursor position report, ESC [ row ; column R: two numbers and nothing
// else. (Shift-F3 is ESC [ 1 ; 2 R on some terminals: it is taken for one,
// and a position nobody asked for changes nothing.)
bool posizione(std::string_view parametri, Tasto& tasto) {
  const std::size_t separatore = parametri.find(';');
  if (separatore == 0 || separatore == std::string_view::npos ||
      separatore + 1 == parametri.size())
    return false;
  const auto numero = [](std::string_view cifre) {
    return cifre.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (!numero(parametri.substr(0, separatore)) ||
      !numero(parametri.substr(separatore + 1)))
    return false;
  tasto.riga_schermo = primo_parametro(parametri);
  tasto.colonna = primo_parametro(parametri.substr(separatore + 1));
  return true;
}

// A cursor key's modifiers (ESC [ 1 ; 5 C is Ctrl-Right): Ctrl or Alt
// with Left or Right moves by words, as in readline.
bool con_ctrl_o_alt(std::string_view parametri) {
  const std::size_t separatore = parametri.find(';');
  if (separatore == std::string_view::npos) return false;
  const int modificatori = primo_parametro(parametri.substr(separatore + 1));
  // In the number less one.
  constexpr int kAlt = 2;
  constexpr int kCtrl = 4;
  return modificatori > 1 && ((modificatori - 1) & (kAlt | kCtrl)) != 0;
}

// What a CSI or SS3 sequence is, from its parameters and final byte.
TipoTasto tipo_sequenza(char introduttore, std::string_view parametri,
                        char finale, Tasto& tasto) {
  if (introduttore == '[' && finale == 'R' && posizione(parametri, tasto))
    return TipoTasto::posizione;
  // Mouse reports (SGR: ESC [ < ...) and focus events are no key press.
  if (introduttore == '[' && !parametri.empty() && parametri[0] == '<')
    return TipoTasto::niente;
  if (introduttore == '[' && parametri.empty() &&
      (finale == 'I' || finale == 'O'))
    return TipoTasto::niente;
  switch (finale) {
    case 'A': return TipoTasto::precedente;
    case 'B': return TipoTasto::seguente;
    case 'C':
      return con_ctrl_o_alt(parametri) ? TipoTasto::parola_avanti
                                       : TipoTasto::destra;
    case 'D':
      return con_ctrl_o_alt(parametri) ? TipoTasto::parola_indietro
                                       : TipoTasto::sinistra;
    // rxvt's Ctrl-Right and Ctrl-Left.
    case 'c':
      if (introduttore == 'O') return TipoTasto::parola_avanti;
      break;
    case 'd':
      if (introduttore == 'O') return TipoTasto::parola_indietro;
      break;
    case 'H': return TipoTasto::inizio_riga;
    case 'F': return TipoTasto::fine_riga;
    case '~':
      if (introduttore != '[') break;
      switch (primo_parametro(parametri)) {
        case 1:
        case 7: return TipoTasto::inizio_riga;
        case 4:
        case 8: return TipoTasto::fine_riga;
        case 3: return TipoTasto::cancella;
      }
  }
  return TipoTasto::altro;
}

// A CSI (ESC [) or SS3 (ESC O) sequence whose introducer is p[i - 1]:
// parameter and intermediate bytes, then a final byte. A byte that may not
// be in it ends it before that byte. In `testo` (a paste, a line typed in
// the terminal's line mode) no key is sent, and the keys' own forms with
// bytes of their own (ESC [ M, ESC [ [) are sequences like any other.
std::size_t sequenza(const unsigned char* p, std::size_t n, std::size_t i,
                     bool completo, bool testo, Tasto& tasto) {
  const std::size_t inizio = i;
  const char introduttore = static_cast<char>(p[i - 1]);
  tasto.tipo = TipoTasto::altro;
  if (!testo && introduttore == '[' && i < n && p[i] == '[') {
    // The Linux console's F1 to F5: ESC [ [ and one letter.
    if (i + 1 < n) return i + 2;
    return completo ? n : 0;
  }
  if (!testo && introduttore == '[' && i < n && p[i] == 'M') {
    // An X10 mouse report: ESC [ M and three bytes of its own.
    tasto.tipo = TipoTasto::niente;
    if (i + 4 <= n) return i + 4;
    return completo ? n : 0;
  }
  while (i < n && p[i] >= 0x20 && p[i] <= 0x3F) ++i;
  if (i == n) return completo ? n : 0;
  if (p[i] < 0x40 || p[i] > 0x7E) return i;
  const std::string_view parametri(reinterpret_cast<const char*>(p) + inizio,
                                   i - inizio);
  tasto.tipo =
      tipo_sequenza(introduttore, parametri, static_cast<char>(p[i]), tasto);
  return i + 1;
}

// A string the terminal sends (OSC, DCS, APC, PM, SOS: ESC and one of
// ] P _ ^ X), ended by BEL or ST (ESC \). Without its end, and nothing
// more coming, it was Alt with that key.
std::size_t stringa_di_controllo(const unsigned char* p, std::size_t n,
                                 bool completo, Tasto& tasto) {
  for (std::size_t i = 2; i < n; ++i) {
    if (p[i] == 0x07) {
      tasto.tipo = TipoTasto::niente;
      return i + 1;
    }
    if (p[i] == kEsc && i + 1 < n && p[i + 1] == '\\') {
      tasto.tipo = TipoTasto::niente;
      return i + 2;
    }
  }
  if (!completo) return 0;
  tasto.tipo = TipoTasto::altro;
  return 2;
}

// A bracketed paste, from its opening sequence to its closing one.
std::size_t incollato(std::string_view byte, Tasto& tasto) {
  const std::size_t termine = byte.find(kFineIncolla, kInizioIncolla.size());
  if (termine == std::string_view::npos) return 0;
  tasto.tipo = TipoTasto::incolla;
  tasto.testo = testo_incollato(
      byte.substr(kInizioIncolla.size(), termine - kInizioIncolla.size()));
  return termine + kFineIncolla.size();
}

TipoTasto tipo_controllo(unsigned char c) {
  switch (c) {
    case '\r':
    case '\n': return TipoTasto::invio;
    case 0x7f:
    case 0x08: return TipoTasto::indietro;
    case 0x15: return TipoTasto::svuota;
    case 0x04: return TipoTasto::ctrl_d;
    case 0x01: return TipoTasto::inizio_riga;
    case 0x05: return TipoTasto::fine_riga;
    case 0x02: return TipoTasto::sinistra;
    case 0x06: return TipoTasto::destra;
    case 0x10: return TipoTasto::precedente;
    case 0x0e: return TipoTasto::seguente;
    case 0x17: return TipoTasto::taglia_a_spazio;
    case 0x0b: return TipoTasto::taglia_a_fine_riga;
    case 0x19: return TipoTasto::rimetti;
    case 0x14: return TipoTasto::scambia;
    case 0x1f: return TipoTasto::annulla;  // Ctrl-_, Ctrl-/ on most terminals
    case 0x18: return TipoTasto::prefisso_x;
    case 0x12: return TipoTasto::cerca_indietro;
    case 0x07: return TipoTasto::interrompi;
    case 0x0c: return TipoTasto::ridisegna;
    default: return TipoTasto::altro;
  }
}

// Alt with a letter (ESC and the letter), in either case as readline
// takes them.
TipoTasto tipo_alt(unsigned char c) {
  switch (c | 0x20) {
    case 'b': return TipoTasto::parola_indietro;
    case 'f': return TipoTasto::parola_avanti;
    case 'd': return TipoTasto::taglia_parola;
    case 'y': return TipoTasto::rimetti_altro;
    default: return TipoTasto::altro;
  }
}

// A key that starts with ESC.
std::size_t da_escape(std::string_view byte, bool completo, bool testo,
                      Tasto& tasto) {
  const auto* p = reinterpret_cast<const unsigned char*>(byte.data());
  const std::size_t n = byte.size();
  tasto.tipo = TipoTasto::esc;
  // A lone ESC is told from the start of a sequence only by the wait.
  if (n == 1) return completo ? 1 : 0;
  if (byte.starts_with(kInizioIncolla)) return incollato(byte, tasto);
  if (kInizioIncolla.starts_with(byte) && !completo) return 0;
  // Alt-Backspace: ESC and DEL or Ctrl-H.
  if (p[1] == 0x7f || p[1] == 0x08) {
    tasto.tipo = TipoTasto::taglia_parola_indietro;
    return 2;
  }
  // ESC and a control key: two keys (Esc, then Ctrl-C say), not Alt with it.
  if (p[1] < 0x20 && p[1] != kEsc) return 1;
  tasto.tipo = TipoTasto::altro;
  switch (p[1]) {
    case '[':
    case 'O': return sequenza(p, n, 2, completo, testo, tasto);
    case ']':
    case 'P':
    case '_':
    case '^':
    case 'X': return stringa_di_controllo(p, n, completo, tasto);
    case kEsc: {
      // ESC and a cursor or function key (Alt with it: rxvt's Alt-Left and
      // Alt-Right move by words), or two ESC keys.
      if (n == 2) {
        tasto.tipo = TipoTasto::esc;
        return completo ? 1 : 0;
      }
      if (p[2] != '[' && p[2] != 'O') {
        tasto.tipo = TipoTasto::esc;
        return 1;
      }
      Tasto interno;
      const std::size_t lunghezza = sequenza(p, n, 3, completo, testo, interno);
      if (interno.tipo == TipoTasto::sinistra)
        tasto.tipo = TipoTasto::parola_indietro;
      if (interno.tipo == TipoTasto::destra)
        tasto.tipo = TipoTasto::parola_avanti;
      return lunghezza;
    }
  }
  // ESC and one key: Alt with that key.
  if (p[1] >= 0x80) {
    const std::size_t carattere = misura_utf8(p + 1, n - 1, completo);
    return carattere ? 1 + carattere : 0;
  }
  tasto.tipo = tipo_alt(p[1]);
  return 2;
}

std::size_t decodifica(std::string_view byte, bool completo, bool testo,
                       Tasto& tasto) {
  tasto = Tasto{};
  if (byte.empty()) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(byte.data());
  if (p[0] == kEsc) return da_escape(byte, completo, testo, tasto);
  if (p[0] < 0x20 || p[0] == 0x7f) {
    tasto.tipo = tipo_controllo(p[0]);
    return 1;
  }
  const std::size_t lunghezza =
      p[0] < 0x80 ? 1 : misura_utf8(p, byte.size(), completo);
  if (lunghezza == 0) return 0;
  const bool valido = p[0] < 0x80 || sequenza_utf8(p, lunghezza) == lunghezza;
  if (valido && !controllo_c1(p, lunghezza)) {
    tasto.tipo = TipoTasto::carattere;
    tasto.testo.assign(byte.substr(0, lunghezza));
  } else {
    tasto.tipo = TipoTasto::altro;
  }
  return lunghezza;
}

}  // namespace

std::size_t decodifica_tasto(std::string_view byte, bool completo,
                             Tasto& tasto) {
  return decodifica(byte, completo, false, tasto);
}

std::string solo_stampabile(std::string_view testo) {
  std::string pulito;
  pulito.reserve(testo.size());
  Tasto tasto;
  while (!testo.empty()) {
    std::size_t lunghezza = decodifica(testo, true, true, tasto);
    // A paste never ended: its ESC alone. ESC and a key (what a terminal
    // sends for Alt with it) is no sequence in text: the ESC alone.
    if (lunghezza == 0 ||
        (testo[0] == '\x1b' && lunghezza > 1 &&
         std::string_view("[O]P_^X").find(testo[1]) == std::string_view::npos))
      lunghezza = 1;
    if (tasto.tipo == TipoTasto::carattere) pulito += tasto.testo;
    testo.remove_prefix(lunghezza);
  }
  return pulito;
}

std::string testo_incollato(std::string_view incollato) {
  if (incollato.ends_with("\r\n"))
    incollato.remove_suffix(2);
  else if (incollato.ends_with('\n') || incollato.ends_with('\r'))
    incollato.remove_suffix(1);
  std::string riga;
  riga.reserve(incollato.size());
  for (std::size_t i = 0; i < incollato.size(); ++i) {
    const char c = incollato[i];
    if (c == '\r' && i + 1 < incollato.size() && incollato[i + 1] == '\n')
      continue;  // CR LF: one space, for its LF
    riga += c == '\r' || c == '\n' || c == '\t' ? ' ' : c;
  }
  return solo_stampabile(riga);
}
