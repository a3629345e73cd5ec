#include "terminale.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace terminale {

namespace {

using Orologio = std::chrono::steady_clock;

// A failed system call of the harness itself: the test fails with this.
[[noreturn]] void guasto(std::string_view cosa) {
  throw std::runtime_error(std::string(cosa) + ": " + std::strerror(errno));
}

int millisecondi_fino_a(Orologio::time_point scadenza) {
  auto resto = std::chrono::duration_cast<Millisecondi>(scadenza -
                                                        Orologio::now());
  return static_cast<int>(std::max<Millisecondi::rep>(resto.count(), 0));
}

// Where temporary directories go: $TMPDIR, or /tmp.
std::string cartella_base() {
  const char* base = std::getenv("TMPDIR");
  return base && *base ? base : "/tmp";
}

// Copies a file byte for byte into `a`, which must not exist yet; the copy
// is executable by all.
void copia_eseguibile(const std::string& da, const std::string& a) {
  int sorgente = open(da.c_str(), O_RDONLY | O_CLOEXEC);
  if (sorgente < 0) guasto("open " + da);
  int destinazione = open(a.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          0700);
  auto fallisci = [&](const std::string& cosa) {
    int causa = errno;
    close(sorgente);
    if (destinazione >= 0) close(destinazione);
    errno = causa;
    guasto(cosa);
  };
  if (destinazione < 0) fallisci("create " + a);
  char blocco[65536];
  for (;;) {
    ssize_t letti = read(sorgente, blocco, sizeof blocco);
    if (letti < 0 && errno == EINTR) continue;
    if (letti < 0) fallisci("read " + da);
    if (letti == 0) break;
    for (ssize_t scritti = 0; scritti < letti;) {
      ssize_t n = write(destinazione, blocco + scritti,
                        static_cast<std::size_t>(letti - scritti));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fallisci("write " + a);
      scritti += n;
    }
  }
  // Set here, not at open, where the umask could take bits away.
  if (fchmod(destinazione, 0755) != 0) fallisci("chmod " + a);
  int chiusa = close(destinazione);
  destinazione = -1;  // closed even when close fails
  if (chiusa != 0) fallisci("close " + a);
  if (close(sorgente) != 0) guasto("close " + da);
}

// A copy of a program that nobody can run: the build may lie in a checkout
// only root can enter (under /root, or in a folder made by mktemp -d). The
// copy sits alone in a directory of its own that all may enter and only
// root may change, and goes when the test program ends.
class CopiaPerNessuno {
 public:
  explicit CopiaPerNessuno(const std::string& programma)
      : creatore_(getpid()) {
    std::string modello = cartella_base() + "/ricerca-programma-XXXXXX";
    if (mkdtemp(modello.data()) == nullptr) guasto("mkdtemp " + modello);
    cartella_ = modello;
    percorso_ = cartella_ + "/" + fs::path(programma).filename().string();
    try {
      // mkdtemp lets root alone in.
      if (chmod(cartella_.c_str(), 0755) != 0) guasto("chmod " + cartella_);
      copia_eseguibile(programma, percorso_);
    } catch (...) {
      // Undoing what was done; the failure itself is what gets reported.
      unlink(percorso_.c_str());
      rmdir(cartella_.c_str());
      throw;
    }
  }
  ~CopiaPerNessuno() {
    // A forked child that ends through exit() leaves it to its parent.
    if (getpid() != creatore_) return;
    if (unlink(percorso_.c_str()) != 0 || rmdir(cartella_.c_str()) != 0)
      std::fprintf(stderr, "terminale: cannot remove %s: %s\n",
                   cartella_.c_str(), std::strerror(errno));
  }
  CopiaPerNessuno(const CopiaPerNessuno&) = delete;
  CopiaPerNessuno& operator=(const CopiaPerNessuno&) = delete;

  const std::string& percorso() const { return percorso_; }

