// The banner and the main menu.
#pragma once

// Clears the screen and writes the banner that heads every screen.
void titolo();

// Draws the main menu and returns the key pressed, folded to lower case.
char menu();
