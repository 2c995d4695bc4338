// jumprun: plays the game. For now every run is headless (the window comes with the desktop
// front-end).

#include <cstdio>

#include "headless.h"

int main(int argc, char** argv) {
  std::string error;
  auto options = jr::parseOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "jumprun: %s\n%s", error.c_str(), jr::usage().c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(jr::usage().c_str(), stdout);
    return 0;
  }
  return jr::runHeadless(*options);
}
