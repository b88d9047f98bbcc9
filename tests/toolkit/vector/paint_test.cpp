// Pictures of the sample drawing, compared with golden PNGs.
#include <golden.h>
#include <gtest/gtest.h>
#include <zor/gfx.h>
#include <zor/vk.h>

#include <string>

namespace {

struct Sample {
  DrawingHandle d;
  Sample() {
    EXPECT_EQ(vk_init_drawing(&d), RC_SUCCESS);
    EXPECT_EQ(vk_make_sample_drawing(&d, 0), RC_SUCCESS);
  }
  ~Sample() { vk_free_drawing(&d); }
};

gfx::Surface paint(const DrawingHandle& d, int w = 440, int h = 364) {
  gfx::Surface s(w, h, ZOR_RGB(192, 192, 192));
  ZorDC dc = gfx::create_dc(&s);
  EXPECT_EQ(vk_paint(dc, &d, 1), RC_SUCCESS);
  gfx::delete_dc(dc);
  return s;
}

std::string golden(const std::string& name) {
  return std::string(ZOR_TEST_DATA) + "/golden/" + name + ".png";
}

struct Case {
  const char* name;
  int polygonMode;
  int lights;
  int perspective;
};

class SamplePicture : public ::testing::TestWithParam<Case> {};

TEST_P(SamplePicture, MatchesGolden) {
  const Case& c = GetParam();
  Sample s;
  ASSERT_EQ(vk_set_viewport(&s.d, 2, 2, 437, 361), RC_SUCCESS);
  ASSERT_EQ(vk_set_polygon_mode(&s.d, c.polygonMode), RC_SUCCESS);
  ASSERT_EQ(vk_set_use_lights(&s.d, c.lights), RC_SUCCESS);
  CameraInfo cam;
  ASSERT_EQ(vk_get_camera(&s.d, &cam), RC_SUCCESS);
  cam.perspective = c.perspective;
  ASSERT_EQ(vk_set_camera(&s.d, &cam), RC_SUCCESS);
  expect_matches_golden(paint(s.d), golden(c.name));
}

INSTANTIATE_TEST_SUITE_P(Modes, SamplePicture,
                         ::testing::Values(Case{"points", 0, 0, 0}, Case{"lines", 1, 0, 0},
                                           Case{"filled", 2, 0, 0}, Case{"filled_rasters", 3, 0, 0},
                                           Case{"filled_lights", 2, 1, 0},
                                           Case{"filled_perspective", 2, 0, 1},
                                           Case{"rasters_lights_perspective", 3, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
