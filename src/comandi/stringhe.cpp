// Menu command "i": the strings file created and strings appended to it.
#include "stringhe.h"

#include <cstdio>
#include <string>

#include "console.h"
#include "errore.h"
#include "file.h"
#include "menu.h"
#include "schermo.h"
#include "testo.h"

namespace {

// Offers to create the missing strings file; true when a new pass follows.
bool dialogo_creazione() {
  scrivi(
      "\n\n\tIl file che contiene le stringhe non e' stato ancora creato\n"
      "\n\tper poter inserire una stringa e' necessario crearlo : "
      "\n\n\tvuoi crearlo ora (s/n) ? ");
  if (chiedi_si_no() == 'n') {
    scrivi("\n\n\n\tImpossibile inserire delle stringhe!!\n\n\n\t");
    pausa();
    return false;
  }
  if (auto errore = crea_file_vuoto(kNomeStringhe)) {
    scrivi_errore(
        "\n\n\terrore durante la creazione del file...riprova più tardi!!",
        errore);
    scrivi("\n\n\t");
  } else {
    scrivi("\n\n\tfile creato correttamente !!\n\n\n\t");
  }
  pausa();
  return true;
}

// One pass: shows the size, reads a string and stores it. True when the
// user wants another pass.
bool passo_inserimento() {
  titolo();
  std::uint64_t dimensione;
  {
    FileLettura file;
    if (auto errore = file.apri(kNomeStringhe)) {
      if (file_mancante(errore)) return dialogo_creazione();
      segnala_stringhe_illeggibili(errore);
      return false;
    }
    dimensione = file.dimensione();
  }

  scrivi("\n\n\tDimensine attuale del file : ");
  scrivi(std::to_string(dimensione));
  scrivi(" byte");
  scrivi("\n\n\tdigita la stringa che vuoi inserire e premi invio : \n\n\t");
  std::string riga = in_minuscolo(leggi_riga());

  if (conta_caratteri(riga) > kMassimoCaratteri) {
    scrivi("\n\n\tAttenzione, la stringa puo' contenere un massimo di ");
    scrivi(std::to_string(kMassimoCaratteri));
    scrivi(" caratteri");
  } else if (auto errore = aggiungi_riga(kNomeStringhe, riga)) {
    scrivi_errore(std::string("\n\n\tImpossibile scrivere nel file ") +
                      kNomeStringhe + "!!",
                  errore);
    scrivi("\n\n\n\t");
    pausa();
    return false;
  }
  scrivi("\n\n\tvuoi inserire un'altra stringa ? (s/n) : ");
  return chiedi_si_no() == 's';
}

}  // namespace

void inserisci_stringa() {
  while (passo_inserimento()) {
  }
}
