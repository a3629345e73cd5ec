// Reading standard input on POSIX systems. A read that waits also wakes
// when the window is resized or the program continued after a stop, and
// tells its caller so.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "console_posix.h"
#include "lettura.h"

namespace {

using Orologio = std::chrono::steady_clock;

enum class Pronto { ingresso, niente, risveglio };

// Waits until standard input has something (its end or an error too), a
// wake-up comes, or `attesa_ms` (if not negative) passes.
Pronto attendi_ingresso(int attesa_ms) {
  const auto scadenza = Orologio::now() + std::chrono::milliseconds(attesa_ms);
  for (;;) {
    pollfd attese[2] = {{STDIN_FILENO, POLLIN, 0}, {tty.sveglia[0], POLLIN, 0}};
    int resta = -1;
    if (attesa_ms >= 0) {
      using std::chrono::milliseconds;
      const auto mancano =
          std::chrono::duration_cast<milliseconds>(scadenza - Orologio::now());
      resta = static_cast<int>(std::max<long long>(0, mancano.count()));
    }
    const int pronti = poll(attese, tty.sveglia[0] >= 0 ? 2 : 1, resta);
    if (pronti < 0 && errno != EINTR) return Pronto::ingresso;  // read tells
    if (pronti > 0 && attese[1].revents != 0) return Pronto::risveglio;
    if (pronti > 0) return Pronto::ingresso;
    if (pronti == 0) return Pronto::niente;
  }
}

// A terminal that has gone away (hung up, its window closed) answers a
// read with EIO, or with nothing and then fails its own queries.
bool lettura_da_terminale_perso(ssize_t letti, int errore) {
  if (!tty.ingresso_terminale) return false;
  if (letti < 0) return errore == EIO;
  struct termios modi;
  return tcgetattr(STDIN_FILENO, &modi) != 0;
}

}  // namespace

Ingresso leggi_ingresso(std::string& dati, bool per_tasto, int attesa_ms) {
  // A key read takes keys one by one, unechoed; a line read without the
  // editor has the terminal's own line mode, echo included.
  ModoPerLettura modo(per_tasto ? ModoTerminale::grezzo
                                : ModoTerminale::originale);
  switch (attendi_ingresso(attesa_ms)) {
    case Pronto::niente: return Ingresso::niente;
    case Pronto::risveglio: svuota_sveglia(); return Ingresso::risveglio;
    case Pronto::ingresso: break;
  }
  char blocco[4096];
  ssize_t letti;
  do {
    letti = read(STDIN_FILENO, blocco, sizeof blocco);
  } while (letti < 0 && errno == EINTR);
  if (letti > 0) {
    dati.assign(blocco, static_cast<std::size_t>(letti));
    return Ingresso::dati;
  }
  return lettura_da_terminale_perso(letti, errno) ? Ingresso::terminale_perso
                                                  : Ingresso::fine;
}

TipoTasto risveglio() {
  if (tty.ripreso) {
    tty.ripreso = 0;
    return TipoTasto::ripresa;
  }
  if (tty.ridimensionato) {
    tty.ridimensionato = 0;
    return TipoTasto::ridimensionamento;
  }
  return TipoTasto::niente;
}
