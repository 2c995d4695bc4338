#pragma once
// The game window: SDL2 video, an OpenGL 3.3 core context through GLEW, full-screen switching.
//
// Opening fails with one readable sentence (no display, no OpenGL 3.3) rather than a crash, so
// the program can tell the player to run headless.

#include <memory>
#include <string>

#include "common/result.h"

struct SDL_Window;

namespace jr::desktop {

struct WindowSettings {
  std::string title = "jumprun";  ///< window title
  int width = 1280;               ///< client width in pixels, default 1280
  int height = 720;               ///< client height in pixels, default 720
  bool resizable = true;          ///< the player may resize it; default true
  bool vsync = false;             ///< wait for the display's refresh on swap; default false (the loop paces itself)
};

class Window {
 public:
  /// Initialises SDL video, opens the window and makes its OpenGL 3.3 core context current.
  /// Fails, saying why, when there is no display or no usable OpenGL.
  static Result<std::unique_ptr<Window>> open(const WindowSettings& settings);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* handle() const { return window_; }
  /// Size of the drawable area in pixels (changes with resizing and full screen).
  int width() const;
  int height() const;
  /// Switches between the window and desktop full screen (F11).
  void toggleFullscreen();
  bool fullscreen() const { return fullscreen_; }
  /// Shows the frame just drawn.
  void swap();
  /// The OpenGL renderer's name as the driver reports it (e.g. "llvmpipe ...").
  std::string rendererName() const;

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
};

}  // namespace jr::desktop