 private:
  pid_t creatore_;
  std::string cartella_;
  std::string percorso_;
};

// The path nobody runs `programma` by: a copy made on first use, one per
// program and test process.
std::string eseguibile_per_nessuno(const std::string& programma) {
  static std::mutex guardia;
  static std::map<std::string, std::unique_ptr<CopiaPerNessuno>> copie;
  std::lock_guard<std::mutex> chiave(guardia);
  auto& copia = copie[programma];
  if (!copia) copia = std::make_unique<CopiaPerNessuno>(programma);
  return copia->percorso();
}

Stato da_stato_wait(int stato) {
  if (WIFSIGNALED(stato)) return Stato::ucciso(WTERMSIG(stato));
  return Stato::uscito(WEXITSTATUS(stato));
}

// What a child needs to start, prepared before fork so that the child only
// makes system calls.
struct Preparato {
  explicit Preparato(const Avvio& avvio) : cartella(avvio.cartella) {
    if (avvio.senza_privilegi && geteuid() == 0) {
      errno = 0;
      const passwd* nessuno = getpwnam("nobody");
      if (nessuno == nullptr) guasto("getpwnam(nobody)");
      uid = nessuno->pw_uid;
      gid = nessuno->pw_gid;
      riduci = true;
      std::vector<std::string> sue = avvio.altre_cartelle;
      sue.push_back(cartella);
      for (const auto& sua : sue)
        if (chown(sua.c_str(), uid, gid) != 0)
          guasto("chown " + sua + " to nobody");
    }
    argomenti_testo = {riduci ? eseguibile_per_nessuno(avvio.programma)
                              : avvio.programma};
    esecuzione = "execve " + argomenti_testo[0];
    std::vector<std::pair<std::string, std::string>> variabili = {
        {"PATH", "/usr/bin:/bin"}, {"HOME", avvio.cartella}, {"TERM", "xterm"}};
    for (const auto& [nome, valore] : avvio.ambiente) {
      auto stessa = std::find_if(variabili.begin(), variabili.end(),
                                 [&](const auto& v) { return v.first == nome; });
      if (stessa != variabili.end())
        stessa->second = valore;
      else
        variabili.emplace_back(nome, valore);
    }
    for (const auto& [nome, valore] : variabili)
      ambiente_testo.push_back(nome + "=" + valore);
    for (auto& a : argomenti_testo) argomenti.push_back(a.data());
    argomenti.push_back(nullptr);
    for (auto& v : ambiente_testo) ambiente.push_back(v.data());
    ambiente.push_back(nullptr);
  }

  // In the child: goes to the working directory, drops privileges if
  // asked, and becomes the program. Never returns.
  [[noreturn]] void diventa_programma() {
    // The program starts as from a fresh shell, whatever this process
    // inherited or set (SIGINT ignored in a background job, our SIGPIPE).
    for (int segnale = 1; segnale < NSIG; ++segnale) signal(segnale, SIG_DFL);
    sigset_t nessuno;
    sigemptyset(&nessuno);
    sigprocmask(SIG_SETMASK, &nessuno, nullptr);
    const char* fallito = nullptr;
    if (chdir(cartella.c_str()) != 0)
      fallito = "chdir";
    else if (riduci && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 ||
                        setuid(uid) != 0))
      fallito = "setuid nobody";
    else {
      // A child another thread forked while the copy for nobody was being
      // written holds it open for writing until it starts its program.
      for (int volte = 0;; ++volte) {
        execve(argomenti[0], argomenti.data(), ambiente.data());
        if (errno != ETXTBSY || volte == 1000) break;
        timespec pausa{0, 1000000};
        nanosleep(&pausa, nullptr);
      }
      fallito = esecuzione.c_str();
    }
    const char* motivo = std::strerror(errno);
    for (const char* parte : {"terminale: ", fallito, ": ", motivo, "\n"}) {
      ssize_t ignorato = write(STDERR_FILENO, parte, std::strlen(parte));
      (void)ignorato;
    }
    _exit(127);
  }

