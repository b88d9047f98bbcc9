// An OK that a later page refuses, on a caller's record with blocks of its own: the
// sheet applies the pages in tab order and stops at the refusal, so the pages
// before it have applied already. Cancel then leaves the caller's record as it
// was, byte for byte, its blocks the caller's own, still valid and unchanged; and
// mending the refused value and pressing OK gives what a plain OK gives.
//
// The records are the sample drawing's objects as the kernel hands them out
// (blocks from ik_alloc, images from the imaging kernel). On a sheet with a Brush
// tab the person makes the refusal: a gradient of 300 steps on the Brush tab (the
// Brush page lets the person leave, its sub-page refuses at apply), a change on
// the shape page, OK. A sheet without one has no later page that lets the person
// leave and then refuses, so the test sends the applies itself in tab order, as OK
// does, with the Pen page's width emptied.
#include <zor/ik.h>
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "object_fixture.h"
#include "resources/brush_templates.h"
#include "resources/fixed_page_templates.h"
#include "resources/image_page_templates.h"
#include "resources/object_templates.h"
#include "resources/point_list_templates.h"
#include "resources/text_clone_templates.h"

namespace object_test {
namespace {

using namespace vecdlg;

constexpr int kShapeTab = 1;
constexpr int kPenTab = 2;
constexpr int kBrushTab = 3;
constexpr int kGradientKind = 2;

// A row: the object, found in the sample drawing, and the field the person changes
// on its shape page.
struct Row {
  const char* name;
  ObjectKind kind;
  bool patternBrush;  // the first object of the kind whose brush is a pattern
  uint32_t field;
  const char16_t* text;
};
const Row kRows[] = {
    {"Polyline", OBJECT_POLYLINE, false, kIdPolylineX, u"9"},
    {"Polygon", OBJECT_POLYGON, false, kIdPolygonX, u"9"},
    {"PolyDraw", OBJECT_POLYDRAW, false, kIdPolyDrawX, u"9"},
    {"HPolyBezier", OBJECT_HPOLYBEZIER, false, kIdHPolyX, u"9"},
    {"Text", OBJECT_TEXT, false, kIdTextEdit, u"Changed"},
    {"Raster", OBJECT_RASTER, false, kIdRasterPoint1X, u"9"},
    {"PatternBrush", 0, true, 0, nullptr},
    {"Rectangle", OBJECT_RECTANGLE, false, kIdRectStartX, u"9"},
    {"Line", OBJECT_LINE, false, kIdLineStartX, u"9"},
};

void PrintTo(const Row& row, std::ostream* out) {
  *out << row.name;
}

// The kinds whose sheet has the Brush page (the clone's fourth tab is the standard
// brush page alone).
bool has_brush_tab(ObjectKind kind) {
  ObjectRecord r{};
  r.header.kind = kind;
  return kind != OBJECT_CLONE && vk_object_brush(&r) != nullptr;
}

// Where a record of `kind` keeps block addresses (images: the pixels and colours).
std::vector<size_t> pointer_offsets(const ObjectRecord& r, ObjectKind kind) {
  std::vector<size_t> at;
  switch (kind) {
    case OBJECT_POLYLINE:
    case OBJECT_POLYGON:
      at.push_back(offsetof(PolylineObject, points));
      break;
    case OBJECT_POLYDRAW:
      at = {offsetof(PolyDrawObject, points), offsetof(PolyDrawObject, types)};
      break;
    case OBJECT_HPOLYBEZIER:
      at = {offsetof(HPolyBezierObject, points), offsetof(HPolyBezierObject, sectionCounts)};
      break;
    case OBJECT_TEXT:
      at.push_back(offsetof(TextObject, text));
      break;
    default:
      break;
  }
  const auto image = [&](size_t bitmap) {
    at.push_back(bitmap + offsetof(BitmapHandle, pixelsSlot));
    at.push_back(bitmap + offsetof(BitmapHandle, coloursSlot));
  };
  if (kind == OBJECT_RASTER) image(offsetof(RasterObject, image) + offsetof(RasterImage, bitmap));
  ObjectRecord copy = r;
  const BrushInfo* brush = vk_object_brush(&copy);
  if (brush && brush->kind == BRUSH_PATTERN) {
    const size_t brush_at = size_t(reinterpret_cast<const unsigned char*>(brush) -
                                   reinterpret_cast<unsigned char*>(&copy));
    image(brush_at + offsetof(BrushInfo, bitmap));
  }
  return at;
}

void* pointer_at(const ObjectRecord& r, size_t offset) {
  void* p = nullptr;
  std::memcpy(&p, reinterpret_cast<const unsigned char*>(&r) + offset, sizeof p);
  return p;
}

// What a record holds: its bytes with the block addresses blanked, and the bytes of
// each block. Two records with equal contents hold the same object.
struct Contents {
  std::vector<unsigned char> bytes;
  std::vector<std::vector<unsigned char>> blocks;
  bool operator==(const Contents&) const = default;
};
Contents contents_of(const ObjectRecord& r, ObjectKind kind) {
  Contents c;
  const auto* b = reinterpret_cast<const unsigned char*>(&r);
  c.bytes.assign(b, b + vk_object_size(kind));
  for (size_t offset : pointer_offsets(r, kind)) {
    std::memset(c.bytes.data() + offset, 0, sizeof(void*));
    const auto* block = static_cast<const unsigned char*>(pointer_at(r, offset));
    c.blocks.emplace_back(block, block + ik_block_size(block));
  }
  return c;
}

class RefusedOk : public ObjectSheetTest, public testing::WithParamInterface<Row> {
 protected:
  void SetUp() override {
    ObjectSheetTest::SetUp();
    ASSERT_EQ(vk_make_sample_drawing(&d, 0), RC_SUCCESS);
    const Row& row = GetParam();
    for (int32_t i = 0, n = vk_object_count(&d, nullptr); i < n; ++i) {
      ObjectRef r{};
      ASSERT_EQ(vk_object_at(&d, nullptr, i, &r), RC_SUCCESS);
      if (!row.patternBrush && r.kind == row.kind) {
        ref = r;
        break;
      }
      if (row.patternBrush) {
        Fetched f;
        fetch(r, f);
        const BrushInfo* brush = vk_object_brush(&f.record);
        if (brush && brush->kind == BRUSH_PATTERN && (brush->bitmap.flags & IK_BITMAP_HAS_IMAGE)) {
          ref = r;
          break;
        }
      }
    }
    ASSERT_NE(ref.id, 0u) << "no such object in the sample";
    kind = ref.kind;
    blocks_at_start = ik_debug_blocks();
    bad_frees_at_start = ik_debug_bad_frees();
  }
  void TearDown() override {
    EXPECT_EQ(ik_debug_bad_frees(), bad_frees_at_start);
    ObjectSheetTest::TearDown();
  }

