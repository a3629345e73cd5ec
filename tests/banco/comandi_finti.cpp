// The end-to-end harness's stub commands, and the tests in fresh
// temporary directories that use them.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "guasto_sistema.h"
#include "terminale.h"

namespace fs = std::filesystem;

namespace terminale {

// --- Stub commands ---

void crea_comando_finto(const std::string& cartella_bin, std::string_view nome,
                        const std::string& registro, int stato) {
  std::error_code errore;
  fs::create_directories(cartella_bin, errore);
  if (errore)
    throw std::runtime_error("mkdir " + cartella_bin + ": " + errore.message());
  // The log's path goes into the script in single quotes, so the shell expands nothing in it. A
  // quote inside closes the string, adds an escaped quote and opens it again: it's becomes
  // 'it'\''s'.
  std::string citato = "'";
  for (char c : registro)
    citato += c == '\'' ? std::string("'\\''") : std::string(1, c);
  citato += "'";
  std::string percorso = cartella_bin + "/" + std::string(nome);
  std::ofstream script(percorso, std::ios::trunc);
  // The stub appends, so the arguments of several runs pile up in one log, and it ends with the
  // status the test asked for.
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
  // PATH holds the bin directory alone, so a command looked up through it is found only if a test
  // put a stub there.
  avvio.ambiente = {{"PATH", bin}};
}

// Returns the log's path without creating the log: the file appears when the stub first runs, so
// its absence shows that xdg-open was not called.
std::string ProvaInCartella::apri_finto(int stato) {
  std::string registro = attrezzi.percorso("xdg-open.log");
  crea_comando_finto(attrezzi.percorso("bin"), "xdg-open", registro, stato);
  return registro;
}

void ProvaInCartella::con_permessi(const char* nome, unsigned bit) {
  avvio.senza_privilegi = true;
  const std::string percorso = cartella.percorso(nome);
  // When root runs the tests, the entry is handed to nobody, so that the owner bits are the ones
  // that apply to a program run as that user. The directory itself, ".", keeps its owner.
  if (geteuid() == 0 && std::string_view(nome) != ".") {
    const passwd* nessuno = getpwnam("nobody");
    if (nessuno == nullptr) guasto("getpwnam(nobody)");
    if (chown(percorso.c_str(), nessuno->pw_uid, nessuno->pw_gid) != 0)
      guasto("chown " + percorso);
  }
  // The mode is set after chown, which can clear the set-id bits.
  if (chmod(percorso.c_str(), static_cast<mode_t>(bit)) != 0)
    guasto("chmod " + percorso);
}

// Makes the script the program to run, and gives it the path of the real one in RICERCA. The
// script is written in attrezzi, so cartella gains no entry from it.
void ProvaInCartella::avvia_con_script(const std::string& testo) {
  const std::string script = attrezzi.percorso("script.sh");
  attrezzi.scrivi("script.sh", testo);
  if (chmod(script.c_str(), 0755) != 0) guasto("chmod " + script);
  avvio.programma = script;
  avvio.ambiente.emplace_back("RICERCA", programma_ricerca());
}

}  // namespace terminale