  std::string cartella;
  std::string esecuzione;  // what a failed execve reports
  std::vector<std::string> argomenti_testo, ambiente_testo;
  std::vector<char*> argomenti, ambiente;
  bool riduci = false;
  uid_t uid = 0;
  gid_t gid = 0;
};

// Writing to a program that has closed its input must fail, not kill us.
void ignora_sigpipe() {
  static bool fatto = [] {
    signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)fatto;
}

void chiudi(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// What a read of everything available found.
enum class Lettura { dati, niente, fine };

// Reads everything a non-blocking fd has now into `dove`.
Lettura leggi_disponibile(int fd, std::string& dove) {
  char blocco[4096];
  bool letto = false;
  for (;;) {
    ssize_t letti = read(fd, blocco, sizeof blocco);
    if (letti > 0) {
      dove.append(blocco, static_cast<std::size_t>(letti));
      letto = true;
    } else if (letti < 0 && errno == EINTR) {
      continue;
    } else if (letti < 0 && errno == EAGAIN) {
      return letto ? Lettura::dati : Lettura::niente;
    } else if (letti == 0 || errno == EIO) {  // EIO: a terminal hung up
      return Lettura::fine;
    } else {
      guasto("read");
    }
  }
}

void imposta_non_bloccante(int fd) {
  int flag = fcntl(fd, F_GETFL);
  if (flag < 0 || fcntl(fd, F_SETFL, flag | O_NONBLOCK) != 0)
    guasto("fcntl O_NONBLOCK");
}

}  // namespace

// A started child process; its end is seen through a pidfd, or by asking
// every few milliseconds where the kernel has none.
class Figlio {
 public:
  explicit Figlio(pid_t pid) : pid_(pid) {
    // Through syscall: older C libraries have no wrapper.
    pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd_ >= 0) fcntl(pidfd_, F_SETFD, FD_CLOEXEC);
  }
  ~Figlio() {
    if (!stato_) uccidi();
    chiudi(pidfd_);
  }
  Figlio(const Figlio&) = delete;
  Figlio& operator=(const Figlio&) = delete;

  bool terminato() {
    if (stato_) return true;
    int stato;
    pid_t r;
    do {
      r = waitpid(pid_, &stato, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r < 0) guasto("waitpid");
    if (r == pid_) stato_ = da_stato_wait(stato);
    return stato_.has_value();
  }
  // Added to a poll set: readable when the child has ended.
  pollfd evento() const { return {stato_ ? -1 : pidfd_, POLLIN, 0}; }
  // How long one poll may wait without missing the end.
  int fetta(int millisecondi) const {
    return pidfd_ >= 0 || stato_ ? millisecondi : std::min(millisecondi, 5);
  }
  void uccidi() {
    if (stato_) return;
    kill(pid_, SIGKILL);
    int stato;
    while (waitpid(pid_, &stato, 0) < 0 && errno == EINTR) {
    }
    stato_ = Stato{true, -1, SIGKILL};
  }
  const std::optional<Stato>& stato() const { return stato_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_;
  int pidfd_ = -1;
  std::optional<Stato> stato_;
};

const std::string& programma_ricerca() {
  static const std::string percorso = RICERCA_PROGRAMMA;
  return percorso;
}

std::string visibile(std::string_view byte) {
  std::string r;
  for (unsigned char c : byte) {
    switch (c) {
      case '\n': r += "\\n"; break;
      case '\r': r += "\\r"; break;
      case '\t': r += "\\t"; break;
      case 0x1b: r += "\\e"; break;
      case '\\': r += "\\\\"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char esadecimale[8];
          std::snprintf(esadecimale, sizeof esadecimale, "\\x%02x", c);
          r += esadecimale;
        } else {
          r += static_cast<char>(c);
        }
    }
  }
  return r;
}