  // The caller's record: the object as the kernel hands it out.
  ObjectRecord fetched() {
    ObjectRecord r;
    EXPECT_EQ(vk_get_object(&d, &ref, kind, &r), RC_SUCCESS);
    return r;
  }

  // The person's change on the shape page (none for a kind shown without one).
  void change_shape(ZorWnd sheet) const {
    const Row& row = GetParam();
    const ZorWnd shape = page(sheet, kShapeTab);
    if (row.field) robot::set_edit_text(shape, row.field, row.text);
  }
  // The gradient sub-page of the Brush tab, chosen, with `steps`.
  static void gradient_steps(ZorWnd sheet, const char16_t* steps) {
    const ZorWnd brush = page(sheet, kBrushTab);
    robot::choose_item(brush, kIdBrushKindList, kGradientKind);
    for (ZorWnd sub : ui::children(brush))
      if (ui::is_dialog(sub) && ui::is_visible(sub))
        robot::set_edit_text(sub, kIdGradientSteps, steps);
  }

  // The person's change, then an OK that a later page refuses: the refusing tab.
  int refused_ok(ZorWnd sheet) const {
    if (has_brush_tab(kind)) {
      gradient_steps(sheet, u"300");
      change_shape(sheet);
      ok(sheet);
      return ui::sheet_cur_sel(sheet);
    }
    change_shape(sheet);
    if (kind == OBJECT_RASTER) return apply_in_tab_order(sheet);  // nothing after its page
    robot::set_edit_text(page(sheet, kPenTab), kIdPenWidth, u"");
    return apply_in_tab_order(sheet);
  }
  // Mends what refused_ok made the later page refuse.
  void mend(ZorWnd sheet) const {
    if (has_brush_tab(kind))
      gradient_steps(sheet, u"30");
    else if (kind != OBJECT_RASTER)
      robot::set_edit_text(page(sheet, kPenTab), kIdPenWidth, u"3");
  }
  // The same values without a refusal.
  void plain(ZorWnd sheet) const {
    if (has_brush_tab(kind)) gradient_steps(sheet, u"30");
    change_shape(sheet);
    if (!has_brush_tab(kind) && kind != OBJECT_RASTER)
      robot::set_edit_text(page(sheet, kPenTab), kIdPenWidth, u"3");
  }

