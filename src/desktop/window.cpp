#include "desktop/window.h"

#include <SDL.h>

#include "desktop/gl.h"

namespace jr::desktop {

Result<std::unique_ptr<Window>> Window::open(const WindowSettings& settings) {
  // Without any display named, asking SDL would only have its back-ends complain on stderr.
  auto set = [](const char* name) {
    const char* v = SDL_getenv(name);
    return v && *v;
  };
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
    return fail("no display available (DISPLAY and WAYLAND_DISPLAY are not set)");
  }
  // An X display alone: ask X only, so that an unreachable one is not followed by Wayland's and the
  // off-screen driver's attempts.
  if (set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return fail(std::string("no display available (") + SDL_GetError() + ")");
  }
  // SDL falls back to drawing off screen when there is no display; a player would see nothing,
  // so that counts as no display unless SDL_VIDEODRIVER asked for it.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail("no display available (no display server answered)");
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

  std::unique_ptr<Window> w(new Window());
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                                settings.height, flags);
  if (!w->window_) {
    return fail(std::string("cannot open a window (") + SDL_GetError() + ")");
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    return fail(std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")");
  }
  glewExperimental = GL_TRUE;
  const GLenum glew = glewInit();
  // GLEW may report "no GLX display" on some set-ups even though the context works; the entry
  // points it needs are checked below instead.
  if (glew != GLEW_OK && glew != GLEW_ERROR_NO_GLX_DISPLAY) {
    return fail(std::string("cannot load OpenGL functions (") + reinterpret_cast<const char*>(glewGetErrorString(glew)) + ")");
  }
  if (!glGenVertexArrays || !glCreateShader) {
    return fail("the OpenGL driver lacks OpenGL 3.3");
  }
  glGetError();  // glewInit leaves GL_INVALID_ENUM behind on core contexts
  SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
  return Result<std::unique_ptr<Window>>(std::move(w));
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

void Window::toggleFullscreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

std::string Window::rendererName() const {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "";
}

}  // namespace jr::desktop
