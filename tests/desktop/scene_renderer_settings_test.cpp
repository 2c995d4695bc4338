// The renderer's settings follow the kind of OpenGL renderer: software rasterisers pay CPU time
// for every sample and texel and get the cheap settings, GPUs the full ones.

#include <gtest/gtest.h>

#include "desktop/scene_renderer.h"

namespace jr::desktop {
namespace {

TEST(SceneRendererSettings, SoftwareRasterisersGetTheCheapSettings) {
  struct Case {
    const char* renderer;
    bool software;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Google SwiftShader", true},
      {"Microsoft Basic Render Driver", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 580 Series (radeonsi, polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"", false},
  };
  const SceneRendererSettings gpu;
  for (const Case& c : cases) {
    EXPECT_EQ(SceneRendererSettings::softwareRenderer(c.renderer), c.software) << c.renderer;
    const SceneRendererSettings s = SceneRendererSettings::forRenderer(c.renderer);
    if (c.software) {
      EXPECT_EQ(s.samples, 1) << c.renderer;
      EXPECT_EQ(s.shadowMapSize, 1024) << c.renderer;
      EXPECT_EQ(s.anisotropy, 1.f) << c.renderer;
    } else {
      EXPECT_EQ(s.samples, gpu.samples) << c.renderer;
      EXPECT_EQ(s.shadowMapSize, gpu.shadowMapSize) << c.renderer;
      EXPECT_EQ(s.anisotropy, gpu.anisotropy) << c.renderer;
    }
  }
  EXPECT_GT(gpu.samples, 1);
  EXPECT_GT(gpu.anisotropy, 1.f);
}

}  // namespace
}  // namespace jr::desktop
