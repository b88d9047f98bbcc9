// The check of a caller's record before the sheet shows: records whose counts and
// blocks would make a page read or write past them are refused with
// RC_BAD_OBJECT_DATA, nothing shown and nothing left; records at the edge of
// sound are shown.
#include <cstring>
#include <functional>
#include <vector>

#include "object_fixture.h"

namespace object_test {
namespace {

// The blocks a case allocates for its record, released when it goes.
struct Blocks {
  // Every pointer here came from ik_alloc and belongs to this struct, so the code under test must
  // not free a caller's block, refused or shown. Blocks is passed by reference because a copy
  // would free the same pointers a second time.
  std::vector<void*> held;
  ~Blocks() {
    for (void* p : held) ik_free(p);
  }
  // Returns zeroed room for count elements plus extra_bytes, which lets a case end a block in the
  // middle of an element.
  template <typename T>
  T* make(size_t count, size_t extra_bytes = 0) {
    const size_t bytes = count * sizeof(T) + extra_bytes;
    void* p = ik_alloc(uint32_t(bytes));
    // Cases lean on the zeros: a text block whose last unit is not written is terminated by it.
    std::memset(p, 0, bytes);
    held.push_back(p);
    return static_cast<T*>(p);
  }
};

// build alters a record that record_of(kind) has already filled, so a case sets just the members
// that matter to it.
struct Case {
  const char* name;
  ObjectKind kind;
  std::function<void(ObjectRecord&, Blocks&)> build;
};

// Static storage instead of ik_alloc memory. The array is larger than the count of 2 used with it
// and the text below is terminated, so what is wrong is where they live, not their size or
// content.
Point3 g_not_a_block[4];
char16_t g_text_not_a_block[] = u"Hi";

const std::vector<Case>& bad_records() {
  static const std::vector<Case> cases = {
      {"count past the limit", OBJECT_POLYLINE,
       [](ObjectRecord& r, Blocks& b) {
         r.polyline.points = b.make<Point3>(4);
         r.polyline.count = int32_t(VK_MAX_POINTS + 1);
       }},
      {"points missing", OBJECT_POLYGON,
       [](ObjectRecord& r, Blocks&) {
         r.polygon.points = nullptr;
         r.polygon.count = 3;
       }},
      {"block one point short", OBJECT_POLYBEZIER,
       [](ObjectRecord& r, Blocks& b) {
         // Three whole points and all but one byte of the fourth. A check that rounded the block
         // size up to whole points would let the count of 4 through.
         r.polyBezier.points = b.make<Point3>(3, sizeof(Point3) - 1);
         r.polyBezier.count = 4;
       }},
      {"points not a kernel block", OBJECT_SPLINE,
       [](ObjectRecord& r, Blocks&) {
         r.spline.points = g_not_a_block;
         r.spline.count = 2;
       }},
      {"poly draw without types", OBJECT_POLYDRAW,
       [](ObjectRecord& r, Blocks& b) {
         r.polyDraw.points = b.make<Point3>(2);
         r.polyDraw.count = 2;
       }},
      {"poly draw without points", OBJECT_POLYDRAW,
       [](ObjectRecord& r, Blocks& b) {
         r.polyDraw.types = b.make<uint8_t>(2);
         r.polyDraw.count = 2;
       }},
      {"poly draw types short", OBJECT_POLYDRAW,
       [](ObjectRecord& r, Blocks& b) {
         // One count governs both arrays, so each block has to be measured: the points suffice for
         // 3, the types only for 2.
         r.polyDraw.points = b.make<Point3>(3);
         r.polyDraw.types = b.make<uint8_t>(2);
         r.polyDraw.count = 3;
       }},
      {"sections without degrees", OBJECT_HPOLYBEZIER,
       [](ObjectRecord& r, Blocks& b) {
         r.hpolyBezier.points = b.make<Point3>(4);
         r.hpolyBezier.sectionCount = 1;
       }},
      {"sections without points", OBJECT_HPOLYBEZIER,
       [](ObjectRecord& r, Blocks& b) {
         r.hpolyBezier.sectionCounts = b.make<int32_t>(1);
         r.hpolyBezier.sectionCounts[0] = 3;
         r.hpolyBezier.sectionCount = 1;
       }},
      {"negative degree", OBJECT_HPOLYBEZIER,
       [](ObjectRecord& r, Blocks& b) {
         r.hpolyBezier.points = b.make<Point3>(8);
         int32_t* degrees = b.make<int32_t>(2);
         degrees[0] = 3;
         // A check of the total alone would miss this: 1 + 3 - 1 is 3 points, well within the 8
         // allocated. The sign has to be tested degree by degree.
         degrees[1] = -1;
         r.hpolyBezier.sectionCounts = degrees;
         r.hpolyBezier.sectionCount = 2;
       }},
      {"degrees past the limit", OBJECT_HPOLYBEZIER,
       [](ObjectRecord& r, Blocks& b) {
         r.hpolyBezier.points = b.make<Point3>(8);
         int32_t* degrees = b.make<int32_t>(2);
         // Neither degree is above VK_MAX_POINTS by itself; the running total is what passes it.
         degrees[0] = int32_t(VK_MAX_POINTS);
         degrees[1] = 1;
         r.hpolyBezier.sectionCounts = degrees;
         r.hpolyBezier.sectionCount = 2;
       }},
      {"degree block short", OBJECT_HPOLYBEZIER,
       [](ObjectRecord& r, Blocks& b) {
         r.hpolyBezier.points = b.make<Point3>(8);
         // Room for one degree against a section count of 2, so adding up the degrees before
         // measuring this block would read past its end.
         r.hpolyBezier.sectionCounts = b.make<int32_t>(1);
         r.hpolyBezier.sectionCount = 2;
       }},
      {"points short of the degrees", OBJECT_HPOLYBEZIER,
       [](ObjectRecord& r, Blocks& b) {
         r.hpolyBezier.points = b.make<Point3>(6);  // needs 1 + 3 + 3
         int32_t* degrees = b.make<int32_t>(2);
         degrees[0] = 3;
         degrees[1] = 3;
         r.hpolyBezier.sectionCounts = degrees;
         r.hpolyBezier.sectionCount = 2;
       }},
      {"section count past the limit", OBJECT_HPOLYBEZIER,
       [](ObjectRecord& r, Blocks& b) {
         r.hpolyBezier.points = b.make<Point3>(1);
         r.hpolyBezier.sectionCounts = b.make<int32_t>(1);
         r.hpolyBezier.sectionCount = int32_t(VK_MAX_POINTS + 1);
       }},
      {"text without its terminator", OBJECT_TEXT,
       [](ObjectRecord& r, Blocks& b) {
         char16_t* t = b.make<char16_t>(4);
         // All four units are filled, so a search for the terminator must stop at the end of the
         // block.
         for (int i = 0; i < 4; ++i) t[i] = u'x';
         r.text.text = t;
       }},
      {"text longer than the kernel takes", OBJECT_TEXT,
       [](ObjectRecord& r, Blocks& b) {
         // The extra unit stays zero and ends the text. The limit therefore counts the terminator:
         // VK_MAX_TEXT_UNITS letters plus the zero make one too many.
         char16_t* t = b.make<char16_t>(VK_MAX_TEXT_UNITS + 1);
         for (uint32_t i = 0; i < VK_MAX_TEXT_UNITS; ++i) t[i] = u'x';
         r.text.text = t;  // terminated, one unit past the limit
       }},
      {"text not a kernel block", OBJECT_TEXT,
       [](ObjectRecord& r, Blocks&) { r.text.text = g_text_not_a_block; }},
      {"raster claiming an image", OBJECT_RASTER,
       [](ObjectRecord& r, Blocks&) {
         r.raster.image.size = sizeof(RasterImage);
         // The flag and a 4 x 4 size announce an image, but the case supplies no pixels for it.
         r.raster.image.bitmap.flags = IK_BITMAP_HAS_IMAGE;
         r.raster.image.bitmap.width = 4;
         r.raster.image.bitmap.height = 4;
       }},
      {"pattern brush claiming an image", OBJECT_ELLIPSE,
       [](ObjectRecord& r, Blocks&) {
         // Here the image claim sits in the shape's brush, so checking an ellipse's own geometry
         // is not enough.
         r.ellipse.brush.size = sizeof(BrushInfo);
         r.ellipse.brush.kind = BRUSH_PATTERN;
         r.ellipse.brush.bitmap.flags = IK_BITMAP_HAS_IMAGE;
         r.ellipse.brush.bitmap.width = 2;
         r.ellipse.brush.bitmap.height = 2;
       }},
  };
  return cases;
}

const std::vector<Case>& sound_records() {
  static const std::vector<Case> cases = {
      {"negative count, any address", OBJECT_POLYLINE,
       [](ObjectRecord& r, Blocks&) {
         // With a count of -5 there are no points to read, so this address must never be followed;
         // reading it would be an invalid access.
         r.polyline.points = reinterpret_cast<Point3*>(uintptr_t(0x10));
         r.polyline.count = -5;
       }},
      {"empty list without an array", OBJECT_POLYDRAW,
       [](ObjectRecord& r, Blocks&) { r.polyDraw.count = 0; }},
      {"blocks of exactly the count", OBJECT_POLYDRAW,
       [](ObjectRecord& r, Blocks& b) {
         r.polyDraw.points = b.make<Point3>(3);
         r.polyDraw.types = b.make<uint8_t>(3);
         r.polyDraw.count = 3;
       }},
      {"sections of exactly their points", OBJECT_HPOLYBEZIER,
       [](ObjectRecord& r, Blocks& b) {
         // Exactly enough: 1 starting point + 3 + 3 = 7. The bad record with the same degrees has
         // 6.
         r.hpolyBezier.points = b.make<Point3>(7);
         int32_t* degrees = b.make<int32_t>(2);
         degrees[0] = 3;
         degrees[1] = 3;
         r.hpolyBezier.sectionCounts = degrees;
         r.hpolyBezier.sectionCount = 2;
       }},
      {"no sections, any address", OBJECT_HPOLYBEZIER,
       [](ObjectRecord& r, Blocks&) {
         r.hpolyBezier.sectionCounts = reinterpret_cast<int32_t*>(uintptr_t(0x20));
         r.hpolyBezier.sectionCount = -1;
       }},
      {"text terminated in its last unit", OBJECT_TEXT,
       [](ObjectRecord& r, Blocks& b) {
         // Three units for two letters, leaving the zero from make() in the very last one; a
         // search that stopped a unit early would wrongly refuse it.
         char16_t* t = b.make<char16_t>(3);
         t[0] = u'H';
         t[1] = u'i';
         r.text.text = t;
       }},
      {"no text", OBJECT_TEXT, [](ObjectRecord& r, Blocks&) { r.text.text = nullptr; }},
  };
  return cases;
}

TEST_F(ObjectSheetTest, ABadCallersRecordIsRefusedBeforeTheSheetShows) {
  add_group();
  for (const Case& c : bad_records()) {
    SCOPED_TRACE(c.name);
    Blocks blocks;
    ObjectRecord r = record_of(c.kind);
    c.build(r, blocks);
    // A byte copy, padding included, so the memcmp below compares like with like. It covers the
    // record and its pointers, not the contents of the blocks.
    ObjectRecord before;
    std::memcpy(&before, &r, sizeof r);
    // No handler: a sheet that showed would be a robot failure.
    EXPECT_EQ(new_object(c.kind, &r, DLGF_APPLY), RC_BAD_OBJECT_DATA);
    expect_nothing_left();
    // No object has been added, so this reference names nothing in the drawing. Getting
    // RC_BAD_OBJECT_DATA all the same shows that the record's fault is what gets reported.
    const ObjectRef ref{1, c.kind};
    EXPECT_EQ(edit_object(&ref, c.kind, &r, DLGF_APPLY), RC_BAD_OBJECT_DATA);
    expect_nothing_left();
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0) << "the record is left as it came";
  }
  // DLGF_APPLY asks for the object to be stored, so an empty drawing after all the cases shows
  // that no refused record got in.
  EXPECT_EQ(vk_object_count(&d, nullptr), 0);
}

TEST_F(ObjectSheetTest, ARecordAtTheEdgeOfSoundIsShown) {
  for (const Case& c : sound_records()) {
    SCOPED_TRACE(c.name);
    Blocks blocks;
    ObjectRecord r = record_of(c.kind);
    c.build(r, blocks);
    ObjectRecord before;
    std::memcpy(&before, &r, sizeof r);
    bool shown = false;
    EXPECT_EQ(new_object(c.kind, &r, 0,
                         [&](ZorWnd sheet) {
                           // The return code alone would not prove that the sheet opened; this
                           // flag is set only from inside it.
                           shown = true;
                           cancel(sheet);
                         }),
              RC_USER_ABORT);
    EXPECT_TRUE(shown);
    expect_nothing_left();
    // Showing and cancelling must not tidy the record either: a count of -5 and its odd address
    // come back as they were.
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
  }
}

}  // namespace
}  // namespace object_test
