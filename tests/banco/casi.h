// Tables of cases (TEST_P): each case a struct whose `nome` names it, in
// the test's name and wherever gtest prints the case.
#pragma once

#include <concepts>
#include <ostream>
#include <string>

namespace casi {

template <typename Caso>
concept ConNome = requires(const Caso& caso) {
  { caso.nome } -> std::convertible_to<std::string>;
};

// The test's name for a case: the last argument of
// INSTANTIATE_TEST_SUITE_P.
struct NomeCaso {
  template <typename Informazioni>
  std::string operator()(const Informazioni& informazioni) const {
    return std::string(informazioni.param.nome);
  }
};

// A case as gtest prints it (a failure's GetParam(), ctest's name for a
// case with no name of its own): its name, not its bytes. gtest finds it
// where the case's type is declared, through `using casi::PrintTo;` there.
template <ConNome Caso>
void PrintTo(const Caso& caso, std::ostream* os) {
  *os << caso.nome;
}

}  // namespace casi
