// Child processes of the end-to-end harness.
#include "processo.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "cartella_temporanea.h"
#include "guasto_sistema.h"

namespace fs = std::filesystem;

namespace terminale {

namespace {

// Copies a file byte for byte into `a`, which must not exist yet; the copy
// is executable by all.
void copia_eseguibile(const std::string& da, const std::string& a) {
  Descrittore sorgente(open(da.c_str(), O_RDONLY | O_CLOEXEC));
  if (!sorgente.aperto()) guasto("open " + da);
  Descrittore destinazione(
      open(a.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700));
  if (!destinazione.aperto()) guasto("create " + a);
  char blocco[65536];
  for (;;) {
    ssize_t letti = read(sorgente.fd(), blocco, sizeof blocco);
    if (letti < 0 && errno == EINTR) continue;
    if (letti < 0) guasto("read " + da);
    if (letti == 0) break;
    for (ssize_t scritti = 0; scritti < letti;) {
      ssize_t n = write(destinazione.fd(), blocco + scritti,
                        static_cast<std::size_t>(letti - scritti));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) guasto("write " + a);
      scritti += n;
    }
  }
  // Set here, not at open, where the umask could take bits away.
  if (fchmod(destinazione.fd(), 0755) != 0) guasto("chmod " + a);
  if (!destinazione.chiudi_con_esito()) guasto("close " + a);
  if (!sorgente.chiudi_con_esito()) guasto("close " + da);
}

// A copy of a program that nobody can run: the build may lie in a checkout
// only root can enter (under /root, or in a folder made by mktemp -d). The
// copy sits alone in a directory of its own that all may enter and only
// root may change, and goes when the test program ends.
class CopiaPerNessuno {
 public:
  explicit CopiaPerNessuno(const std::string& programma) : creatore_(getpid()) {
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

}  // namespace

int millisecondi_fino_a(Orologio::time_point scadenza) {
  auto resto =
      std::chrono::duration_cast<Millisecondi>(scadenza - Orologio::now());
  return static_cast<int>(std::max<Millisecondi::rep>(resto.count(), 0));
}

Stato da_stato_wait(int stato) {
  if (WIFSIGNALED(stato)) return Stato::ucciso(WTERMSIG(stato));
  return Stato::uscito(WEXITSTATUS(stato));
}

Preparato::Preparato(const Avvio& avvio)
    : cartella(avvio.cartella), massimo_file(avvio.massimo_file) {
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
    // An init-capture: clang before 16 cannot capture a structured binding.
    auto stessa =
        std::find_if(variabili.begin(), variabili.end(),
                     [&n = nome](const auto& v) { return v.first == n; });
    if (stessa != variabili.end())
      stessa->second = valore;
    else
      variabili.emplace_back(nome, valore);
  }
  for (const auto& [nome, valore] : variabili)
    if (std::find(avvio.tolte.begin(), avvio.tolte.end(), nome) ==
        avvio.tolte.end())
      ambiente_testo.push_back(nome + "=" + valore);
  for (auto& a : argomenti_testo) argomenti.push_back(a.data());
  argomenti.push_back(nullptr);
  for (auto& v : ambiente_testo) ambiente.push_back(v.data());
  ambiente.push_back(nullptr);
}

void Preparato::diventa_programma() {
  // The program starts as from a fresh shell, whatever this process
  // inherited or set (SIGINT ignored in a background job, our SIGPIPE).
  for (int segnale = 1; segnale < NSIG; ++segnale) signal(segnale, SIG_DFL);
  sigset_t nessuno;
  sigemptyset(&nessuno);
  sigprocmask(SIG_SETMASK, &nessuno, nullptr);
  const char* fallito = nullptr;
  rlimit limite{};
  if (massimo_file) {
    limite.rlim_cur = limite.rlim_max = *massimo_file;
    signal(SIGXFSZ, SIG_IGN);
  }
  if (massimo_file && setrlimit(RLIMIT_FSIZE, &limite) != 0)
    fallito = "setrlimit RLIMIT_FSIZE";
  else if (chdir(cartella.c_str()) != 0)
    fallito = "chdir";
  else if (riduci &&
           (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0))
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

void ignora_sigpipe() {
  static bool fatto = [] {
    signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)fatto;
}

std::pair<Descrittore, Descrittore> tubo() {
  int estremi[2];
  if (pipe2(estremi, O_CLOEXEC) != 0) guasto("pipe");
  return {Descrittore(estremi[0]), Descrittore(estremi[1])};
}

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

}  // namespace terminale
