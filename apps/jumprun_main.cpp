// jumprun: plays the game in a window, or headless with --headless (and always headless when the
// program was built without the desktop front-end).

#include <cstdio>

#include "common/files.h"
#include "headless.h"
#ifdef JR_HAVE_DESKTOP
#include "window_main.h"
#endif

int main(int argc, char** argv) {
  // A file-size limit makes a write fail with an error the game reports, not a signal.
  jr::reportFileSizeLimitAsWriteError();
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
  if (options->headless) return jr::runHeadless(*options);
#ifdef JR_HAVE_DESKTOP
  return jr::runWindow(*options);
#else
  std::fprintf(stderr, "jumprun: this build has no window (SDL2 and OpenGL were not found); run with --headless\n");
  return 1;
#endif
}
