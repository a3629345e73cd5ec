// The program in tmux: the server, its commands, the waits on what the pane
// shows, and the line editor's row as the user should see it.
#include "tmux.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "guasto_sistema.h"
#include "processo.h"

namespace terminale {
namespace {

using namespace std::chrono_literals;
using Righe = std::vector<std::string>;
namespace t = ::testing;

constexpr auto kIntervallo = 20ms;  // between two looks at the pane

// Calls `fai` with each UTF-8 character of `testo`.
template <typename Funzione>
void per_carattere(std::string_view testo, Funzione fai) {
  for (std::size_t i = 0; i < testo.size();) {
    // The clamp matters when `testo` ends inside a sequence: the last piece is then just the bytes
    // left, and `i` stops exactly at the size.
    const std::size_t n = std::min(lunghezza_utf8(testo[i]), testo.size() - i);
    fai(testo.substr(i, n));
    i += n;
  }
}

// A newline at the very end adds no row, while blank rows in between stay as empty strings:
// "a\n\nb\n" gives "a", "" and "b", so indices still match the rows of the screen.
Righe dividi_righe(const std::string& testo) {
  Righe righe;
  std::istringstream flusso(testo);
  for (std::string riga; std::getline(flusso, riga);) {
    // On a row of blanks only, find_last_not_of returns npos and the + 1 wraps to 0, which erases
    // the whole row.
    riga.erase(riga.find_last_not_of(' ') + 1);
    righe.push_back(riga);
  }
  return righe;
}

}  // namespace

std::string trova_programma(std::string_view nome) {
  const char* percorso = std::getenv("PATH");
  // The usual folders come after PATH, so an installation the user chose wins. A missing PATH
  // counts as empty, since a std::string cannot be built from a null pointer.
  std::istringstream cartelle(std::string(percorso ? percorso : "") +
                              ":/usr/local/bin:/usr/bin:/bin");
  for (std::string cartella; std::getline(cartelle, cartella, ':');) {
    const std::string candidato = cartella + "/" + std::string(nome);
    // An empty element, such as the one a missing PATH leaves before the first colon, would turn
    // into a search in the root folder.
    if (!cartella.empty() && access(candidato.c_str(), X_OK) == 0)
      return candidato;
  }
  return "";
}

const std::string& programma_tmux() {
  // Looked up on the first call only: a later change of PATH has no effect, and the reference
  // stays good for the whole run.
  static const std::string percorso = trova_programma("tmux");
  return percorso;
}

Righe comando_con_ambiente(const Avvio& avvio, const Righe& programma) {
  std::map<std::string, std::string> variabili = {{"PATH", "/usr/bin:/bin"},
                                                  {"HOME", avvio.cartella},
                                                  {"TERM", "xterm-256color"}};
  // The order decides: the test's variables replace the defaults, and the removals come last, so a
  // name both set and removed ends up absent.
  for (const auto& [nome, valore] : avvio.ambiente) variabili[nome] = valore;
  for (const auto& tolta : avvio.tolte) variabili.erase(tolta);
  // With -i the program gets nothing of what the tmux server puts in a pane's environment, such as
  // TMUX. The assignments must stand before the program, because env takes the first word without
  // "=" as the command.
  Righe comando = {trova_programma("env"), "-i"};
  for (const auto& [nome, valore] : variabili)
    comando.push_back(nome + "=" + valore);
  comando.insert(comando.end(), programma.begin(), programma.end());
  return comando;
}

// Both lists are taken by value because the trimming changes them. {"x", "a", "", ""} ends with
// {"a", ""}: after trimming, {"a"} is compared with the last row of {"x", "a"}. An empty `attese`
// matches anything.
bool finisce_con(Righe righe, Righe attese) {
  while (!righe.empty() && righe.back().empty()) righe.pop_back();
  while (!attese.empty() && attese.back().empty()) attese.pop_back();
  // The size is compared first, or the iterator below would start before the first row.
  return righe.size() >= attese.size() &&
         std::equal(attese.begin(), attese.end(),
                    righe.end() - static_cast<std::ptrdiff_t>(attese.size()));
}

// --- The server ---

Tmux::Tmux(const Righe& comando, const std::string& cartella, int colonne,
           int righe)
    : socket_(cartella_.percorso("server")) {
  // One list of commands: the server runs it whole before it looks at its
  // children, so the options hold before the pane's command can end.
  Righe argomenti = {
      "new-session",         "-d", "-x",    std::to_string(colonne), "-y",
      std::to_string(righe), "-c", cartella};
  argomenti.insert(argomenti.end(), comando.begin(), comando.end());
  // remain-on-exit keeps the pane once its command has ended, so that its last screen and exit
  // status can still be read; window-size manual leaves the size to resize-window, which
  // `ridimensiona` uses.
  for (auto [opzione, valore] : {std::pair{"remain-on-exit", "on"},
                                 {"window-size", "manual"},
                                 {"status", "off"}})
    argomenti.insert(argomenti.end(),
                     {";", "set-option", "-g", opzione, valore});
  comanda(argomenti);
  // Asked for now because the destructor needs it after the server is gone, when no format can be
  // read any more.
  pid_riquadro_ = std::stoi(formato("#{pane_pid}"));
}

Tmux::~Tmux() {
  try {
    comanda({"kill-server"});
  } catch (const std::exception&) {
    // Already gone: nothing to stop.
  }
  // The pane's process ends on the hang-up; until then it may write in the
  // test's folder, which the test removes next.
  const auto scadenza = Orologio::now() + 5s;
  // Signal 0 sends nothing and only tells whether the process exists. The test for a positive
  // number comes first because kill with -1 addresses every process it may signal. The deadline
  // stops the wait for a program that ignores the hang-up.
  while (pid_riquadro_ > 0 && kill(pid_riquadro_, 0) == 0 &&
         Orologio::now() < scadenza)
    std::this_thread::sleep_for(kIntervallo);
}

std::string Tmux::comanda(Righe argomenti) {
  // The private socket and the empty configuration keep the user's own tmux server and settings
  // out of the test. These six words put the tmux command's name at index 6, which the error
  // message below relies on.
  argomenti.insert(argomenti.begin(),
                   {programma_tmux(), "-u", "-S", socket_, "-f", "/dev/null"});
  Righe ambiente = {"PATH=/usr/bin:/bin", "HOME=" + cartella_.percorso(),
                    "LC_ALL=C.UTF-8", "TERM=xterm-256color"};
  // These arrays point into the strings of `argomenti` and `ambiente`, so neither list may change
  // between here and the spawn.
  std::vector<char*> argv, envp;
  for (auto& a : argomenti) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& v : ambiente) envp.push_back(v.data());
  envp.push_back(nullptr);
  // Files rather than pipes: nobody has to drain them while the command runs, however much it
  // writes. Each call truncates them, so the output is read back before the next command.
  const std::string uscita = cartella_.percorso("uscita"),
                    errori = cartella_.percorso("errori");
  posix_spawn_file_actions_t azioni;
  posix_spawn_file_actions_init(&azioni);
  posix_spawn_file_actions_addopen(&azioni, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&azioni, 1, uscita.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&azioni, 2, errori.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid;
  // posix_spawn returns its error instead of setting errno; it is stored there so that it is in
  // place when `guasto` is called.
  errno =
      posix_spawn(&pid, argv[0], &azioni, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&azioni);
  if (errno != 0) guasto("posix_spawn " + argomenti[0]);
  Figlio figlio(pid);
  const auto scadenza = Orologio::now() + 10s;
  while (!figlio.terminato()) {
    // Killing does not leave the loop: it goes on until the end is seen, and a command that hung
    // then fails below through its status.
    if (Orologio::now() >= scadenza) figlio.uccidi();
    pollfd fine = figlio.evento();
    poll(&fine, 1, figlio.fetta(millisecondi_fino_a(scadenza)));
  }
  if (*figlio.stato() == Stato::uscito(0))
    return cartella_.leggi("uscita").value_or("");
  std::ostringstream messaggio;
  messaggio << "tmux " << argomenti[6] << ": ";  // the command's name
  PrintTo(*figlio.stato(), &messaggio);
  messaggio << ": " << cartella_.leggi("errori").value_or("");
  throw std::runtime_error(messaggio.str());
}

// Only the visible rows, with a wrapped line still in pieces, so that the index of a row is the
// one #{cursor_y} counts. `riga_sotto` and `descrizione` depend on this.
Righe Tmux::righe() { return dividi_righe(comanda({"capture-pane", "-p"})); }

Righe Tmux::righe_scritte() {
  Righe righe = dividi_righe(comanda({"capture-pane", "-p", "-J", "-S", "-"}));
  while (!righe.empty() && righe.back().empty()) righe.pop_back();
  return righe;
}

std::string Tmux::formato(std::string_view formato) {
  std::string valore = comanda({"display-message", "-p", std::string(formato)});
  if (valore.ends_with('\n')) valore.pop_back();
  return valore;
}

Cursore Tmux::cursore() {
  // Both numbers come from one command, so they belong to the same moment; two commands could have
  // the cursor move between them.
  std::istringstream valori(formato("#{cursor_x} #{cursor_y}"));
  Cursore cursore;
  valori >> cursore.colonna >> cursore.riga;
  return cursore;
}

int Tmux::colonne() { return std::stoi(formato("#{pane_width}")); }

std::string Tmux::in_primo_piano() {
  return formato("#{pane_current_command}");
}

termios Tmux::modi() {
  // The modes belong to the terminal and not to a descriptor, so opening the pane's device a
  // second time shows what the program has set.
  const std::string tty = formato("#{pane_tty}");
  // Only looked at: opened without becoming anyone's terminal.
  Descrittore fd(
      open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  termios modi;
  if (!fd.aperto() || tcgetattr(fd.fd(), &modi) != 0)
    guasto("tcgetattr " + tty);
  return modi;
}

std::optional<int> Tmux::stato_uscita() {
  // After a signal the status is empty: from "1 " the second read finds nothing and leaves `stato`
  // at -1, while "1 3" gives 3. A running pane returns nullopt whatever the second field holds.
  std::istringstream valori(formato("#{pane_dead} #{pane_dead_status}"));
  int morto = 0, stato = -1;
  valori >> morto >> stato;
  if (!morto) return std::nullopt;
  return stato;
}

void Tmux::scrivi(std::string_view testo) {
  // With -l the word Enter is typed as five letters; `premi` leaves the option out so that tmux
  // looks the name up as a key.
  comanda({"send-keys", "-l", std::string(testo)});
}

void Tmux::premi(std::string_view nome) {
  comanda({"send-keys", std::string(nome)});
}

void Tmux::incolla(std::string_view testo, bool a_capo_lf) {
  // The text goes through a file, so its line feeds and control characters never pass through a
  // command line.
  cartella_.scrivi("incolla", testo);
  comanda({"load-buffer", "-b", "incolla", cartella_.percorso("incolla")});
  Righe argomenti = {"paste-buffer", "-p", "-d", "-b", "incolla"};
  if (a_capo_lf) argomenti.push_back("-r");
  comanda(argomenti);
}

void Tmux::ridimensiona(int colonne) {
  // This returns when tmux has the new size; the program redraws later, on its own time, so a
  // check of the screen has to wait for it.
  comanda({"resize-window", "-x", std::to_string(colonne)});
}

// --- Waits ---

t::AssertionResult Tmux::attendi_che(std::string_view cosa,
                                     const Verifica& verifica) {
  const auto inizio = Orologio::now();
  for (;;) {
    t::AssertionResult esito = verifica();
    if (esito) return esito;
    // The state is asked after the first look and followed by a second one. A program may write
    // the expected row and end just after the first look; the second finds it. Once the program
    // has ended there is no point in waiting longer.
    const bool finito = stato_uscita().has_value();
    // What a program wrote before it ended is on the screen by now.
    if (finito && (esito = verifica())) return esito;
    if (finito || Orologio::now() - inizio >= limite_)
      return t::AssertionFailure()
             << "waited in vain for " << cosa << " (" << limite_.count()
             << " ms)" << (esito.message()[0] ? ": " : "") << esito.message()
             << "\n"
             << descrizione();
    std::this_thread::sleep_for(kIntervallo);
  }
}

t::AssertionResult Tmux::attendi_che(std::string_view cosa,
                                     const std::function<bool()>& vero) {
  // The explicit `Verifica` picks the other overload: an AssertionResult also converts to bool, so
  // the bare lambda would fit both.
  return attendi_che(cosa, Verifica([&] {
                       return vero() ? t::AssertionSuccess()
                                     : t::AssertionFailure();
                     }));
}

t::AssertionResult Tmux::attendi_fine(const Righe& attese) {
  std::string elenco;
  for (const auto& riga : attese) elenco += "\n  |" + visibile(riga) + "|";
  // The comparison uses the joined rows, so an expected row may be longer than the window is wide.
  return attendi_che("the screen to end with these rows" + elenco,
                     [&] { return finisce_con(righe_scritte(), attese); });
}

t::AssertionResult Tmux::attendi_lettura(std::string_view nome) {
  // Both conditions are needed. The name alone would let a key through before the program has left
  // line mode, and the mode alone would not tell the program from bash, whose readline also turns
  // ICANON off.
  return attendi_che(std::string(nome) + " reading a key", Verifica([&] {
                       const std::string davanti = in_primo_piano();
                       // Or qemu (binfmt_misc) running another CPU's build.
                       if (davanti != nome && !davanti.starts_with("qemu-") &&
                           davanti.find("binfmt") == std::string::npos)
                         return t::AssertionFailure()
                                << "in the foreground: " << davanti;
                       if (modi().c_lflag & ICANON)
                         return t::AssertionFailure() << "in line mode";
                       return t::AssertionSuccess();
                     }));
}

t::AssertionResult Tmux::tasto(std::string_view nome, std::string_view testo) {
  // When the wait fails nothing is typed, and the caller gets the reason back.
  auto pronto = attendi_lettura(nome);
  if (pronto) premi(testo);
  return pronto;
}

std::string Tmux::descrizione() {
  std::ostringstream testo;
  testo << formato(
      "the pane (#{pane_width} columns, cursor at column "
      "#{cursor_x} of row #{cursor_y}, #{pane_current_command} "
      "in the foreground#{?pane_dead, ended: status "
      "#{pane_dead_status} signal #{pane_dead_signal},}):");
  Righe righe = this->righe();
  while (!righe.empty() && righe.back().empty()) righe.pop_back();
  // Rows are numbered from 0, as the cursor's row is in the line above them.
  for (std::size_t i = 0; i < righe.size(); ++i)
    testo << "\n" << (i < 10 ? " " : "") << i << "|" << visibile(righe[i]);
  return testo.str();
}

// --- The line editor's row ---

void LineaDigitata::fai(std::string_view tasto) {
  // Just these five names act as keys; any other word is inserted as text. At either end of the
  // line a key that has nowhere to go does nothing. With "abc" and the cursor at 3, Left moves it
  // to 2, then BSpace removes "b" and leaves "ac" with the cursor at 1.
  if (tasto == "Left" || tasto == "Right" || tasto == "Home" ||
      tasto == "End" || tasto == "BSpace") {
    if (tasto == "Left" && cursore > 0) --cursore;
    if (tasto == "Right" && cursore < caratteri.size()) ++cursore;
    if (tasto == "Home") cursore = 0;
    if (tasto == "End") cursore = caratteri.size();
    if (tasto == "BSpace" && cursore > 0)
      caratteri.erase(caratteri.begin() +
                      static_cast<std::ptrdiff_t>(--cursore));
    return;
  }
  per_carattere(tasto, [&](std::string_view carattere) {
    const auto dove = static_cast<std::ptrdiff_t>(cursore++);
    caratteri.insert(caratteri.begin() + dove, std::string(carattere));
  });
}

std::string LineaDigitata::testo(std::size_t fino_a) const {
  std::string testo;
  // `fino_a` counts characters, not bytes: for "è" and "a", a limit of 1 gives the two bytes of
  // "è".
  for (std::size_t i = 0; i < caratteri.size() && i < fino_a; ++i)
    testo += caratteri[i];
  return testo;
}

t::AssertionResult riga_sotto(Tmux& tmux, const Righe& sopra,
                              const LineaDigitata& linea) {
  // The screen is read here through several commands, so a redraw between them can make the check
  // fail; it suits a repeated look, as in `attendi_che`.
  const Righe scritte = tmux.righe_scritte();
  const int colonne = tmux.colonne();
  // Where the tab leaves less than half the row, the line has a row of its
  // own, below the tab's.
  const int tab = std::min(colonne - 1, 8);
  // At 16 columns the tab leaves 8, and 16 < 16 is false: the line stays beside the tab and starts
  // at column 8. At 15 it leaves 7, and 14 < 15 puts the line on its own row from column 0. The
  // tab's row, blank once trimmed, is then expected as an empty one above.
  const bool propria = 2 * (colonne - tab) < colonne;
  const int inizio = propria ? 0 : 8;
  Righe attese = sopra;
  if (propria) attese.emplace_back();
  // The rows right above, blank ones included: the line on the blank row
  // under the prompt's would hide it.
  if (scritte.size() < attese.size() + 1 ||
      !std::equal(
          attese.begin(), attese.end(),
          scritte.end() - 1 - static_cast<std::ptrdiff_t>(attese.size())))
    return t::AssertionFailure() << "not the prompt's rows right above";
  const std::string riga = scritte.back();
  const Cursore cursore = tmux.cursore();
  const Righe righe = tmux.righe();
  // Used twice below: more than `colonne` is too wide, and with text hidden after the part, less
  // than `colonne` - 2 is too narrow. In 20 columns 18 passes and 17 does not.
  const int larghezza = colonne_nel_modello(riga);
  // `riga` comes from the joined rows and this one from the screen, so they differ when the line
  // has wrapped.
  if (cursore.riga >= static_cast<int>(righe.size()) ||
      righe[static_cast<std::size_t>(cursore.riga)] != riga)
    return t::AssertionFailure() << "the line not all on the cursor's row";
  if ((!propria && !riga.starts_with("        ")) || larghezza > colonne)
    return t::AssertionFailure()
           << "not a tab and the line in " << colonne << " columns";
  // The marks of text hidden before and after, then the part shown.
  std::string mostrato = riga.substr(static_cast<std::size_t>(inizio));
  const std::string testo = linea.testo();
  const bool segno_prima = mostrato.starts_with('<');
  if (segno_prima) mostrato.erase(0, 1);
  const bool segno_dopo = mostrato.ends_with('>');
  if (segno_dopo) {
    mostrato.pop_back();
    // The trimming of rows stops at the ">", so blanks just before it are still here and could
    // keep the part from being found in the text.
    mostrato.erase(mostrato.find_last_not_of(' ') + 1);
  }
  // Both are byte offsets into the whole text. The first match is taken, so the part shown should
  // occur only once in what was typed.
  const std::size_t dove = testo.find(mostrato),
                    al_cursore = linea.testo(linea.cursore).size();
  // The cursor may also stand right after the last character shown, hence the inclusive upper end.
  if (dove == std::string::npos || al_cursore < dove ||
      al_cursore > dove + mostrato.size())
    return t::AssertionFailure()
           << "not the part of \"" << testo << "\" about the cursor";
  // For "abcdefghij" shown as "<defg>", `dove` is 3 and the part ends at 7 of 10, so both marks
  // are required; a mark with nothing hidden behind it fails as well.
  if (segno_prima != (dove > 0) ||
      segno_dopo != (dove + mostrato.size() < testo.size()))
    return t::AssertionFailure() << "the marks of hidden text wrong";
  // Measured in columns, since a character may take several bytes or two columns. In the same
  // example, beside the tab and with the cursor on "f", the text before it is "de": 8 + 1 + 2 =
  // 11.
  const int colonna =
      inizio + (segno_prima ? 1 : 0) +
      colonne_nel_modello(testo.substr(dove, al_cursore - dove));
  if (cursore.colonna != colonna)
    return t::AssertionFailure()
           << "the cursor at column " << cursore.colonna << ", not " << colonna;
  // A wide character may not fit in the last column, nor the cursor after
  // a character there.
  if (dove + mostrato.size() < testo.size() && larghezza < colonne - 2)
    return t::AssertionFailure() << "room left on the row";
  return t::AssertionSuccess();
}

}  // namespace terminale
