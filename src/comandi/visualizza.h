// The command that shows the last search's report again.
#pragma once

// Menu command "v": opens the last report, or says there is none.
void visualizza_ultima_ricerca();
