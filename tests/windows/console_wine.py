#!/usr/bin/env python3
"""ricerca.exe at a console: wine gives a program started in a pseudo-
terminal a real Windows console, so these runs go through _getch, the
console line read, WriteConsoleW and the console handler, which piped runs
never reach. Usage: console_wine.py RICERCA_EXE WORK_DIR (WINEPREFIX set).
Prints one line per failed check and exits 1 if any."""

import glob
import os
import pty
import re
import select
import shutil
import signal
import sys
import time

ESE, BASE = os.path.abspath(sys.argv[1]), sys.argv[2]
STATO_CTRL_C = 0xC000013A & 0xFF  # STATUS_CONTROL_C_EXIT as wine passes it on
INSERT, CANC = b"\x1b[2~", b"\x1b[3~"  # keys _getch gives as E0 'R', E0 'S'
errori = []


def temporaneo(cartella):
    return glob.glob(os.path.join(cartella, ".indexs.html.tmp-*"))


def testo(schermo):
    """What the screen reads as: wine's console draws a space it can skip
    as a cursor move; other control sequences and CRs are dropped."""
    schermo = re.sub(rb"\x1b\[(\d*)C", lambda m: b" " * int(m.group(1) or 1),
                     schermo)
    return re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]|\r", b"", schermo)


def esegui(cartella, passi, limite=30):
    """Runs ricerca.exe in `cartella`; each step waits for a text on the
    screen (or a condition on the folder) and then types its keys.
    Returns the screen's text and the exit status, or why it failed."""
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(cartella)
        os.execvp("wine", ["wine", ESE])
    schermo, visto = b"", 0
    fine = time.time() + limite

    def leggi():
        nonlocal schermo
        pronti, _, _ = select.select([fd], [], [], 0.02)
        if pronti:
            try:
                schermo += os.read(fd, 65536)
            except OSError:  # the program has ended
                time.sleep(0.02)

    for attesa, tasti in passi:
        while True:
            if callable(attesa) and attesa():
                break
            letto = testo(schermo)
            if not callable(attesa) and attesa in letto[visto:]:
                visto = letto.index(attesa, visto) + len(attesa)
                break
            if time.time() > fine:
                os.kill(pid, signal.SIGKILL)
                os.waitpid(pid, 0)
                return testo(schermo), "atteso %r, mai arrivato" % (attesa,)
            leggi()
        os.write(fd, tasti)
    while True:
        finito, stato = os.waitpid(pid, os.WNOHANG)
        if finito:
            os.close(fd)
            return testo(schermo), os.waitstatus_to_exitcode(stato)
        if time.time() > fine:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
            return testo(schermo), "non è terminato"
        leggi()


def controlla(caso, vero, cosa):
    if not vero:
        errori.append("%s: %s" % (caso, cosa))


def cartella_nuova(caso):
    cartella = os.path.join(BASE, caso)
    shutil.rmtree(cartella, ignore_errors=True)
    os.makedirs(cartella)
    return cartella


def leggi_file(percorso):
    with open(percorso, "rb") as f:
        return f.read()


# A string typed at the console arrives as UTF-8 and is stored with CR LF.
caso = "inserimento"
c = cartella_nuova(caso)
schermo, stato = esegui(c, [(b"scelta", b"i"), (b"(s/n)", b"s"),
                            (b"continuare", b"x"), (b"premi invio", "Tre Più\r".encode()),
                            (b"(s/n)", b"n"), (b"scelta", b"e")])
controlla(caso, stato == 0, "stato %r" % (stato,))
controlla(caso, b"file creato correttamente" in schermo, "creazione non confermata")
controlla(caso, os.path.exists(os.path.join(c, "stringhe.txt")) and
          leggi_file(os.path.join(c, "stringhe.txt")) == "tre più\r\n".encode(),
          "stringhe.txt non è 'tre più' CR LF")

# An accented letter written by the program shows as itself on the console
# (bytes written to a console in its OEM code page would show "pu├▓").
caso = "accenti"
c = cartella_nuova(caso)
os.mkdir(os.path.join(c, "stringhe.txt"))
schermo, stato = esegui(c, [(b"scelta", b"i"), (b"continuare", b"x"),
                            (b"scelta", b"e")])
controlla(caso, stato == 0, "stato %r" % (stato,))
controlla(caso, "stringhe.txt esiste ma non può essere letto!!".encode() in schermo,
          "'non può essere letto' non appare intero")

# A key with two codes is two key presses: Insert (E0 'R') at the menu
# starts a search, Delete (E0 'S') at a question answers yes. Ctrl-C at the
# line read that follows ends the program.
caso = "doppio_codice"
c = cartella_nuova(caso)
with open(os.path.join(c, "stringhe.txt"), "wb") as f:
    f.write(b"gatto gattone\r\n")
schermo, stato = esegui(c, [(b"scelta", INSERT), (b"premi invio", b"gatto\r"),
                            (b"ricerca ? (s/n)", b"n"), (b"(s/n)", CANC),
                            (b"premi invio", b"\x03")])
controlla(caso, stato == STATO_CTRL_C, "stato %r" % (stato,))
controlla(caso, b"presente come sottostringa 1 volte" in schermo, "conteggio mancante")

# Ctrl-C at the menu.
caso = "ctrl_c_menu"
c = cartella_nuova(caso)
schermo, stato = esegui(c, [(b"scelta", b"\x03")])
controlla(caso, stato == STATO_CTRL_C, "stato %r" % (stato,))

# Ctrl-C while the report is being written: the strings file is a FIFO that
# never ends, so the search waits with its temporary report open. The
# temporary file goes, the old report stays.
caso = "ctrl_c_ricerca"
c = cartella_nuova(caso)
# A hole of 64 GiB: the search is still reading it when Ctrl-C comes.
with open(os.path.join(c, "stringhe.txt"), "wb") as f:
    f.truncate(64 << 30)
with open(os.path.join(c, "indexs.html"), "wb") as f:
    f.write(b"vecchio")
schermo, stato = esegui(c, [(b"scelta", b"r"), (b"premi invio", b"gatto\r"),
                            (lambda: temporaneo(c), b"\x03")])
controlla(caso, stato == STATO_CTRL_C, "stato %r" % (stato,))
controlla(caso, not temporaneo(c), "il report temporaneo è rimasto")
controlla(caso, leggi_file(os.path.join(c, "indexs.html")) == b"vecchio",
          "il report precedente è cambiato")

for errore in errori:
    print("console:", errore)
sys.exit(1 if errori else 0)
