#pragma once
// A sound clip and the handle every field naming it holds. Clips are shared: the audio system
// (engine/audio.h) makes one clip per name and hands the same object out afterwards, so clips
// compare by identity, and a clip lives as long as any handle to it does.

#include <cstddef>
#include <string>
#include <utility>

namespace jr {

class AudioClipRef;

/// A sound: its name, its length and the file it comes from.
class AudioClip {
 public:
  AudioClip(std::string name, float length, std::string file)
      : name_(std::move(name)), length_(length), file_(std::move(file)) {}
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  /// The clip's name (the file stem under sounds/).
  const std::string& name() const { return name_; }
  /// Length in seconds.
  float length() const { return length_; }
  /// The sound file, relative to the asset root ("sounds/jump.wav"); "" for a clip made by code.
  const std::string& file() const { return file_; }

 private:
  friend class AudioClipRef;
  std::string name_;
  float length_ = 0;
  std::string file_;
  mutable std::size_t holders_ = 0;  // handles holding this clip; the last one deletes it
};

/// A shared handle to a clip, or none. Like the engine's other handles it is counted without
/// atomics: clips are made, copied and dropped on the main thread only.
class AudioClipRef {
 public:
  AudioClipRef() = default;
  AudioClipRef(std::nullptr_t) {}  // NOLINT: implicit, as for a pointer
  /// A new clip, held by the returned handle.
  static AudioClipRef make(std::string name, float length, std::string file) {
    return AudioClipRef(new AudioClip(std::move(name), length, std::move(file)));
  }

  AudioClipRef(const AudioClipRef& other) : clip_(other.clip_) { hold(); }
  AudioClipRef(AudioClipRef&& other) noexcept : clip_(std::exchange(other.clip_, nullptr)) {}
  AudioClipRef& operator=(AudioClipRef other) noexcept {
    std::swap(clip_, other.clip_);
    return *this;
  }
  ~AudioClipRef() {
    if (clip_ && --clip_->holders_ == 0) delete clip_;
  }

  const AudioClip* get() const { return clip_; }
  const AudioClip* operator->() const { return clip_; }
  const AudioClip& operator*() const { return *clip_; }
  explicit operator bool() const { return clip_ != nullptr; }
  friend bool operator==(const AudioClipRef& a, const AudioClipRef& b) { return a.clip_ == b.clip_; }
  friend bool operator==(const AudioClipRef& a, std::nullptr_t) { return a.clip_ == nullptr; }

 private:
  explicit AudioClipRef(const AudioClip* clip) : clip_(clip) { hold(); }
  void hold() const {
    if (clip_) ++clip_->holders_;
  }
  const AudioClip* clip_ = nullptr;
};

}  // namespace jr
