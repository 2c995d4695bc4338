/*
 * Queues simulated host screens and draws the one at the front over the game. Entries arrive
 * through logLine() and interstitial(); only the front one is drawn, counts down or takes input,
 * and close() is the one way out, whether time ran out, the button was released or Escape was
 * pressed. draw() also stores the button rectangle that the pointer methods test, and marks the
 * overlay as shown, which stops later interstitials from joining it. A new overlay must therefore
 * be drawn once before its button can be hit.
 */
#include "desktop/host_overlays.h"

#include <algorithm>
#include <cmath>

#include "common/files.h"
#include "engine/json.h"

namespace jr::desktop {

namespace {

constexpr std::string_view kCallPrefix = "host: ";
constexpr std::string_view kFailedSuffix = " - no such method";

// The text of one line inside a card.
void drawText(Painter& p, TextRenderer& text, const std::string& s, int px, bool bold, Color c, float cx, float y,
              int wrap = 0) {
  // `cx` is the middle of the text and `y` its top edge; rounding puts the image on whole pixels,
  // so it is not blurred between them.
  const TextImage* t = text.get(s, {px, bold, false, TextAlign::Center, wrap});
  if (!t) return;
  p.image(t->texture, {std::round(cx - t->width * 0.5f), std::round(y), static_cast<float>(t->width), static_cast<float>(t->height)}, c);
}

}  // namespace

// Lenient outside "overlays" and strict inside it: an unreadable file, broken JSON or an odd
// "video" entry leaves defaults, while a wrong type or an unknown key under "overlays" fails the
// call.
Result<OverlaySettings> OverlaySettings::fromHostFile(const std::filesystem::path& file) {
  OverlaySettings s;
  const Result<std::string> text = readRegularFile(file);  // a FIFO is not waited on
  if (!text) return s;
  Json j;
  try {
    j = Json::parse(*text);
  } catch (const Json::exception&) {
    return s;  // the simulator reports a broken host file itself
  }
  if (!j.is_object()) return s;
  auto refuse = [&file](const std::string& at, const std::string& what) { return fail(file.string() + ": " + at + ": " + what); };
  if (auto v = j.find("video"); v != j.end() && v->is_object()) {
    if (auto secs = v->find("seconds"); secs != v->end() && secs->is_number()) {
      s.videoSeconds = std::max(0.f, secs->get<float>());
    }
  }
  auto o = j.find("overlays");
  if (o == j.end()) return s;
  if (!o->is_object()) return refuse("/overlays", "expected an object");
  for (auto it = o->begin(); it != o->end(); ++it) {
    const std::string at = "/overlays/" + it.key();
    const Json& v = it.value();
    if (it.key() == "interstitialSeconds") {
      if (!v.is_number() || v.get<double>() < 0) return refuse(at, "expected seconds of at least 0");
      s.interstitialSeconds = v.get<float>();
    } else if (it.key() == "video" || it.key() == "moreGames" || it.key() == "policy") {
      if (!v.is_boolean()) return refuse(at, "expected true or false");
      (it.key() == "video" ? s.video : it.key() == "moreGames" ? s.moreGames : s.policy) = v.get<bool>();
    } else {
      return refuse(at, "unknown key (known: interstitialSeconds, video, moreGames, policy)");
    }
  }
  return s;
}

HostOverlays::HostOverlays(OverlaySettings settings) : settings_(settings) {}

// Example: "host: ShowVideo(7)" loses its prefix, the parenthesis is found at 9 and "ShowVideo" is
// matched. Methods other than the three below queue nothing.
void HostOverlays::logLine(std::string_view line) {
  if (line.substr(0, kCallPrefix.size()) != kCallPrefix) return;
  if (line.size() >= kFailedSuffix.size() && line.substr(line.size() - kFailedSuffix.size()) == kFailedSuffix) return;
  const std::string_view call = line.substr(kCallPrefix.size());
  const size_t paren = call.find('(');
  // The search is tested first because a bare prefix leaves an empty view, on which back() must
  // not be called.
  if (paren == std::string_view::npos || call.back() != ')') return;  // an answer or another host line
  const std::string method(call.substr(0, paren));
  if (method == "ShowVideo") {
    // The switch is read now, so setVideoEnabled(false) does not remove videos already queued.
    if (settings_.video) queue_.push_back({Kind::Video, {}, settings_.videoSeconds, false});
  } else if (method == "MoreGame") {
    if (settings_.moreGames) queue_.push_back({Kind::MoreGames, {}, 0, false});
  } else if (method == "Policy") {
    if (settings_.policy) queue_.push_back({Kind::Policy, {}, 0, false});
  }
}

void HostOverlays::interstitial(const std::string& method) {
  if (settings_.interstitialSeconds <= 0) return;
  // Calls made before the last card was first drawn (the same frame) join that card.
  if (!queue_.empty() && queue_.back().kind == Kind::Interstitial && !queue_.back().shown) {
    queue_.back().names.push_back(method);
  } else {
    queue_.push_back({Kind::Interstitial, {method}, settings_.interstitialSeconds, false});
  }
}

std::string HostOverlays::current() const {
  if (queue_.empty()) return "";
  switch (queue_.front().kind) {
    case Kind::Interstitial: return "interstitial";
    case Kind::Video: return "video";
    case Kind::MoreGames: return "moreGames";
    case Kind::Policy: return "policy";
  }
  return "";
}

// Time beyond an overlay's end is not passed on: with 0.1 s left, a step of 0.5 s closes it and
// the next one keeps its full length. The more-games and policy pages have no countdown and wait
// for the player.
void HostOverlays::update(double seconds) {
  if (queue_.empty()) return;
  Overlay& o = queue_.front();
  if (o.kind != Kind::Interstitial && o.kind != Kind::Video) return;
  o.left -= seconds;
  if (o.left <= 0) close(false);
}

void HostOverlays::close(bool skipped) {
  if (queue_.empty()) return;
  const Kind kind = queue_.front().kind;
  queue_.pop_front();
  pressed_ = false;
  // The next overlay is not drawn yet, so the old button must not stay behind to catch a press.
  button_ = {};
  // Called last, so the callback finds the queue and button already updated and may queue another
  // overlay.
  if (kind == Kind::Video && onVideoClosed) onVideoClosed(!skipped);
}

void HostOverlays::escape() { close(true); }

void HostOverlays::pointerDown(float x, float y) { pressed_ = !queue_.empty() && button_.contains(x, y); }

// Press and release must both be on the button: sliding off before the release cancels the click.
void HostOverlays::pointerUp(float x, float y) {
  const bool hit = pressed_ && button_.contains(x, y);
  pressed_ = false;
  if (hit) close(true);
}

void HostOverlays::draw(Painter& p, TextRenderer& text) {
  if (queue_.empty()) return;
  Overlay& o = queue_.front();
  o.shown = true;
  const float W = static_cast<float>(p.width()), H = static_cast<float>(p.height());
  // The smaller ratio keeps the layout inside both sides: 1920 x 1080 gives 1.5, 1280 x 1080 gives
  // 1. Below half size it stops shrinking.
  const float u = std::max(0.5f, std::min(W / 1280.f, H / 720.f));  // 1 at 1280 x 720
  const auto px = [&](float v) { return std::max(8, static_cast<int>(std::lround(v * u))); };
  const Color ink{0.13f, 0.14f, 0.17f, 1}, soft{0.38f, 0.40f, 0.45f, 1}, accent{0.95f, 0.45f, 0.16f, 1};

  if (o.kind == Kind::Video) {
    // A full-screen "video": dark backdrop, a moving band as the picture, the countdown and skip.
    p.fillRect({0, 0, W, H}, {0.05f, 0.06f, 0.08f, 1});
    const float t = static_cast<float>(settings_.videoSeconds - o.left);
    // One sweep takes 1 / 0.35, about 2.9 s, so a 2 s video ends with the circle at 0.15 + 0.7 *
    // 0.7 = 64% of the width.
    const float phase = std::fmod(t * 0.35f, 1.f);
    p.fillRect({0, H * 0.30f, W, H * 0.40f}, {0.16f, 0.22f, 0.36f, 1});
    p.circle(W * (0.15f + 0.7f * phase), H * 0.5f, 70 * u, {0.95f, 0.62f, 0.2f, 1});
    drawText(p, text, "激励视频广告", px(44), true, {1, 1, 1, 1}, W * 0.5f, H * 0.12f);
    drawText(p, text, "看完视频即可获得奖励（主机模拟）", px(24), false, {0.85f, 0.87f, 0.9f, 1}, W * 0.5f, H * 0.12f + 62 * u);
    // Rounded up, so 1.2 s left reads 2 and 0 is not shown while time remains.
    const int secs = static_cast<int>(std::ceil(std::max(0.0, o.left)));
    drawText(p, text, std::to_string(secs) + " 秒后获得奖励", px(30), false, {1, 1, 1, 1}, W * 0.5f, H * 0.78f);
    button_ = {W - 200 * u, 28 * u, 168 * u, 60 * u};
    p.roundedRect(button_, 30 * u, pressed_ ? Color{1, 1, 1, 0.35f} : Color{1, 1, 1, 0.2f});
    drawText(p, text, "跳过", px(28), true, {1, 1, 1, 1}, button_.x + button_.w * 0.5f, button_.y + 12 * u);
    drawText(p, text, "跳过将不会获得奖励", px(18), false, {0.75f, 0.77f, 0.8f, 1}, button_.x + button_.w * 0.5f,
             button_.y + button_.h + 10 * u);
    return;
  }

  p.fillRect({0, 0, W, H}, {0, 0, 0, 0.55f});
  const PixelRect card{(W - 620 * u) * 0.5f, (H - 380 * u) * 0.5f, 620 * u, 380 * u};
  p.roundedRect({card.x, card.y + 6 * u, card.w, card.h}, 24 * u, {0, 0, 0, 0.25f});
  p.roundedRect(card, 24 * u, {0.98f, 0.98f, 0.97f, 1});
  const float cx = card.x + card.w * 0.5f;
  std::string title, body, note;
  switch (o.kind) {
    case Kind::Interstitial: {
      title = "插屏广告";
      for (size_t i = 0; i < o.names.size(); ++i) body += (i ? "、" : "") + o.names[i];
      note = "主机正在展示广告，游戏已暂停";
      break;
    }
    case Kind::MoreGames:
      title = "更多游戏";
      body = "主机会在这里打开更多游戏的页面";
      note = "（主机模拟）";
      break;
    case Kind::Policy:
      title = "隐私政策";
      body = "主机会在这里展示隐私政策";
      note = "（主机模拟）";
      break;
    case Kind::Video: break;
  }
  p.roundedRect({card.x + 36 * u, card.y + 36 * u, 132 * u, 40 * u}, 20 * u, accent);
  drawText(p, text, "广告", px(24), true, {1, 1, 1, 1}, card.x + 102 * u, card.y + 41 * u);
  drawText(p, text, title, px(40), true, ink, cx, card.y + 100 * u);
  drawText(p, text, body, px(28), false, ink, cx, card.y + 170 * u, static_cast<int>(card.w - 80 * u));
  drawText(p, text, note, px(22), false, soft, cx, card.y + 230 * u);
  if (o.kind == Kind::Interstitial) {
    // The time left as a thin bar along the card's bottom edge.
    const float frac = settings_.interstitialSeconds > 0 ? static_cast<float>(o.left / settings_.interstitialSeconds) : 0.f;
    // With 0.6 s left of 1.2 s the bar is half of its 548 units; the clamp keeps it from turning
    // negative or passing its full width.
    p.fillRect({card.x + 36 * u, card.y + card.h - 48 * u, (card.w - 72 * u) * std::clamp(frac, 0.f, 1.f), 6 * u}, accent);
    // An interstitial has no button: it ends by its countdown or by Escape.
    button_ = {};
    return;
  }
  button_ = {cx - 110 * u, card.y + card.h - 100 * u, 220 * u, 64 * u};
  p.roundedRect(button_, 32 * u, pressed_ ? Color{0.80f, 0.36f, 0.12f, 1} : accent);
  drawText(p, text, "关闭", px(30), true, {1, 1, 1, 1}, cx, button_.y + 13 * u);
}

}  // namespace jr::desktop