void PrintTo(const Stato& stato, std::ostream* os) {
  if (stato.scaduto)
    *os << "killed after the time limit";
  else if (stato.segnale)
    *os << "killed by signal " << stato.segnale << " (" << strsignal(stato.segnale)
        << "; " << stato.per_la_shell() << " for the shell)";
  else
    *os << "exited with " << stato.codice;
}

// --- CartellaTemporanea ---

CartellaTemporanea::CartellaTemporanea() {
  std::string modello = cartella_base() + "/ricerca-prova-XXXXXX";
  if (mkdtemp(modello.data()) == nullptr) guasto("mkdtemp " + modello);
  char reale[PATH_MAX];
  if (realpath(modello.c_str(), reale) == nullptr) guasto("realpath " + modello);
  percorso_ = reale;
}

CartellaTemporanea::~CartellaTemporanea() {
  // A directory a test made unreadable is opened again, so that everything
  // in it can go.
  std::error_code errore;
  fs::permissions(percorso_, fs::perms::owner_all, fs::perm_options::add,
                  errore);
  for (auto i = fs::recursive_directory_iterator(percorso_, errore);
       !errore && i != fs::recursive_directory_iterator(); i.increment(errore)) {
    if (i->is_directory(errore) && !i->is_symlink(errore))
      fs::permissions(i->path(), fs::perms::owner_all, fs::perm_options::add,
                      errore);
  }
  fs::remove_all(percorso_, errore);
  if (errore)
    std::fprintf(stderr, "terminale: cannot remove %s: %s\n", percorso_.c_str(),
                 errore.message().c_str());
}

std::string CartellaTemporanea::percorso(std::string_view nome) const {
  return percorso_ + "/" + std::string(nome);
}

void CartellaTemporanea::scrivi(std::string_view nome,
                                std::string_view contenuto) const {
  std::ofstream file(percorso(nome), std::ios::binary | std::ios::trunc);
  file.write(contenuto.data(), static_cast<std::streamsize>(contenuto.size()));
  file.close();
  if (!file) guasto("writing " + percorso(nome));
}

std::optional<std::string> CartellaTemporanea::leggi(
    std::string_view nome) const {
  std::ifstream file(percorso(nome), std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream contenuto;
  contenuto << file.rdbuf();
  if (file.bad()) return std::nullopt;
  return contenuto.str();
}

bool CartellaTemporanea::esiste(std::string_view nome) const {
  std::error_code errore;
  return fs::exists(fs::symlink_status(percorso(nome), errore));
}

std::vector<std::string> CartellaTemporanea::elenco() const {
  std::vector<std::string> nomi;
  for (const auto& voce : fs::directory_iterator(percorso_))
    nomi.push_back(voce.path().filename().string());
  std::sort(nomi.begin(), nomi.end());
  return nomi;
}

// --- Piped runs ---

EsitoPipe esegui(const Avvio& avvio, std::string_view ingresso) {
  ignora_sigpipe();
  Preparato preparato(avvio);
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) != 0) guasto("pipe");
  if (pipe2(out, O_CLOEXEC) != 0) guasto("pipe");
  if (pipe2(err, O_CLOEXEC) != 0) guasto("pipe");
  auto inizio = Orologio::now();
  pid_t pid = fork();
  if (pid < 0) guasto("fork");
  if (pid == 0) {
    if (dup2(in[0], STDIN_FILENO) < 0 || dup2(out[1], STDOUT_FILENO) < 0 ||
        dup2(err[1], STDERR_FILENO) < 0)
      _exit(127);
    preparato.diventa_programma();
  }
  Figlio figlio(pid);
  close(in[0]);
  close(out[1]);
  close(err[1]);
  int scrittura = in[1], uscita = out[0], errori = err[0];
  imposta_non_bloccante(scrittura);
  imposta_non_bloccante(uscita);
  imposta_non_bloccante(errori);
  if (ingresso.empty()) chiudi(scrittura);

  EsitoPipe esito;
  auto scadenza = inizio + avvio.limite;
  std::size_t inviati = 0;
  while (uscita >= 0 || errori >= 0 || !figlio.terminato()) {
    if (Orologio::now() >= scadenza) {
      figlio.uccidi();
      break;
    }
    pollfd attese[4] = {{scrittura, POLLOUT, 0},
                        {uscita, POLLIN, 0},
                        {errori, POLLIN, 0},
                        figlio.evento()};
    if (poll(attese, 4, figlio.fetta(millisecondi_fino_a(scadenza))) < 0 &&
        errno != EINTR)
      guasto("poll");
    if (attese[0].revents & (POLLOUT | POLLERR | POLLHUP)) {
      ssize_t scritti = write(scrittura, ingresso.data() + inviati,
                              ingresso.size() - inviati);
      if (scritti > 0) inviati += static_cast<std::size_t>(scritti);
      // A program that stopped reading just gets no more input.
      if ((scritti < 0 && errno != EAGAIN && errno != EINTR) ||
          inviati == ingresso.size())
        chiudi(scrittura);
    }
    if (attese[1].revents &&
        leggi_disponibile(uscita, esito.uscita) == Lettura::fine)
      chiudi(uscita);
    if (attese[2].revents &&
        leggi_disponibile(errori, esito.errori) == Lettura::fine)
      chiudi(errori);
  }
  chiudi(scrittura);
  chiudi(uscita);
  chiudi(errori);
  esito.stato = *figlio.stato();
  esito.durata =
      std::chrono::duration_cast<Millisecondi>(Orologio::now() - inizio);
  return esito;
}