  int32_t edit(ObjectRecord& record, uint32_t flags, Handler handler) {
    return edit_object(&ref, kind, &record, flags, std::move(handler));
  }

  ObjectRef ref{};
  ObjectKind kind = 0;
  uint32_t blocks_at_start = 0;
  uint32_t bad_frees_at_start = 0;
};

TEST_P(RefusedOk, CancelLeavesTheCallersRecordAndBlocksAsTheyWere) {
  DrawingHandle before{};
  vk_init_drawing(&before);
  ASSERT_EQ(vk_copy_drawing(&before, &d, VK_COPY_NEW), RC_SUCCESS);
  ObjectRecord record = fetched();
  ObjectRecord given;
  std::memcpy(static_cast<void*>(&given), &record, sizeof record);
  const Contents was = contents_of(record, kind);
  int refused_by = -2;
  const int32_t rc = edit(record, DLGF_APPLY, [&](ZorWnd sheet) {
    refused_by = refused_ok(sheet);
    cancel(sheet);
  });
  EXPECT_EQ(rc, RC_USER_ABORT);
  if (kind != OBJECT_RASTER) {
    EXPECT_GT(refused_by, kShapeTab) << "a page after the shape page refuses";
  }
  EXPECT_EQ(std::memcmp(&record, &given, vk_object_size(kind)), 0) << "the record's bytes";
  // The same addresses, still the caller's live blocks with their old bytes.
  EXPECT_TRUE(contents_of(record, kind) == was) << "the blocks' bytes";
  EXPECT_EQ(vk_drawings_equal(&d, &before), 1);
  vk_free_drawing(&before);
  vk_free_object(kind, &record);
  EXPECT_EQ(ik_debug_blocks(), blocks_at_start) << "blocks left allocated";
}

// Without DLGF_APPLY (the caller's record is the result) and with it (the drawing
// holds it too).
TEST_P(RefusedOk, MendingTheRefusalThenOkGivesWhatAPlainOkGives) {
  for (uint32_t flags : {0u, uint32_t(DLGF_APPLY)}) {
    SCOPED_TRACE(flags);
    ObjectRecord plain_record = fetched();
    ASSERT_EQ(edit(plain_record, 0,
                   [&](ZorWnd sheet) {
                     plain(sheet);
                     ok(sheet);
                   }),
              RC_SUCCESS);
    ObjectRecord record = fetched();
    const int32_t rc = edit(record, flags, [&](ZorWnd sheet) {
      refused_ok(sheet);
      mend(sheet);
      ok(sheet);
    });
    EXPECT_EQ(rc, RC_SUCCESS);
    EXPECT_TRUE(contents_of(record, kind) == contents_of(plain_record, kind));
    if (flags & DLGF_APPLY) {
      Fetched stored;
      fetch(ref, stored);
      EXPECT_TRUE(contents_of(stored.record, kind) == contents_of(plain_record, kind));
    }
    vk_free_object(kind, &record);
    vk_free_object(kind, &plain_record);
    EXPECT_EQ(ik_debug_blocks(), blocks_at_start) << "blocks left allocated";
  }
}

// OK with the shape page never opened: the caller's record keeps its own blocks,
// the very addresses it gave, as when the pages edit the caller's record itself;
// the sheet's copies of them are gone.
TEST_P(RefusedOk, OkWithoutTheShapePageKeepsTheCallersOwnBlocks) {
  ObjectRecord record = fetched();
  const ObjectRecord given = record;
  const Contents was = contents_of(record, kind);
  const int32_t rc = edit(record, 0, [&](ZorWnd sheet) {
    if (has_brush_tab(kind)) page(sheet, kBrushTab);  // the brush's image stays too
    ok(sheet);
  });
  EXPECT_EQ(rc, RC_SUCCESS);
  for (size_t offset : pointer_offsets(given, kind))
    EXPECT_EQ(pointer_at(record, offset), pointer_at(given, offset)) << "+" << offset;
  EXPECT_TRUE(contents_of(record, kind).blocks == was.blocks);
  vk_free_object(kind, &record);
  EXPECT_EQ(ik_debug_blocks(), blocks_at_start) << "blocks left allocated";
}

INSTANTIATE_TEST_SUITE_P(Kinds, RefusedOk, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace object_test
