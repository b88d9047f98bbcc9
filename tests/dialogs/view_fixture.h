// What the preview and transform dialog tests share beside the dialog fixture: a
// small drawing to turn and scale.
#pragma once

#include "dialog_fixture.h"

namespace view_test {

using dialog_test::u8;

class ViewTest : public dialog_test::DialogTest {
 protected:
  // A small drawing of a few objects spanning `span` on X and Y (and on Z when
  // `deep`): a polygon and a line, so that turning and scaling show.
  void small_drawing(double span = 200.0, bool deep = true);
};

inline void ViewTest::small_drawing(double span, bool deep) {
  LayerInfo info{};
  info.size = sizeof(LayerInfo);
  info.name[0] = u'L';
  info.visible = 1;
  ASSERT_EQ(vk_add_layer(&d, &info, nullptr, 0), RC_SUCCESS);
  Point3 pts[4] = {{0, 0, 0, 0},
                   {span, 0, deep ? span : 0, 0},
                   {span, span * 0.6, 0, 0},
                   {span * 0.2, span, 0, 0}};
  ObjectRecord rec;
  vk_init_object(&rec);
  rec.header.size = vk_object_size(OBJECT_POLYGON);
  rec.header.kind = OBJECT_POLYGON;
  rec.polygon.points = pts;
  rec.polygon.count = 4;
  rec.polygon.pen.size = sizeof(PenInfo);
  rec.polygon.pen.width = 2;
  rec.polygon.pen.color = ZOR_RGB(0, 0, 128);
  rec.polygon.brush.size = sizeof(BrushInfo);
  rec.polygon.brush.kind = BRUSH_STANDARD;
  rec.polygon.brush.stdStyle = BS_SOLID;
  rec.polygon.brush.stdColor = ZOR_RGB(240, 160, 40);
  rec.polygon.fillMode = FILL_ALTERNATE;
  ASSERT_EQ(vk_add_object(&d, VK_PLACE_TOP, OBJECT_POLYGON, &rec, nullptr), RC_SUCCESS);
  ObjectRecord line;
  vk_init_object(&line);
  line.header.size = vk_object_size(OBJECT_LINE);
  line.header.kind = OBJECT_LINE;
  line.line.start = {0, span, 0, 0};
  line.line.end = {span, 0, 0, 0};
  line.line.pen.size = sizeof(PenInfo);
  line.line.pen.width = 3;
  line.line.pen.color = ZOR_RGB(200, 0, 0);
  ASSERT_EQ(vk_add_object(&d, VK_PLACE_TOP, OBJECT_LINE, &line, nullptr), RC_SUCCESS);
}

}  // namespace view_test