// --- Terminal modes ---

::testing::AssertionResult modi_uguali(const termios& attesi,
                                       const termios& trovati) {
  std::ostringstream differenze;
  auto confronta = [&](const char* nome, unsigned long a, unsigned long t) {
    if (a != t)
      differenze << "\n  " << nome << ": before 0x" << std::hex << a
                 << ", after 0x" << t << std::dec;
  };
  confronta("c_iflag", attesi.c_iflag, trovati.c_iflag);
  confronta("c_oflag", attesi.c_oflag, trovati.c_oflag);
  confronta("c_cflag", attesi.c_cflag, trovati.c_cflag);
  confronta("c_lflag", attesi.c_lflag, trovati.c_lflag);
  for (int i = 0; i < NCCS; ++i) {
    std::string nome = "c_cc[" + std::to_string(i) + "]";
    confronta(nome.c_str(), attesi.c_cc[i], trovati.c_cc[i]);
  }
  if (differenze.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the terminal modes differ:" << differenze.str();
}

// --- Pseudo-terminal sessions ---

Sessione::Sessione(const Avvio& avvio, void (*prepara)(termios&))
    : avvio_(avvio) {
  Preparato preparato(avvio);
  winsize dimensioni{};
  dimensioni.ws_row = 24;
  dimensioni.ws_col = 80;
  if (openpty(&padrone_, &servo_, nullptr, nullptr, &dimensioni) != 0)
    guasto("openpty");
  try {
    if (fcntl(padrone_, F_SETFD, FD_CLOEXEC) != 0 ||
        fcntl(servo_, F_SETFD, FD_CLOEXEC) != 0)
      guasto("fcntl FD_CLOEXEC");
    imposta_non_bloccante(padrone_);
    if (prepara) {
      termios modi;
      if (tcgetattr(servo_, &modi) != 0) guasto("tcgetattr");
      prepara(modi);
      if (tcsetattr(servo_, TCSANOW, &modi) != 0) guasto("tcsetattr");
    }
    // On Linux the master side reports the slave side's modes.
    if (tcgetattr(padrone_, &modi_prima_) != 0) guasto("tcgetattr");
    // What forkpty does, keeping the slave side open here as well.
    pid_ = fork();
    if (pid_ < 0) guasto("fork");
  } catch (...) {
    chiudi(padrone_);
    chiudi(servo_);
    throw;
  }
  if (pid_ == 0) {
    close(padrone_);
    if (login_tty(servo_) != 0) _exit(127);
    preparato.diventa_programma();
  }
  figlio_ = std::make_unique<Figlio>(pid_);
}

Sessione::~Sessione() {
  figlio_.reset();  // kills the program if it still runs
  chiudi(padrone_);
  chiudi(servo_);
}

void Sessione::invia(std::string_view byte) {
  while (!byte.empty()) {
    ssize_t scritti = write(padrone_, byte.data(), byte.size());
    if (scritti < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        ricevi(Millisecondi(1));  // make room: the program's echo fills up
        continue;
      }
      guasto("write to the terminal");
    }
    byte.remove_prefix(static_cast<std::size_t>(scritti));
  }
}

