// What the program writes, as a user sees it: the texts the end-to-end
// tests expect, written out here on their own so that a changed text in the
// program shows up as a failing test.
#pragma once

#include <string>

namespace schermi {

// The sequence that blanks a terminal; never on piped output.
inline const std::string kPulisci = "\x1b[H\x1b[2J";
// What ends the program's last row at a terminal, when it has text: the
// shell's prompt on a row of its own (a line feed, which the terminal
// sends as CR LF). Never on piped output.
inline const std::string kFineRiga = "\n";

inline const std::string kBanner =
    "\n\tI.T.I.S. Fenzoradi\tQuastelli Brenvaldo 4 INF serale"
    "\n\n\tRicerca di stringhe e sottostringhe in un file 16-9-'10\n\n";

inline const std::string kMenu =
    kBanner +
    "\n\t\tMenu' principale\n\n"
    "\n\n\t[I] crea file / inserisci stringhe nel file"
    "\n\n\t[R] ricerca di stringhe e sottostringhe"
    "\n\n\t[V] visualizza ultima ricerca"
    "\n\n\t[E] esci."
    "\n\n\tDigita la scelta : ";

inline const std::string kPausa = "Premere un tasto per continuare . . . ";

// Failures of the system are told with their cause on the line after the
// message: "\n\t(permesso negato)".

// The strings file and string entry.
inline const std::string kDialogoCreazione =
    "\n\n\tIl file che contiene le stringhe non e' stato ancora creato\n"
    "\n\tper poter inserire una stringa e' necessario crearlo : "
    "\n\n\tvuoi crearlo ora (s/n) ? ";
inline const std::string kCreato = "\n\n\tfile creato correttamente !!\n\n\n\t";
inline const std::string kNonCreato =
    "\n\n\n\tImpossibile inserire delle stringhe!!\n\n\n\t";
inline std::string errore_creazione(const std::string& causa) {
  return "\n\n\terrore durante la creazione del file...riprova più tardi!!"
         "\n\t(" +
         causa + ")\n\n\t";
}
inline std::string scrittura_impossibile(const std::string& causa) {
  return "\n\n\tImpossibile scrivere nel file stringhe.txt!!\n\t(" + causa +
         ")\n\n\n\t";
}
inline std::string illeggibile(const std::string& causa) {
  return "\n\n\tIl file stringhe.txt esiste ma non può essere letto!!\n\t(" +
         causa + ")\n\n\n\t";
}
inline const std::string kPromptStringa =
    "\n\n\tdigita la stringa che vuoi inserire e premi invio : \n\n\t";
inline const std::string kTroppoLunga =
    "\n\n\tAttenzione, la stringa puo' contenere un massimo di 40 caratteri";
inline const std::string kAltraStringa =
    "\n\n\tvuoi inserire un'altra stringa ? (s/n) : ";

// One pass of string entry up to the prompt, for a file of `byte` bytes.
inline std::string passo_inserimento(unsigned long long byte) {
  return kBanner +
         "\n\n\tDimensine attuale del file : " + std::to_string(byte) +
         " byte" + kPromptStringa;
}

// The search.
inline const std::string kStringheMancanti =
    "\n\n\tIl file stringhe.txt non esiste!!\n\n\n\t";
inline const std::string kPromptRicerca =
    "\n\n\tInserisci la stringa o la sottostringa da cercare e premi invio : "
    "\n\n\t";
inline const std::string kVuoiVisualizzare =
    "\n\n\n\tvuoi visualizzare i risultati della ricerca ? (s/n) : ";
inline const std::string kAltraRicerca =
    "\n\n\tvuoi effettuare un'altra ricerca ? (s/n) : ";
inline std::string errore_lettura(const std::string& causa) {
  return "\n\n\tErrore durante la lettura del file stringhe.txt!!\n\t(" +
         causa + ")";
}
inline std::string report_non_scritto(const std::string& causa) {
  return "\n\n\tImpossibile creare il file indexs.html!!\n\t(" + causa + ")";
}

// Both counts of a search.
inline std::string conteggi(unsigned long long esatte,
                            unsigned long long sottostringhe) {
  return "\n\n\t La stringa e' presente nel file " + std::to_string(esatte) +
         " volte\n\n\t E' presente come sottostringa " +
         std::to_string(sottostringhe) + " volte";
}

// `testo` written `volte` times, as a screen redrawn.
inline std::string ripetuto(const std::string& testo, int volte) {
  std::string r;
  for (int i = 0; i < volte; ++i) r += testo;
  return r;
}

// Viewing the last report.
inline const std::string kNessunaRicerca =
    "\n\n\n\tNon e' stata effettuata nessuna ricerca!!\n\n\n\t";
inline std::string report_illeggibile(const std::string& causa) {
  return "\n\n\n\tIl file indexs.html esiste ma non può essere letto!!\n\t(" +
         causa + ")\n\n\n\t";
}
// A failed opening: the first line, the cause's lines (`righe`), then the
// report's address.
inline std::string apertura_fallita(const std::string& righe,
                                    const std::string& indirizzo) {
  return "\n\n\tImpossibile aprire indexs.html nel visualizzatore "
         "predefinito." +
         righe + "\n\tIl report è in " + indirizzo + "\n\n\t";
}
inline std::string apritore_terminato(int stato) {
  return "\n\t(xdg-open è terminato con lo stato " + std::to_string(stato) +
         ")";
}
inline const std::string kApritoreMancante =
    "\n\t(xdg-open non è installato: installa il pacchetto xdg-utils)";
inline const std::string kSenzaSessioneGrafica =
    "\n\t(nessuna sessione grafica: DISPLAY e WAYLAND_DISPLAY non sono "
    "impostate)";

}  // namespace schermi
