// The least a C++ program linked as tpk320 is (the same compiler, flags and
// hardening) does at its start: the floor of `tpk320 --version`.
#include <iostream>

int main() {
  std::cout << "hello\n";
  return 0;
}