::testing::AssertionResult Sessione::attendi_che(
    std::string_view cosa, const std::function<bool()>& condizione) {
  auto scadenza = Orologio::now() + avvio_.limite;
  for (;;) {
    if (condizione()) return ::testing::AssertionSuccess();
    if (figlio_->terminato() || Orologio::now() >= scadenza)
      return ::testing::AssertionFailure() << fallimento(cosa);
    // Nothing signals such a change: look again shortly.
    ricevi(Millisecondi(1));
  }
}

::testing::AssertionResult Sessione::attendi_modo(bool canonico) {
  return attendi_che(
      canonico ? "the terminal back in line mode"
               : "the program waiting for a key",
      [this, canonico] {
        return ((modi_attuali().c_lflag & ICANON) != 0) == canonico;
      });
}

::testing::AssertionResult Sessione::invia_tasto(std::string_view tasto) {
  auto pronto = attendi_modo(false);
  if (pronto) invia(tasto);
  return pronto;
}

::testing::AssertionResult Sessione::invia_riga(std::string_view riga) {
  auto pronto = attendi_modo(true);
  if (pronto) {
    invia(riga);
    invia("\r");
  }
  return pronto;
}

::testing::AssertionResult Sessione::attendi_finche(
    std::string_view testo, const std::function<Verdetto(std::string_view)>&
                                esamina) {
  auto scadenza = Orologio::now() + avvio_.limite;
  for (;;) {
    std::string attuale = schermo();
    std::string_view dopo = std::string_view(attuale).substr(cursore_);
    Verdetto verdetto = esamina(dopo);
    if (verdetto.fallito)
      return ::testing::AssertionFailure()
             << "expected right after the last text waited for: \""
             << visibile(testo) << "\"\nthe screen there holds: \""
             << visibile(dopo) << "\"";
    if (verdetto.avanza) {
      cursore_ += *verdetto.avanza;
      return ::testing::AssertionSuccess();
    }
    bool finito = figlio_->terminato();
    if ((finito && !ricevi(Millisecondi(0))) ||
        (!finito && Orologio::now() >= scadenza))
      return ::testing::AssertionFailure()
             << fallimento("\"" + visibile(testo) + "\"");
    ricevi(Millisecondi(millisecondi_fino_a(scadenza)));
  }
}

::testing::AssertionResult Sessione::attendi(std::string_view testo) {
  return attendi_finche(testo, [testo](std::string_view dopo) {
    std::size_t dove = dopo.find(testo);
    if (dove == std::string_view::npos) return Verdetto{};
    return Verdetto{dove + testo.size(), false};
  });
}

::testing::AssertionResult Sessione::attendi_seguito(std::string_view testo) {
  return attendi_finche(testo, [testo](std::string_view dopo) {
    if (dopo.starts_with(testo)) return Verdetto{testo.size(), false};
    // Not yet all of it, or something else.
    return Verdetto{std::nullopt, !testo.starts_with(dopo)};
  });
}

