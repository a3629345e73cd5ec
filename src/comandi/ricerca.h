// The search command.
#pragma once

// Menu command "r": searches the strings file and writes the report.
void ricerca();
