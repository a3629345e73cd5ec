#include <gtest/gtest.h>
#include "testo.h"
TEST(Testo, Minuscolo) { EXPECT_EQ(in_minuscolo("Ciao Mondo"), "ciao mondo"); }