std::string Sessione::schermo() const {
  std::string testo;
  testo.reserve(ricevuto_.size());
  for (std::size_t i = 0; i < ricevuto_.size(); ++i) {
    if (ricevuto_[i] == '\r' && i + 1 < ricevuto_.size() &&
        ricevuto_[i + 1] == '\n')
      continue;
    testo += ricevuto_[i];
  }
  return testo;
}

void Sessione::segnala(int segnale) {
  if (!figlio_->terminato() && kill(pid_, segnale) != 0) guasto("kill");
}

Stato Sessione::attendi_uscita() {
  auto scadenza = Orologio::now() + avvio_.limite;
  while (!figlio_->terminato()) {
    if (Orologio::now() >= scadenza) {
      figlio_->uccidi();
      break;
    }
    ricevi(Millisecondi(millisecondi_fino_a(scadenza)));
  }
  while (ricevi(Millisecondi(0))) {
  }
  return *figlio_->stato();
}

termios Sessione::modi_attuali() const {
  termios modi;
  if (tcgetattr(padrone_, &modi) != 0) guasto("tcgetattr");
  return modi;
}

bool Sessione::ricevi(Millisecondi attesa) {
  pollfd attese[2] = {{padrone_, POLLIN, 0}, figlio_->evento()};
  int millisecondi = figlio_->fetta(static_cast<int>(attesa.count()));
  if (poll(attese, 2, millisecondi) < 0 && errno != EINTR) guasto("poll");
  if (!(attese[0].revents & POLLIN)) return false;
  return leggi_disponibile(padrone_, ricevuto_) == Lettura::dati;
}

std::string Sessione::fallimento(std::string_view cosa) const {
  std::ostringstream messaggio;
  messaggio << "waited in vain for " << cosa << " (limit "
            << avvio_.limite.count() << " ms)";
  if (const auto& stato = figlio_->stato()) {
    messaggio << "; the program ended: ";
    PrintTo(*stato, &messaggio);
  }
  messaggio << "\nthe screen since the last text waited for:\n"
            << visibile(schermo().substr(cursore_));
  return messaggio.str();
}

// --- Stub commands ---

void crea_comando_finto(const std::string& cartella_bin, std::string_view nome,
                        const std::string& registro, int stato) {
  std::error_code errore;
  fs::create_directories(cartella_bin, errore);
  if (errore)
    throw std::runtime_error("mkdir " + cartella_bin + ": " + errore.message());
  std::string citato = "'";
  for (char c : registro) citato += c == '\'' ? std::string("'\\''") : std::string(1, c);
  citato += "'";
  std::string percorso = cartella_bin + "/" + std::string(nome);
  std::ofstream script(percorso, std::ios::trunc);
  script << "#!/bin/sh\n"
            "# Stub made by the tests: logs its arguments, one per line.\n"
            "printf '%s\\n' \"$@\" >> "
         << citato << "\nexit " << stato << "\n";
  script.close();
  if (!script) guasto("writing " + percorso);
  if (chmod(percorso.c_str(), 0755) != 0) guasto("chmod " + percorso);
}

// --- ProvaInCartella ---

ProvaInCartella::ProvaInCartella() {
  avvio.cartella = cartella.percorso();
  // A program run as nobody runs the stubs, which log where they are.
  avvio.altre_cartelle = {attrezzi.percorso()};
  std::string bin = attrezzi.percorso("bin");
  if (mkdir(bin.c_str(), 0755) != 0) guasto("mkdir " + bin);
  avvio.ambiente = {{"PATH", bin}};
}

std::string ProvaInCartella::apri_finto(int stato) {
  std::string registro = attrezzi.percorso("xdg-open.log");
  crea_comando_finto(attrezzi.percorso("bin"), "xdg-open", registro, stato);
  return registro;
}

}  // namespace terminale
