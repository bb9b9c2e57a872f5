#include <cstdio>

int main(int, char**) {
  std::fprintf(stderr, "Wendel Tales: the engine is not assembled yet.\n");
  return 0;
}
