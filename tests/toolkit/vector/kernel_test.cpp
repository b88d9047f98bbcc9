// The vector kernel's contract as the dialogs rely on it: working copies and
// commits, the error codes of layers, groups and objects, change notices, the
// lock, injected faults, object records and their blocks.
#include <gtest/gtest.h>
#include <zor/ik.h>
#include <zor/vk.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <functional>
#include <string>
#include <vector>

namespace {

// Owns one kernel drawing for the length of a test: the constructor initialises the record and,
// unless told otherwise, fills it with the sample, and the destructor frees it. Copying the C++
// object is deleted because two owners of the same record would free it twice; copy() goes through
// the kernel instead.
struct alignas(8) Drawing {
  DrawingHandle d;
  explicit Drawing(bool sample = true) {
    // EXPECT is used because a constructor cannot hold an ASSERT, which expands to a return with a
    // value. A failed initialisation is therefore reported, but the test runs on.
    EXPECT_EQ(vk_init_drawing(&d), RC_SUCCESS);
    if (sample) {
      // An object count of 0 asks for the standard sample. A positive count gives a drawing of
      // exactly that many objects, as the Sample test checks with 500.
      EXPECT_EQ(vk_make_sample_drawing(&d, 0), RC_SUCCESS);
    }
  }
  ~Drawing() { vk_free_drawing(&d); }
  Drawing(const Drawing&) = delete;
  // A deep copy.
  static void copy(Drawing& to, const Drawing& from) {
    // The target must already be an initialised drawing, so callers construct it with false. Mode
    // 0 is the plain copy; a commit uses mode 2. A failed ASSERT here leaves just this helper, not
    // the test that called it.
    ASSERT_EQ(vk_copy_drawing(&to.d, &from.d, 0), RC_SUCCESS);
  }
};

// Builds a layer record from a literal name. Clearing the whole record first supplies the zero
// that ends the name, since the loop stops before copying the terminator. The name is not measured
// against the array, so callers must keep it short enough to fit with its end; 40 characters do.
LayerInfo layer_info(const char16_t* name, int visible = 1, int locked = 0) {
  alignas(8) LayerInfo li;
  std::memset(&li, 0, sizeof li);
  li.size = sizeof li;
  for (int i = 0; name[i]; ++i) li.name[i] = name[i];
  li.visible = visible;
  li.locked = locked;
  return li;
}

// Works as layer_info does for groups: the cleared record supplies the end of the name, and the
// size field tells the kernel which record it is given.
GroupInfo group_info(const char16_t* name) {
  GroupInfo gi;
  std::memset(&gi, 0, sizeof gi);
  gi.size = sizeof gi;
  for (int i = 0; name[i]; ++i) gi.name[i] = name[i];
  return gi;
}

// Makes a valid line that a test can add as it stands. vk_init_object comes first because it sets
// defaults such as the raster operation, for which 0 would be refused; size and kind follow
// because the kernel checks that they match each other.
ObjectRecord line_record(double x0, double y0, double x1, double y1) {
  alignas(8) ObjectRecord r;
  vk_init_object(&r);
  r.header.size = vk_object_size(OBJECT_LINE);
  r.header.kind = OBJECT_LINE;
  r.line.start = Point3{x0, y0, 0, 0};
  r.line.end = Point3{x1, y1, 0, 0};
  r.line.pen.size = sizeof(PenInfo);
  r.line.pen.width = 1;
  r.line.pen.extended = 1;
  return r;
}

// Looks up by position over the whole drawing, which is what the null layer means. On failure the
// test is marked as failed and the zeroed reference is returned, so callers need no check of their
// own.
ObjectRef object_at(const DrawingHandle& d, int index) {
  ObjectRef ref{};
  EXPECT_EQ(vk_object_at(&d, nullptr, index, &ref), RC_SUCCESS);
  return ref;
}

// Scans by index and stops at the first match, so the result depends on drawing order. When the
// kind is absent the test fails without stopping and gets a reference of kind 0, which is no
// object kind.
ObjectRef first_of_kind(const DrawingHandle& d, ObjectKind kind) {
  const int n = vk_object_count(&d, nullptr);
  for (int i = 0; i < n; ++i) {
    ObjectRef r = object_at(d, i);
    if (r.kind == kind) return r;
  }
  ADD_FAILURE() << "no object of kind " << kind;
  return ObjectRef{};
}

TEST(Records, HaveTheirDocumentedSizesWhereAddressesAreFourBytes) {
  // The records hold pointers, so their sizes and offsets change with the width of an address. The
  // numbers below hold for four bytes and would fail elsewhere for no good reason.
  if (sizeof(void*) != 4) GTEST_SKIP() << "sizes are checked in the i386 build";
  EXPECT_EQ(sizeof(DrawingHandle), 973u);
  EXPECT_EQ(offsetof(DrawingHandle, attachedWindow), 557u);
  EXPECT_EQ(sizeof(ObjectRecord), 416u);
  EXPECT_EQ(sizeof(ChangeNotice), 56u);
  EXPECT_EQ(vk_object_size(OBJECT_CLONE), 364u);
  EXPECT_EQ(vk_object_size(OBJECT_RASTER), 256u);
  // Kind 16 is a gap in the numbering: 15 and 17 are kinds, 16 is not. A size of 0 is how the
  // kernel says that a kind does not exist.
  EXPECT_EQ(vk_object_size(16), 0u);
}

TEST(Sample, HoldsEveryKindOverSeveralLayersAndGroups) {
  Drawing s;
  EXPECT_GE(vk_layer_count(&s.d), 4);
  EXPECT_GE(vk_group_count(&s.d), 2);
  // Indexed directly by kind, so it needs 20 slots for a highest kind of 19. Slots 0 and 16 are
  // left out of the check below because no object has those kinds.
  std::vector<int> seen(20, 0);
  const int n = vk_object_count(&s.d, nullptr);
  for (int i = 0; i < n; ++i) seen[size_t(object_at(s.d, i).kind)]++;
  for (ObjectKind k : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19})
    EXPECT_GT(seen[size_t(k)], 0) << k;
  Drawing big(false);
  ASSERT_EQ(vk_make_sample_drawing(&big.d, 500), RC_SUCCESS);
  EXPECT_EQ(vk_object_count(&big.d, nullptr), 500);
}

// Changes a drawing in every way the dialogs can.
void change_everything(DrawingHandle* d) {
  // The amounts differ on each axis, so an axis that is dropped or swapped would give a different
  // drawing.
  const Point3 amount{10, 20, 30, 0}, ref{1, 2, 3, 0};
  // The last argument picks between two effects: 0 stores the rotation as a setting of the
  // drawing, 1 applies it once to the stored geometry. Both are done for each transformation, as
  // they touch different data. The reference point may be null.
  ASSERT_EQ(vk_rotate(d, &amount, 0, &ref, 0), RC_SUCCESS);
  ASSERT_EQ(vk_rotate(d, &amount, 0, nullptr, 1), RC_SUCCESS);
  const Point3 factors{2, 2, 2, 0};
  ASSERT_EQ(vk_scale(d, &factors, 0, nullptr, 0), RC_SUCCESS);
  ASSERT_EQ(vk_scale(d, &factors, 0, nullptr, 1), RC_SUCCESS);
  ASSERT_EQ(vk_translate(d, &amount, 0, 0), RC_SUCCESS);
  ASSERT_EQ(vk_translate(d, &amount, 0, 1), RC_SUCCESS);
  alignas(8) CameraInfo cam;
  ASSERT_EQ(vk_get_camera(d, &cam), RC_SUCCESS);
  // The camera is read before it is changed, so the fields not touched here keep values that the
  // kernel accepts.
  cam.theta = 99;
  cam.perspective = 1;
  ASSERT_EQ(vk_set_camera(d, &cam), RC_SUCCESS);
  ASSERT_EQ(vk_set_use_lights(d, 1), RC_SUCCESS);
  ASSERT_EQ(vk_set_ambient_colour(d, ZOR_RGB(1, 2, 3)), RC_SUCCESS);
  ASSERT_EQ(vk_set_polygon_mode(d, 3), RC_SUCCESS);
  ASSERT_EQ(vk_set_view_mode(d, 1), RC_SUCCESS);
  HitTestOptions hit{7, 12, 3};
  ASSERT_EQ(vk_set_hit_test_options(d, &hit), RC_SUCCESS);
  ASSERT_EQ(vk_set_viewport(d, 2, 2, 100, 80), RC_SUCCESS);
  ASSERT_EQ(vk_set_origin(d, 5, 6), RC_SUCCESS);
  // Window 77 is looked for again after the commit in the first WorkingCopy test, so the two
  // numbers must stay the same.
  ASSERT_EQ(vk_attach_window(77, d, VK_ATTACH_2D, 1), RC_SUCCESS);
  // layers
  LayerHandle first, added;
  ASSERT_EQ(vk_layer_at(d, 0, &first), RC_SUCCESS);
  alignas(8) LayerInfo li;
  ASSERT_EQ(vk_get_layer_info(d, &first, &li), RC_SUCCESS);
  li.name[0] = u'Z';
  li.visible = 0;
  ASSERT_EQ(vk_set_layer_info(d, &first, &li), RC_SUCCESS);
  const LayerInfo fresh = layer_info(u"Fresh");
  // New layers are placed last. The sample has at least four, so this one lands at index 4 or
  // later and the layer deleted at index 1 below is one of the sample's own, with whatever objects
  // it holds.
  ASSERT_EQ(vk_add_layer(d, &fresh, &added, 0), RC_SUCCESS);
  ASSERT_EQ(vk_set_active_layer(d, &added), RC_SUCCESS);
  LayerHandle second;
  ASSERT_EQ(vk_layer_at(d, 1, &second), RC_SUCCESS);
  ASSERT_EQ(vk_delete_layer(d, &second), RC_SUCCESS);
  // groups
  GroupHandle g0, g;
  ASSERT_EQ(vk_group_at(d, 0, &g0), RC_SUCCESS);
  GroupInfo gi = group_info(u"Renamed");
  ASSERT_EQ(vk_set_group_info(d, &g0, &gi), RC_SUCCESS);
  gi = group_info(u"Another");
  ASSERT_EQ(vk_add_group(d, &gi, &g, 0), RC_SUCCESS);
  GroupHandle g1;
  // The sample has at least two groups and the new one follows them, so index 1 is a group of the
  // sample. Deleting it takes its clones along, which is why the objects are counted after this
  // step.
  ASSERT_EQ(vk_group_at(d, 1, &g1), RC_SUCCESS);
  ASSERT_EQ(vk_delete_group(d, &g1), RC_SUCCESS);
  // objects: edit one of every kind that is left, add one, delete one
  const int n = vk_object_count(d, nullptr);
  // The loop relies on vk_set_object replacing an object in place: count and order stay the same,
  // so an index taken before an edit is still right after it.
  for (int i = 0; i < n; ++i) {
    ObjectRef ref = object_at(*d, i);
    alignas(8) ObjectRecord r;
    ASSERT_EQ(vk_get_object(d, &ref, ref.kind, &r), RC_SUCCESS);
    r.header.flags ^= OBJF_SELECTED;
    // Kinds without a pen yield null and are passed over. Flipping bits with XOR changes the
    // colour whatever it was, 0x00 to 0xFF or 0xFF to 0x00, where assigning a fixed colour might
    // change nothing.
    if (PenInfo* p = vk_object_pen(&r)) p->color ^= 0xFF;
    // The points belong to the record just fetched, so this edit stays outside the drawing until
    // vk_set_object stores it. The count is tested first because an empty polyline has no first
    // point.
    if (r.header.kind == OBJECT_POLYLINE && r.polyline.count > 0) r.polyline.points[0].x += 1;
    ASSERT_EQ(vk_set_object(d, &ref, ref.kind, &r), RC_SUCCESS);
    // The fetched blocks are the caller's, and vk_set_object copies what it needs, so they have to
    // be released here in each round.
    ASSERT_EQ(vk_free_object(ref.kind, &r), RC_SUCCESS);
  }
  alignas(8) ObjectRecord line = line_record(0, 0, 5, 5);
  ASSERT_EQ(vk_add_object(d, VK_PLACE_BOTTOM, OBJECT_LINE, &line, nullptr), RC_SUCCESS);
  // Index 3 needs at least four objects to be left after the layer and group deletions above.
  ObjectRef victim = object_at(*d, 3);
  ASSERT_EQ(vk_delete_object(d, &victim), RC_SUCCESS);
}

TEST(WorkingCopy, ChangedInEveryWayLeavesTheOriginalAsItWas) {
  // Three drawings are needed: the original, a snapshot of it, and the copy that gets changed.
  // Comparing the original with the snapshot shows a leak from the working copy that comparing it
  // with the copy would not.
  Drawing original, before(false), work(false);
  Drawing::copy(before, original);
  Drawing::copy(work, original);
  // Without this check the inequality after the changes would prove little, as the two might have
  // differed from the start.
  ASSERT_EQ(vk_drawings_equal(&work.d, &original.d), 1);
  change_everything(&work.d);
  EXPECT_EQ(vk_drawings_equal(&work.d, &original.d), 0);
  EXPECT_EQ(vk_drawings_equal(&original.d, &before.d), 1);

  // Committing makes the original equal to the copy, and it stays a drawing of its own.
  const uint32_t serial = original.d.serial;
  // Mode 2 commits: the contents of the working copy replace those of the original, while the
  // original keeps its serial and so its identity. The attached window travels with the contents.
  ASSERT_EQ(vk_copy_drawing(&original.d, &work.d, 2), RC_SUCCESS);
  EXPECT_EQ(vk_drawings_equal(&original.d, &work.d), 1);
  EXPECT_EQ(original.d.serial, serial);
  // The unary plus makes a temporary value. The field sits at an odd offset, 557 in the four-byte
  // layout, and EXPECT_EQ takes its arguments by reference, which must not be bound to a
  // misaligned field. Other tests use the plus in the same way.
  EXPECT_EQ(+original.d.attachedWindow, 77u);
}

TEST(WorkingCopy, SharesNothingWithItsSource) {
  // Held by pointer so that the source can be destroyed in the middle of the test while its copies
  // live on.
  auto source = std::make_unique<Drawing>();
  Drawing copy(false), reference(false);
  Drawing::copy(copy, *source);
  Drawing::copy(reference, *source);
  change_everything(&source->d);
  source.reset();  // its arrays and images are gone
  EXPECT_EQ(vk_drawings_equal(&copy.d, &reference.d), 1);
  const int n = vk_object_count(&copy.d, nullptr);
  // Fetching an object copies its blocks out of the drawing, so this walk reads the copy's arrays
  // and images after the source has been freed. A block still shared with the source would be
  // touched here.
  for (int i = 0; i < n; ++i) {
    ObjectRef ref = object_at(copy.d, i);
    alignas(8) ObjectRecord r;
    ASSERT_EQ(vk_get_object(&copy.d, &ref, ref.kind, &r), RC_SUCCESS);
    EXPECT_EQ(vk_free_object(ref.kind, &r), RC_SUCCESS);
  }
}

// Stands for a listener that objects. Its answer must come back unchanged from vk_notify_change,
// so -7 shows whether it was called.
int32_t ZOR_CALL veto(DrawingHandle*, const ChangeNotice*, void*) {
  return -7;
}

TEST(WorkingCopy, DoesNotCarryTheLockOrTheListener) {
  Drawing original, work(false);
  ASSERT_EQ(vk_set_change_listener(&original.d, veto, nullptr), RC_SUCCESS);
  ASSERT_EQ(vk_set_locked(&original.d, 1), RC_SUCCESS);
  // Taken while the original is both locked and listened to, so either of them could have come
  // across. Reading from a locked drawing is allowed.
  Drawing::copy(work, original);
  EXPECT_EQ(vk_get_locked(&work.d), 0);
  ChangeNotice n{};
  n.size = sizeof n;
  EXPECT_EQ(vk_notify_change(&work.d, &n), RC_SUCCESS);
  // The lock does not silence notices: the original is locked at this point, and its listener is
  // still asked.
  EXPECT_EQ(vk_notify_change(&original.d, &n), -7);
  // A commit into the locked original is refused and changes nothing.
  ASSERT_EQ(vk_set_use_lights(&work.d, 1), RC_SUCCESS);
  // The lights are on in the working copy and off in the original, so reading 0 afterwards shows
  // that the refused commit did not get partly through.
  EXPECT_EQ(vk_copy_drawing(&original.d, &work.d, 2), RC_VECTOR_LOCKED);
  EXPECT_EQ(vk_get_use_lights(&original.d), 0);
}

TEST(Drawings, BadRecordsAndModesAreRefused) {
  Drawing a;
  DrawingHandle garbage;
  // No field of this record is meaningful, its pointers included. The kernel has to see that it is
  // no drawing before it follows any of them, both as the drawing asked and as the source of a
  // copy.
  std::memset(&garbage, 0x5A, sizeof garbage);
  EXPECT_EQ(vk_layer_count(&garbage), RC_INVALID_PARAMETER);
  EXPECT_EQ(vk_copy_drawing(&a.d, &garbage, 0), RC_INVALID_PARAMETER);
  // A drawing cannot be copied onto itself. With mode 1 just below, which is refused as well, this
  // pins down the arguments a copy accepts: two different drawings and mode 0 or 2.
  EXPECT_EQ(vk_copy_drawing(&a.d, &a.d, 0), RC_INVALID_PARAMETER);
  Drawing b(false);
  EXPECT_EQ(vk_copy_drawing(&b.d, &a.d, 1), RC_INVALID_PARAMETER);
  // A byte copy of a freed drawing's record is not a drawing.
  DrawingHandle stale;
  {
    Drawing c(false);
    // The bytes are taken while the drawing is alive and kept after the closing brace has freed
    // it. The stale record looks complete, so accepting it would mean using freed storage, and
    // freeing it would mean a second release.
    std::memcpy(&stale, &c.d, sizeof stale);
  }
  EXPECT_EQ(vk_layer_count(&stale), RC_INVALID_PARAMETER);
  EXPECT_EQ(vk_free_drawing(&stale), RC_INVALID_PARAMETER);
}

// ---- layers and groups ----------------------------------------------------------------------

TEST(Layers, EveryErrorCodeArisesFromARealSituation) {
  Drawing s(false);
  LayerHandle h{}, other{};
  EXPECT_EQ(vk_get_active_layer(&s.d, &h), RC_LAYER_NOT_FOUND);  // no layers yet
  const LayerInfo a = layer_info(u"A"), b = layer_info(u"B");
  ASSERT_EQ(vk_add_layer(&s.d, &a, &h, 0), RC_SUCCESS);
  ASSERT_EQ(vk_add_layer(&s.d, &b, &other, 0), RC_SUCCESS);
  // The handle may be null when the caller does not want it. Here the name alone decides: A is
  // taken, so the call fails.
  EXPECT_EQ(vk_add_layer(&s.d, &a, nullptr, 0), RC_LAYER_EXISTS);
  EXPECT_EQ(vk_set_layer_info(&s.d, &other, &a), RC_LAYER_EXISTS);  // rename onto A
  EXPECT_EQ(vk_set_layer_info(&s.d, &h, &a), RC_SUCCESS);           // its own name is fine
  LayerHandle found;
  EXPECT_EQ(vk_find_layer(&s.d, u"Nope", &found), RC_LAYER_NOT_FOUND);
  EXPECT_EQ(vk_find_layer(&s.d, u"A", &found), RC_SUCCESS);
  EXPECT_EQ(std::memcmp(&found, &h, sizeof h), 0);
  // There are two layers, so indexes 0 and 1 are good and 2 is the first one past the end. A bad
  // index is a wrong argument, not a layer that was not found.
  EXPECT_EQ(vk_layer_at(&s.d, 2, &found), RC_INVALID_PARAMETER);
  EXPECT_EQ(vk_layer_at(&s.d, -1, &found), RC_INVALID_PARAMETER);
  LayerInfo empty = layer_info(u"");
  EXPECT_EQ(vk_add_layer(&s.d, &empty, nullptr, 0), RC_INVALID_PARAMETER);
  LayerInfo unterminated = layer_info(u"x");
  // Overwrites the array to its last element, so no zero is left in it. The kernel must notice
  // this within the array instead of reading on past it.
  for (char16_t& c : unterminated.name) c = u'x';
  EXPECT_EQ(vk_add_layer(&s.d, &unterminated, nullptr, 0), RC_INVALID_PARAMETER);
  ASSERT_EQ(vk_delete_layer(&s.d, &h), RC_SUCCESS);
  alignas(8) LayerInfo info;
  // After the deletion layer B has moved to index 0, but the handle of A does not slide onto it.
  // Each call that takes the old handle answers that the layer is gone.
  EXPECT_EQ(vk_get_layer_info(&s.d, &h, &info), RC_LAYER_NOT_FOUND);
  EXPECT_EQ(vk_set_layer_info(&s.d, &h, &a), RC_LAYER_NOT_FOUND);
  EXPECT_EQ(vk_set_active_layer(&s.d, &h), RC_LAYER_NOT_FOUND);
  EXPECT_EQ(vk_delete_layer(&s.d, &h), RC_LAYER_NOT_FOUND);
}

TEST(Layers, KeepIndexOrderAndOneActiveLayer) {
  Drawing s(false);
  LayerHandle h[3];
  const char16_t* names[3] = {u"One", u"Two", u"Three"};
  for (int i = 0; i < 3; ++i) {
    const LayerInfo li = layer_info(names[i]);
    ASSERT_EQ(vk_add_layer(&s.d, &li, &h[i], 0), RC_SUCCESS);
  }
  LayerHandle at, active;
  ASSERT_EQ(vk_layer_at(&s.d, 2, &at), RC_SUCCESS);
  EXPECT_EQ(std::memcmp(&at, &h[2], 8), 0);  // a new layer comes last
  ASSERT_EQ(vk_get_active_layer(&s.d, &active), RC_SUCCESS);
  EXPECT_EQ(std::memcmp(&active, &h[0], 8), 0);  // the first one added
  // The second layer is made active just so that the active one can be deleted. The drawing still
  // has to have an active layer afterwards, and the choice falls back to the first.
  ASSERT_EQ(vk_set_active_layer(&s.d, &h[1]), RC_SUCCESS);
  ASSERT_EQ(vk_delete_layer(&s.d, &h[1]), RC_SUCCESS);
  ASSERT_EQ(vk_get_active_layer(&s.d, &active), RC_SUCCESS);
  EXPECT_EQ(std::memcmp(&active, &h[0], 8), 0);
  // A 40-character name survives whole.
  std::u16string forty(40, u'n');
  const LayerInfo li = layer_info(forty.c_str());
  LayerHandle lh;
  ASSERT_EQ(vk_add_layer(&s.d, &li, &lh, 0), RC_SUCCESS);
  alignas(8) LayerInfo back;
  ASSERT_EQ(vk_get_layer_info(&s.d, &lh, &back), RC_SUCCESS);
  // Building a string from the array reads up to its zero, so both a cut name and a lost
  // terminator would make this comparison fail.
  EXPECT_EQ(std::u16string(back.name), forty);
  // The record was not filled in before the call, so the size read here was written by the kernel.
  EXPECT_EQ(back.size, sizeof(LayerInfo));
}

TEST(Layers, DeletingALayerDeletesItsObjects) {
  Drawing s;
  LayerHandle buildings;
  ASSERT_EQ(vk_find_layer(&s.d, u"Buildings", &buildings), RC_SUCCESS);
  // A null layer counts the objects of the whole drawing, a handle those of one layer. Both counts
  // are taken before the deletion, since the handle is useless after it.
  const int total = vk_object_count(&s.d, nullptr), inLayer = vk_object_count(&s.d, &buildings);
  ASSERT_GT(inLayer, 0);
  ObjectRef ref;
  // Kept from before the deletion, to show that a reference into the layer stops working along
  // with it.
  ASSERT_EQ(vk_object_at(&s.d, &buildings, 0, &ref), RC_SUCCESS);
  ASSERT_EQ(vk_delete_layer(&s.d, &buildings), RC_SUCCESS);
  EXPECT_EQ(vk_object_count(&s.d, nullptr), total - inLayer);
  alignas(8) ObjectRecord r;
  EXPECT_EQ(vk_get_object(&s.d, &ref, ref.kind, &r), RC_OBJECT_NOT_FOUND);
}

TEST(Groups, EveryErrorCodeArisesFromARealSituation) {
  Drawing s(false);
  GroupHandle h{}, other{}, found{};
  const GroupInfo a = group_info(u"A"), b = group_info(u"B");
  ASSERT_EQ(vk_add_group(&s.d, &a, &h, 0), RC_SUCCESS);
  EXPECT_EQ(h.size, 8u);
  ASSERT_EQ(vk_add_group(&s.d, &b, &other, 0), RC_SUCCESS);
  EXPECT_EQ(vk_add_group(&s.d, &a, nullptr, 0), RC_GROUP_EXISTS);
  EXPECT_EQ(vk_set_group_info(&s.d, &other, &a), RC_GROUP_EXISTS);
  EXPECT_EQ(vk_find_group(&s.d, u"C", &found), RC_GROUP_NOT_FOUND);
  EXPECT_EQ(vk_group_at(&s.d, 5, &found), RC_INVALID_PARAMETER);
  ASSERT_EQ(vk_group_at(&s.d, 1, &found), RC_SUCCESS);
  // Index 1 is the group added second, so groups keep the order in which they were added.
  EXPECT_EQ(found.id, other.id);
  ASSERT_EQ(vk_delete_group(&s.d, &h), RC_SUCCESS);
  GroupInfo gi;
  EXPECT_EQ(vk_get_group_info(&s.d, &h, &gi), RC_GROUP_NOT_FOUND);
  EXPECT_EQ(vk_set_group_info(&s.d, &h, &a), RC_GROUP_NOT_FOUND);
  EXPECT_EQ(vk_delete_group(&s.d, &h), RC_GROUP_NOT_FOUND);
}

TEST(Groups, DeletingAGroupDeletesItsClones) {
  Drawing s;
  GroupHandle tree;
  ASSERT_EQ(vk_find_group(&s.d, u"Tree", &tree), RC_SUCCESS);
  // Counts the clones that refer to a given group by walking the whole drawing. It takes an id,
  // not a handle, so it can still be asked after the group has been deleted.
  auto clones_of = [&](uint32_t id) {
    int n = 0;
    for (int i = 0; i < vk_object_count(&s.d, nullptr); ++i) {
      ObjectRef ref = object_at(s.d, i);
      if (ref.kind != OBJECT_CLONE) continue;
      alignas(8) ObjectRecord r;
      EXPECT_EQ(vk_get_object(&s.d, &ref, ref.kind, &r), RC_SUCCESS);
      n += r.clone.group.id == id;
    }
    return n;
  };
  const int before = vk_object_count(&s.d, nullptr), clones = clones_of(tree.id);
  ASSERT_GT(clones, 0);
  ASSERT_EQ(vk_delete_group(&s.d, &tree), RC_SUCCESS);
  // The total must fall by exactly the number of clones, which shows that the other objects were
  // left alone, clones of other groups among them.
  EXPECT_EQ(vk_object_count(&s.d, nullptr), before - clones);
  EXPECT_EQ(clones_of(tree.id), 0);
  // A clone of a group that is gone is refused.
  alignas(8) ObjectRecord r;
  // The sample's other groups still have clones, and one of them serves as a valid pattern.
  // Changing its group id alone leaves the missing group as the one reason for the refusal.
  ObjectRef any = first_of_kind(s.d, OBJECT_CLONE);
  ASSERT_EQ(vk_get_object(&s.d, &any, OBJECT_CLONE, &r), RC_SUCCESS);
  r.clone.group.id = tree.id;
  EXPECT_EQ(vk_add_object(&s.d, 0, OBJECT_CLONE, &r, nullptr), RC_GROUP_NOT_FOUND);
}

// ---- objects ----------------------------------------------------------------------------------

TEST(Objects, EveryKindComesBackAsItWasSet) {
  Drawing s, before(false);
  Drawing::copy(before, s);
  // The number of live blocks before the loop. Each round takes blocks with vk_get_object and must
  // give them all back, so the count has to be the same at the end.
  const uint32_t blocks = ik_debug_blocks();
  const int n = vk_object_count(&s.d, nullptr);
  for (int i = 0; i < n; ++i) {
    ObjectRef ref = object_at(s.d, i);
    alignas(8) ObjectRecord r;
    ASSERT_EQ(vk_get_object(&s.d, &ref, ref.kind, &r), RC_SUCCESS);
    EXPECT_EQ(r.header.id, ref.id);
    EXPECT_EQ(r.header.size, vk_object_size(ref.kind));
    // Storing a record just as it was read must change nothing. The comparison with the snapshot
    // after the loop checks this for all objects at once.
    ASSERT_EQ(vk_set_object(&s.d, &ref, ref.kind, &r), RC_SUCCESS) << ref.kind;
    ASSERT_EQ(vk_free_object(ref.kind, &r), RC_SUCCESS);
    EXPECT_EQ(vk_free_object(ref.kind, &r), RC_SUCCESS);  // nothing left to free
  }
  EXPECT_EQ(vk_drawings_equal(&s.d, &before.d), 1);
  EXPECT_EQ(ik_debug_blocks(), blocks);  // every block handed out was released
}

TEST(Objects, BlocksAreCopiedAndBelongToTheRecord) {
  Drawing s(false);
  std::vector<Point3> pts = {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}};
  alignas(8) ObjectRecord r;
  vk_init_object(&r);
  EXPECT_EQ(r.header.rasterOp, 13);
  r.header.size = vk_object_size(OBJECT_POLYGON);
  r.header.kind = OBJECT_POLYGON;
  // The record borrows the vector for the length of the call. It is not passed to vk_free_object,
  // which is for blocks the kernel handed out.
  r.polygon.points = pts.data();
  r.polygon.count = 3;
  ObjectRef ref{};
  ASSERT_EQ(vk_add_object(&s.d, VK_PLACE_TOP, OBJECT_POLYGON, &r, &ref), RC_SUCCESS);
  EXPECT_EQ(ref.kind, OBJECT_POLYGON);
  EXPECT_EQ(vk_layer_count(&s.d), 1);  // the first object made a layer
  pts[0].x = 99;                       // the caller's array is not the kernel's
  alignas(8) ObjectRecord back;
  ASSERT_EQ(vk_get_object(&s.d, &ref, OBJECT_POLYGON, &back), RC_SUCCESS);
  ASSERT_EQ(back.polygon.count, 3);
  EXPECT_NE(back.polygon.points, pts.data());
  // Still 0 although the caller's array now says 99: the points were copied when the object was
  // added. They are copied again on the way out, hence the different address.
  EXPECT_EQ(back.polygon.points[0].x, 0);
  EXPECT_EQ(back.polygon.points[2].y, 10);
  EXPECT_EQ(vk_free_object(OBJECT_POLYGON, &back), RC_SUCCESS);
  // Freeing also clears the pointer and the count, which is what makes a second vk_free_object on
  // the same record harmless.
  EXPECT_EQ(back.polygon.points, nullptr);
  EXPECT_EQ(back.polygon.count, 0);
}

TEST(Objects, ErrorCodesArise) {
  Drawing s;
  ObjectRef line = first_of_kind(s.d, OBJECT_LINE);
  alignas(8) ObjectRecord r;
  EXPECT_EQ(vk_get_object(&s.d, &line, OBJECT_ARC, &r), RC_INVALID_OBJECT_KIND);
  ObjectRef wrong = line;
  // Here the reference and the argument agree with each other and are both wrong. The kernel must
  // compare them with the kind of the stored object, which is a line.
  wrong.kind = OBJECT_ARC;
  EXPECT_EQ(vk_get_object(&s.d, &wrong, OBJECT_ARC, &r), RC_INVALID_OBJECT_KIND);
  // From here on r is a valid line, and each case below spoils one thing in it, so that the code
  // returned can be traced to that one thing.
  ASSERT_EQ(vk_get_object(&s.d, &line, OBJECT_LINE, &r), RC_SUCCESS);
  EXPECT_EQ(vk_set_object(&s.d, &line, OBJECT_ARC, &r), RC_INVALID_OBJECT_KIND);
  // One number below the range of kinds, the gap inside it, and one just above the highest kind,
  // 19.
  for (ObjectKind k : {0, 16, 20})
    EXPECT_EQ(vk_add_object(&s.d, 0, k, &r, nullptr), RC_INVALID_OBJECT_KIND) << k;
  EXPECT_EQ(vk_add_object(&s.d, 7, OBJECT_LINE, &r, nullptr), RC_INVALID_PARAMETER);  // placement
  alignas(8) ObjectRecord moved = r;
  moved.header.layerId = 12345;
  EXPECT_EQ(vk_add_object(&s.d, 0, OBJECT_LINE, &moved, nullptr), RC_LAYER_NOT_FOUND);
  EXPECT_EQ(vk_set_object(&s.d, &line, OBJECT_LINE, &moved), RC_LAYER_NOT_FOUND);
  alignas(8) ObjectRecord grouped = r;
  grouped.header.groupId = 999;
  EXPECT_EQ(vk_add_object(&s.d, 0, OBJECT_LINE, &grouped, nullptr), RC_GROUP_NOT_FOUND);
  ASSERT_EQ(vk_delete_object(&s.d, &line), RC_SUCCESS);
  EXPECT_EQ(vk_get_object(&s.d, &line, OBJECT_LINE, &r), RC_OBJECT_NOT_FOUND);
  EXPECT_EQ(vk_set_object(&s.d, &line, OBJECT_LINE, &r), RC_OBJECT_NOT_FOUND);
  EXPECT_EQ(vk_delete_object(&s.d, &line), RC_OBJECT_NOT_FOUND);
  // A locked layer keeps its objects.
  LayerHandle active;
  ASSERT_EQ(vk_get_active_layer(&s.d, &active), RC_SUCCESS);
  alignas(8) LayerInfo li;
  ASSERT_EQ(vk_get_layer_info(&s.d, &active, &li), RC_SUCCESS);
  li.locked = 1;
  ASSERT_EQ(vk_set_layer_info(&s.d, &active, &li), RC_SUCCESS);
  // Layer id 0 stands for the active layer, which has just been locked. With the id it was read
  // with, the line might go to some other layer that is not locked.
  r.header.layerId = 0;
  EXPECT_EQ(vk_add_object(&s.d, 0, OBJECT_LINE, &r, nullptr), RC_LAYER_LOCKED);
  ObjectRef inLocked;
  ASSERT_EQ(vk_object_at(&s.d, &active, 0, &inLocked), RC_SUCCESS);
  EXPECT_EQ(vk_delete_object(&s.d, &inLocked), RC_LAYER_LOCKED);
}

TEST(Objects, RecordsWhoseCountsDoNotFitAreRefused) {
  Drawing s;
  BitmapHandle fake;
  std::memset(&fake, 0, sizeof fake);
  fake.flags = IK_BITMAP_HAS_IMAGE;  // claims pixels it does not have
  fake.width = fake.height = 4;
  int32_t degrees[2] = {2, -1};
  // Each degree is 8,388,608, so the two sections together call for more than 16 million points,
  // while the array behind them has three. The refusal has to come from the counts alone, before
  // any point is read.
  int32_t huge[2] = {1 << 23, 1 << 23};
  Point3 pts[3] = {};
  // 1,048,577 characters with no zero among them. The search for the end of a text must give up
  // within that length, or it would read on through the caller's memory.
  std::u16string longText((1u << 20) + 1, u'x');
  struct Case {
    const char* what;
    ObjectKind kind;
    // Breaks one thing in a valid record. Some of the functions put pointers to the arrays above
    // into it, so those arrays must outlive the loop that runs the cases.
    std::function<void(ObjectRecord&)> spoil;
  };
  const std::vector<Case> cases = {
      {"size of another kind", OBJECT_LINE, [](ObjectRecord& r) { r.header.size = 124; }},
      {"raster operation 0", OBJECT_LINE, [](ObjectRecord& r) { r.header.rasterOp = 0; }},
      {"raster operation 17", OBJECT_LINE, [](ObjectRecord& r) { r.header.rasterOp = 17; }},
      {"points without an array", OBJECT_POLYLINE,
       [](ObjectRecord& r) {
         r.polyline.points = nullptr;
         r.polyline.count = 5;
       }},
      {"poly draw without types", OBJECT_POLYDRAW,
       [&](ObjectRecord& r) {
         r.polyDraw.points = pts;
         r.polyDraw.types = nullptr;
         r.polyDraw.count = 3;
       }},
      {"a negative section degree", OBJECT_HPOLYBEZIER,
       [&](ObjectRecord& r) {
         r.hpolyBezier.points = pts;
         r.hpolyBezier.sectionCount = 2;
         r.hpolyBezier.sectionCounts = degrees;
       }},
      {"sections needing too many points", OBJECT_HPOLYBEZIER,
       [&](ObjectRecord& r) {
         r.hpolyBezier.points = pts;
         r.hpolyBezier.sectionCount = 2;
         r.hpolyBezier.sectionCounts = huge;
       }},
      {"sections without degrees", OBJECT_HPOLYBEZIER,
       [&](ObjectRecord& r) {
         r.hpolyBezier.points = pts;
         r.hpolyBezier.sectionCount = 1;
         r.hpolyBezier.sectionCounts = nullptr;
       }},
      {"a text without its end", OBJECT_TEXT,
       [&](ObjectRecord& r) { r.text.text = longText.data(); }},
      {"an image part of the wrong size", OBJECT_RASTER,
       [](ObjectRecord& r) { r.raster.image.size = 164; }},
      {"an image without pixels", OBJECT_RASTER,
       [&](ObjectRecord& r) { r.raster.image.bitmap = fake; }},
      {"a pattern without pixels", OBJECT_RECTANGLE,
       [&](ObjectRecord& r) {
         r.rectangle.brush.kind = BRUSH_PATTERN;
         r.rectangle.brush.bitmap = fake;
       }},
  };
  for (const Case& c : cases) {
    ObjectRef ref = first_of_kind(s.d, c.kind);
    alignas(8) ObjectRecord r;
    ASSERT_EQ(vk_get_object(&s.d, &ref, c.kind, &r), RC_SUCCESS);
    // A plain copy of the record that shares the blocks of r. Only r is freed at the end of the
    // round, so the pointers put in by a case, which lead to local arrays, do not reach
    // vk_free_object.
    alignas(8) ObjectRecord spoiled = r;
    c.spoil(spoiled);
    EXPECT_EQ(vk_set_object(&s.d, &ref, c.kind, &spoiled), RC_BAD_OBJECT_DATA) << c.what;
    // Sends the object to the active layer. The same data must be refused when added as when set,
    // and with the same code.
    spoiled.header.layerId = 0;
    EXPECT_EQ(vk_add_object(&s.d, 0, c.kind, &spoiled, nullptr), RC_BAD_OBJECT_DATA) << c.what;
    vk_free_object(c.kind, &r);
  }
}

TEST(Objects, NoMemoryForTheBlocksLeavesNothingBehind) {
  Drawing s;
  ObjectRef poly = first_of_kind(s.d, OBJECT_POLYDRAW);
  const uint32_t blocks = ik_debug_blocks();
  alignas(8) ObjectRecord r;
  // A recognisable filling, so that a record written partly before the failure would show.
  std::memset(&r, 0x11, sizeof r);
  // Makes the second allocation fail. The points have been allocated by then, so the call must
  // release them again; the block count below would otherwise be one too high.
  ik_debug_fail_nth(2);  // the type array
  EXPECT_EQ(vk_get_object(&s.d, &poly, OBJECT_POLYDRAW, &r), RC_NO_MEMORY);
  // Switches the failure off before anything else allocates.
  ik_debug_fail_nth(0);
  EXPECT_EQ(ik_debug_blocks(), blocks);
  EXPECT_EQ(r.header.size, 0x11111111u);  // the record is untouched
}

// ---- transformations and settings -----------------------------------------------------------

TEST(Transform, SettingsReadBackAndStepsMoveTheGeometry) {
  Drawing s;
  Point3 lo0, hi0, lo1, hi1, got;
  ASSERT_EQ(vk_get_bounds(&s.d, nullptr, &lo0, &hi0, 0), RC_SUCCESS);
  const Point3 amount{15, 25, 35, 0};
  ASSERT_EQ(vk_translate(&s.d, &amount, 0, 0), RC_SUCCESS);
  ASSERT_EQ(vk_get_translation(&s.d, &got), RC_SUCCESS);
  EXPECT_EQ(vk_point_equal(&got, &amount), 1);
  ASSERT_EQ(vk_get_bounds(&s.d, nullptr, &lo1, &hi1, 0), RC_SUCCESS);
  EXPECT_EQ(lo1.x, lo0.x);  // a setting does not move the stored geometry
  // This flag applies the settings to the result. Without it the bounds are those of the stored
  // geometry, which the translation setting has not moved.
  ASSERT_EQ(vk_get_bounds(&s.d, nullptr, &lo1, &hi1, VK_BOUNDS_TRANSFORMED), RC_SUCCESS);
  EXPECT_DOUBLE_EQ(lo1.x, lo0.x + 15);
  EXPECT_DOUBLE_EQ(hi1.z, hi0.z + 35);

  ASSERT_EQ(vk_translate(&s.d, &amount, 0, 1), RC_SUCCESS);  // one step
  ASSERT_EQ(vk_get_translation(&s.d, &got), RC_SUCCESS);
  EXPECT_EQ(vk_point_equal(&got, &amount), 1);  // the setting stays
  ASSERT_EQ(vk_get_bounds(&s.d, nullptr, &lo1, &hi1, 0), RC_SUCCESS);
  // The step has now moved the stored points by 15. The setting of 15 still exists but does not
  // count in these bounds, so the difference is 15 and not 30.
  EXPECT_DOUBLE_EQ(lo1.x, lo0.x + 15);
  EXPECT_DOUBLE_EQ(hi1.y, hi0.y + 25);

  const Point3 twice{2, 2, 1, 0};
  ASSERT_EQ(vk_scale(&s.d, &twice, 0, nullptr, 1), RC_SUCCESS);
  Point3 lo2, hi2;
  ASSERT_EQ(vk_get_bounds(&s.d, nullptr, &lo2, &hi2, 0), RC_SUCCESS);
  // The width doubles wherever the fixed point of the scaling lies, so the test need not know what
  // a null reference point stands for.
  EXPECT_NEAR(hi2.x - lo2.x, 2 * (hi1.x - lo1.x), 1e-6);

  const Point3 bad{std::nan(""), 0, 0, 0};
  EXPECT_EQ(vk_rotate(&s.d, &bad, 0, nullptr, 0), RC_INVALID_PARAMETER);
  // A setting belongs to the drawing as a whole, so it cannot be limited to the selected objects.
  // The same scope is accepted for a step, as a later test shows.
  EXPECT_EQ(vk_rotate(&s.d, &amount, VK_SCOPE_SELECTED, nullptr, 0), RC_INVALID_PARAMETER);

  Drawing empty(false);
  EXPECT_EQ(vk_get_bounds(&empty.d, nullptr, &lo1, &hi1, 0), RC_DRAWING_EMPTY);
  // The call fails but still writes its results: both points held the bounds of the sample before
  // and are zero now.
  EXPECT_EQ(lo1.x, 0);
  EXPECT_EQ(hi1.x, 0);
}

TEST(Camera, NoneRestoresTheDefault) {
  Drawing s;
  alignas(8) CameraInfo cam, def;
  ASSERT_EQ(vk_get_camera(&s.d, &cam), RC_SUCCESS);
  EXPECT_EQ(+cam.theta, 25);
  ASSERT_EQ(vk_set_camera(&s.d, nullptr), RC_SUCCESS);
  ASSERT_EQ(vk_get_camera(&s.d, &def), RC_SUCCESS);
  EXPECT_EQ(+def.theta, VK_DEFAULT_CAMERA_THETA);
  EXPECT_EQ(+def.phi, VK_DEFAULT_CAMERA_PHI);
  EXPECT_EQ(+def.distance, VK_DEFAULT_CAMERA_DISTANCE);
  EXPECT_EQ(def.perspective, 0);
  // The size is not checked and the reserved bytes are not cleared, so the camera read back can be
  // compared byte by byte.
  cam.size = 0x1234;  // the caller's own bytes come back as they went in
  cam.target.reserved = 0xABCD;
  ASSERT_EQ(vk_set_camera(&s.d, &cam), RC_SUCCESS);
  alignas(8) CameraInfo back;
  ASSERT_EQ(vk_get_camera(&s.d, &back), RC_SUCCESS);
  EXPECT_EQ(std::memcmp(&back, &cam, sizeof cam), 0);
  cam.distance = -1;
  EXPECT_EQ(vk_set_camera(&s.d, &cam), RC_INVALID_PARAMETER);
}

TEST(Settings, RoundTripAndRefuseValuesOutOfRange) {
  Drawing s(false);
  EXPECT_EQ(vk_get_polygon_mode(&s.d), VK_POLYGON_FILLED);
  // Modes the kernel does not know are kept as given (painted filled and fit).
  ASSERT_EQ(vk_set_polygon_mode(&s.d, 7), RC_SUCCESS);
  EXPECT_EQ(vk_get_polygon_mode(&s.d), 7);
  ASSERT_EQ(vk_set_view_mode(&s.d, -2), RC_SUCCESS);
  EXPECT_EQ(vk_get_view_mode(&s.d), -2);
  ASSERT_EQ(vk_set_view_mode(&s.d, VK_VIEW_SNAP), RC_SUCCESS);
  EXPECT_EQ(vk_get_view_mode(&s.d), VK_VIEW_SNAP);
  // Unlike the modes above, this is a plain on or off: a value other than zero is stored as 1.
  ASSERT_EQ(vk_set_use_lights(&s.d, 5), RC_SUCCESS);
  EXPECT_EQ(vk_get_use_lights(&s.d), 1);
  HitTestOptions hit{0xDEADBEEF, 40000, 0xF}, back{};
  ASSERT_EQ(vk_set_hit_test_options(&s.d, &hit), RC_SUCCESS);
  ASSERT_EQ(vk_get_hit_test_options(&s.d, &back), RC_SUCCESS);
  EXPECT_EQ(std::memcmp(&hit, &back, sizeof hit), 0);
  EXPECT_EQ(vk_attach_window(0, &s.d, 1, 1), RC_INVALID_PARAMETER);
  ASSERT_EQ(vk_attach_window(42, &s.d, VK_ATTACH_2D, 1), RC_SUCCESS);
  EXPECT_EQ(+s.d.attachedWindow, 42u);
  EXPECT_EQ(vk_get_attach_mode(&s.d), VK_ATTACH_2D);
  int32_t l, t, r, b;
  ASSERT_EQ(vk_set_viewport(&s.d, 2, 2, 197, 147), RC_SUCCESS);
  ASSERT_EQ(vk_get_viewport(&s.d, &l, &t, &r, &b), RC_SUCCESS);
  // The last two numbers are the right and bottom edges, not a width and a height.
  EXPECT_EQ(r, 197);
  EXPECT_EQ(b, 147);
  EXPECT_EQ(vk_get_palette(&s.d), nullptr);
}

// ---- notices, the lock and injected faults
// -------------------------------------------------------

struct Heard {
  // Counts the notices that reached the listener, which shows when the kernel turned one down
  // without asking.
  int calls = 0;
  // Set by the test before a notice is sent, and returned by the listener as its verdict.
  int32_t answer = RC_SUCCESS;
  ChangeNotice last{};
};

// The user pointer given at registration leads back to the test's Heard object. The notice is
// copied so that its fields can be checked after the call has returned.
int32_t ZOR_CALL listener(DrawingHandle*, const ChangeNotice* n, void* user) {
  Heard* h = static_cast<Heard*>(user);
  ++h->calls;
  h->last = *n;
  return h->answer;
}

TEST(Notices, TheListenersAnswerIsTheResult) {
  Drawing s;
  ChangeNotice n;
  std::memset(&n, 0, sizeof n);
  n.size = sizeof n;
  n.code = CHANGE_RENDER_OPTIONS;
  n.one = 1;
  n.detail = 2;
  EXPECT_EQ(vk_notify_change(&s.d, &n), RC_SUCCESS);  // nobody listens
  Heard heard;
  ASSERT_EQ(vk_set_change_listener(&s.d, listener, &heard), RC_SUCCESS);
  EXPECT_EQ(vk_notify_change(&s.d, &n), RC_SUCCESS);
  heard.answer = RC_USER_ABORT;  // a veto
  EXPECT_EQ(vk_notify_change(&s.d, &n), RC_USER_ABORT);
  // Two, not three: the first notice was sent before the listener was set.
  EXPECT_EQ(heard.calls, 2);
  EXPECT_EQ(heard.last.code, CHANGE_RENDER_OPTIONS);
  EXPECT_EQ(heard.last.detail, 2);
  ChangeNotice small = n;
  // Shorter than the record, so the kernel cannot count on all the fields being there. It refuses
  // such a notice itself, and the number of calls stays at two.
  small.size = 12;
  EXPECT_EQ(vk_notify_change(&s.d, &small), RC_INVALID_PARAMETER);
  EXPECT_EQ(vk_notify_change(&s.d, nullptr), RC_INVALID_PARAMETER);
  EXPECT_EQ(heard.calls, 2);
  ASSERT_EQ(vk_set_change_listener(&s.d, nullptr, nullptr), RC_SUCCESS);
  EXPECT_EQ(vk_notify_change(&s.d, &n), RC_SUCCESS);
}

TEST(Lock, EveryChangeIsRefusedAndNothingChanges) {
  Drawing s, before(false), other;
  Drawing::copy(before, s);
  LayerHandle layer;
  GroupHandle group;
  // The handles, the object and the file are all prepared before the lock is set, and all are
  // valid. The lock is then the only reason a call in the table can fail.
  ASSERT_EQ(vk_layer_at(&s.d, 0, &layer), RC_SUCCESS);
  ASSERT_EQ(vk_group_at(&s.d, 0, &group), RC_SUCCESS);
  ObjectRef ref = object_at(s.d, 0);
  alignas(8) ObjectRecord rec;
  ASSERT_EQ(vk_get_object(&s.d, &ref, ref.kind, &rec), RC_SUCCESS);
  const LayerInfo li = layer_info(u"New");
  const GroupInfo gi = group_info(u"New");
  const Point3 p{1, 1, 1, 0};
  alignas(8) CameraInfo cam;
  vk_get_camera(&s.d, &cam);
  HitTestOptions hit{0, 1, 1};
  const std::string path = ::testing::TempDir() + "vk_lock_test.zvk";
  ASSERT_EQ(vk_save_drawing(&other.d, path.c_str()), RC_SUCCESS);
  ASSERT_EQ(vk_set_locked(&s.d, 1), RC_SUCCESS);
  DrawingHandle* d = &s.d;
  // Each entry is one changing call, run later through a function. When a new call that changes a
  // drawing is added to the kernel, it belongs in this table.
  const std::vector<std::pair<const char*, std::function<int32_t()>>> changes = {
      {"copy into", [&] { return vk_copy_drawing(d, &other.d, 0); }},
      {"commit into", [&] { return vk_copy_drawing(d, &other.d, 2); }},
      {"load", [&] { return vk_load_drawing(d, path.c_str()); }},
      {"sample", [&] { return vk_make_sample_drawing(d, 0); }},
      {"viewport", [&] { return vk_set_viewport(d, 1, 2, 3, 4); }},
      {"origin", [&] { return vk_set_origin(d, 1, 2); }},
      {"attach", [&] { return vk_attach_window(5, d, 1, 1); }},
      {"background", [&] { return vk_set_background_colour(d, 0); }},
      {"rotate", [&] { return vk_rotate(d, &p, 0, nullptr, 0); }},
      {"scale step", [&] { return vk_scale(d, &p, 0, nullptr, 1); }},
      {"translate", [&] { return vk_translate(d, &p, 0, 0); }},
      {"camera", [&] { return vk_set_camera(d, &cam); }},
      {"default camera", [&] { return vk_set_camera(d, nullptr); }},
      {"lights", [&] { return vk_set_use_lights(d, 1); }},
      {"ambient", [&] { return vk_set_ambient_colour(d, 1); }},
      {"polygon mode", [&] { return vk_set_polygon_mode(d, 0); }},
      {"view mode", [&] { return vk_set_view_mode(d, 1); }},
      {"hit test", [&] { return vk_set_hit_test_options(d, &hit); }},
      {"layer info", [&] { return vk_set_layer_info(d, &layer, &li); }},
      {"add layer", [&] { return vk_add_layer(d, &li, nullptr, 0); }},
      {"delete layer", [&] { return vk_delete_layer(d, &layer); }},
      {"active layer", [&] { return vk_set_active_layer(d, &layer); }},
      {"group info", [&] { return vk_set_group_info(d, &group, &gi); }},
      {"add group", [&] { return vk_add_group(d, &gi, nullptr, 0); }},
      {"delete group", [&] { return vk_delete_group(d, &group); }},
      {"set object", [&] { return vk_set_object(d, &ref, ref.kind, &rec); }},
      {"add object", [&] { return vk_add_object(d, 0, ref.kind, &rec, nullptr); }},
      {"delete object", [&] { return vk_delete_object(d, &ref); }},
  };
  for (const auto& [what, change] : changes) EXPECT_EQ(change(), RC_VECTOR_LOCKED) << what;
  // One comparison after all the attempts is enough, since a change made by any of them would
  // still be there. The snapshot is not locked, so the lock itself does not count as a difference.
  EXPECT_EQ(vk_drawings_equal(&s.d, &before.d), 1);
  // Reading and copying out still work; unlocking allows changes again.
  Drawing out(false);
  EXPECT_EQ(vk_copy_drawing(&out.d, &s.d, 0), RC_SUCCESS);
  EXPECT_EQ(vk_layer_count(&s.d), vk_layer_count(&before.d));
  ASSERT_EQ(vk_set_locked(&s.d, 0), RC_SUCCESS);
  EXPECT_EQ(vk_set_use_lights(&s.d, 1), RC_SUCCESS);
  vk_free_object(ref.kind, &rec);
}

TEST(Faults, TheNextCallOfTheNamedOperationAnswersTheCode) {
  Drawing s;
  const int layers = vk_layer_count(&s.d);
  const LayerInfo li = layer_info(u"Injected");
  // A fault is named by the function it applies to and is used up by one call. The code is then
  // the answer, and the operation does not take place.
  ASSERT_EQ(vk_inject_fault("vk_add_layer", RC_NO_MEMORY), RC_SUCCESS);
  EXPECT_EQ(vk_add_layer(&s.d, &li, nullptr, 0), RC_NO_MEMORY);
  EXPECT_EQ(vk_layer_count(&s.d), layers);                     // nothing was added
  EXPECT_EQ(vk_add_layer(&s.d, &li, nullptr, 0), RC_SUCCESS);  // only the next call

  // A code that is not one of the named ones passes through unchanged as well, and the target of
  // the copy stays empty.
  ASSERT_EQ(vk_inject_fault("vk_copy_drawing", -1234), RC_SUCCESS);
  Drawing work(false);
  EXPECT_EQ(vk_copy_drawing(&work.d, &s.d, 0), -1234);
  EXPECT_EQ(vk_layer_count(&work.d), 0);
  ASSERT_EQ(vk_inject_fault("vk_layer_count", -3), RC_SUCCESS);
  // Functions that return a count report errors in the same number, so callers must be ready for a
  // negative value.
  EXPECT_EQ(vk_layer_count(&s.d), -3);

  ASSERT_EQ(vk_inject_fault("vk_find_layer", RC_LAYER_NOT_FOUND), RC_SUCCESS);
  // Code 0 withdraws a waiting fault. If it did not, the search two lines on would answer that the
  // layer was not found, although it exists.
  ASSERT_EQ(vk_inject_fault("vk_find_layer", 0), RC_SUCCESS);  // cancelled
  LayerHandle h;
  EXPECT_EQ(vk_find_layer(&s.d, u"Injected", &h), RC_SUCCESS);
  EXPECT_EQ(vk_inject_fault("vk_no_such_thing", -1), RC_INVALID_PARAMETER);
  EXPECT_EQ(vk_inject_fault(nullptr, -1), RC_INVALID_PARAMETER);
  // Shows that clearing works: with the fault gone the call reaches the real check of its
  // arguments, and the null first argument gives a different code from -5.
  ASSERT_EQ(vk_inject_fault("vk_paint", -5), RC_SUCCESS);
  vk_clear_faults();
  EXPECT_EQ(vk_paint(nullptr, &s.d, 1), RC_INVALID_PARAMETER);
}

TEST(Points, InitCopyEqual) {
  Point3 a, b;
  std::memset(&a, 0x77, sizeof a);
  ASSERT_EQ(vk_point_init(&a), RC_SUCCESS);
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(a.reserved, 0u);
  // The values are chosen for the copy: minus zero and a filled reserved field survive only if the
  // bytes are taken over exactly.
  a = Point3{1, -0.0, 3, 9};
  ASSERT_EQ(vk_point_copy(&b, &a), RC_SUCCESS);
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
  b.reserved = 1;
  b.y = 0.0;
  // Equality is about the coordinates: the reserved fields, 9 and 1, are ignored, and 0.0 equals
  // -0.0 although their bytes differ.
  EXPECT_NE(vk_point_equal(&a, &b), 0);
  // There is no tolerance. A difference in the seventh decimal place is enough to make two points
  // unequal.
  b.z = 3.0000001;
  EXPECT_EQ(vk_point_equal(&a, &b), 0);
  EXPECT_EQ(vk_point_equal(&a, nullptr), 0);
}

}  // namespace

namespace {

TEST(HitTest, FindsTheTopmostObjectUnderAPoint) {
  Drawing s(false);
  ASSERT_EQ(vk_set_viewport(&s.d, 0, 0, 400, 300), RC_SUCCESS);
  ASSERT_EQ(vk_set_view_mode(&s.d, VK_VIEW_SNAP),
            RC_SUCCESS);  // (x, y) shows at (200 + x, 150 - y)
  // Adds a square centred on the origin, on top of what is there. With the mapping above, half 50
  // covers x from 150 to 250 and y from 100 to 200 on the screen; half 20 covers 180 to 220 and
  // 130 to 170.
  auto square = [&](double half, uint32_t flags) {
    alignas(8) ObjectRecord r;
    vk_init_object(&r);
    r.header.size = vk_object_size(OBJECT_RECTANGLE);
    r.header.kind = OBJECT_RECTANGLE;
    r.header.flags = flags;
    r.rectangle.start = Point3{-half, -half, 0, 0};
    r.rectangle.end = Point3{half, half, 0, 0};
    r.rectangle.brush.kind = BRUSH_STANDARD;
    ObjectRef ref{};
    EXPECT_EQ(vk_add_object(&s.d, VK_PLACE_TOP, OBJECT_RECTANGLE, &r, &ref), RC_SUCCESS);
    return ref;
  };
  // The order matters: the small square is added second and so lies over the middle of the big
  // one.
  const ObjectRef big = square(50, 0), small = square(20, OBJF_SELECTED);
  // Sets the options anew for each probe, with a distance of 3, and turns the answer into an id so
  // that a miss can be compared as 0. Any other error fails the test.
  auto hit = [&](int x, int y, uint32_t flags) -> uint32_t {
    HitTestOptions o{0, 3, flags};
    EXPECT_EQ(vk_set_hit_test_options(&s.d, &o), RC_SUCCESS);
    ObjectRef ref{};
    const int32_t rc = vk_hit_test(&s.d, x, y, &ref);
    if (rc == RC_OBJECT_NOT_FOUND) return 0;
    EXPECT_EQ(rc, RC_SUCCESS);
    return ref.id;
  };
  EXPECT_EQ(hit(250, 150, 0), big.id);  // on the big square's edge
  // Two pixels to the right of the edge at 250, so inside the distance of 3.
  EXPECT_EQ(hit(252, 151, 0), big.id);  // within the distance
  // 15 pixels from the big square's edge at 250 and 15 from the small one's at 220, so neither
  // outline is near enough.
  EXPECT_EQ(hit(235, 150, 0), 0u);      // inside, but only outlines count
  EXPECT_EQ(hit(235, 150, HITTEST_CLOSED_FIGURES), big.id);
  EXPECT_EQ(hit(200, 150, HITTEST_CLOSED_FIGURES), small.id);  // the topmost
  // The small square was added as selected, so it is passed over and the one beneath it answers.
  EXPECT_EQ(hit(200, 150, HITTEST_CLOSED_FIGURES | HITTEST_IGNORE_SELECTED), big.id);
  EXPECT_EQ(hit(220, 150, 0), small.id);
  EXPECT_EQ(hit(390, 20, HITTEST_CLOSED_FIGURES), 0u);
  // Hidden layers are not hit.
  LayerHandle layer;
  ASSERT_EQ(vk_layer_at(&s.d, 0, &layer), RC_SUCCESS);
  alignas(8) LayerInfo li;
  ASSERT_EQ(vk_get_layer_info(&s.d, &layer, &li), RC_SUCCESS);
  li.visible = 0;
  ASSERT_EQ(vk_set_layer_info(&s.d, &layer, &li), RC_SUCCESS);
  EXPECT_EQ(hit(250, 150, 0), 0u);
}

TEST(HitTest, AClonesGroupHitsTheClone) {
  Drawing s;
  ASSERT_EQ(vk_set_viewport(&s.d, 2, 2, 437, 361), RC_SUCCESS);
  HitTestOptions o{0, 2, HITTEST_CLOSED_FIGURES};
  ASSERT_EQ(vk_set_hit_test_options(&s.d, &o), RC_SUCCESS);
  // Somewhere a clone of the tree is painted: scan for a pixel that hits it.
  int clones = 0;
  // A coarse grid of 29 by 24 points, which avoids fixing where the sample's clones are painted.
  // The counter adds up hits, so several may come from the same clone.
  for (int y = 2; y < 361; y += 15)
    for (int x = 2; x < 437; x += 15) {
      ObjectRef ref{};
      if (vk_hit_test(&s.d, x, y, &ref) == RC_SUCCESS && ref.kind == OBJECT_CLONE) ++clones;
    }
  EXPECT_GT(clones, 2);
  ObjectRef ref;
  EXPECT_EQ(vk_hit_test(&s.d, 0, 0, nullptr), RC_INVALID_PARAMETER);
  // With an empty viewport there is no picture to hit, and that is reported as a wrong argument,
  // not as a miss.
  ASSERT_EQ(vk_set_viewport(&s.d, 0, 0, 0, 0), RC_SUCCESS);
  EXPECT_EQ(vk_hit_test(&s.d, 5, 5, &ref), RC_INVALID_PARAMETER);
}

}  // namespace

namespace {

TEST(Objects, ManyEditsAndDeletionsKeepTheDrawingSound) {
  Drawing s, before(false);
  Drawing::copy(before, s);
  const ObjectRef poly = first_of_kind(s.d, OBJECT_POLYLINE);
  alignas(8) ObjectRecord original;
  // Kept with its blocks until the end, so the polyline can be put back exactly as it was.
  ASSERT_EQ(vk_get_object(&s.d, &poly, OBJECT_POLYLINE, &original), RC_SUCCESS);
  // Growing point lists leave old space behind until the kernel compacts.
  for (int round = 1; round <= 60; ++round) {
    // The list grows by 500 points a round, from 500 to 30,000. That makes 915,000 points over 60
    // rounds, more than 20 MB of coordinates if no old space were reclaimed.
    std::vector<Point3> pts(size_t(round) * 500, Point3{double(round), 1, 2, 0});
    alignas(8) ObjectRecord r = original;
    // The record now points into the vector, which the kernel copies from. It is therefore not
    // freed, and the blocks it shared with the original stay with the original.
    r.polyline.points = pts.data();
    r.polyline.count = int32_t(pts.size());
    ASSERT_EQ(vk_set_object(&s.d, &poly, OBJECT_POLYLINE, &r), RC_SUCCESS);
    ObjectRecord line = line_record(round, 0, round, 5);
    ObjectRef added;
    ASSERT_EQ(vk_add_object(&s.d, VK_PLACE_TOP, OBJECT_LINE, &line, &added), RC_SUCCESS);
    // The added line goes again in the same round, so the objects end up as they were and the
    // drawings can be compared at the end.
    ASSERT_EQ(vk_delete_object(&s.d, &added), RC_SUCCESS);
  }
  alignas(8) ObjectRecord last;
  ASSERT_EQ(vk_get_object(&s.d, &poly, OBJECT_POLYLINE, &last), RC_SUCCESS);
  ASSERT_EQ(last.polyline.count, 30000);
  EXPECT_EQ(+last.polyline.points[29999].x, 60);
  vk_free_object(OBJECT_POLYLINE, &last);
  ASSERT_EQ(vk_set_object(&s.d, &poly, OBJECT_POLYLINE, &original), RC_SUCCESS);
  EXPECT_EQ(vk_drawings_equal(&s.d, &before.d), 1);
  // Allows 4 MiB more than the untouched copy. Without compaction the outgrown point lists alone
  // would be several times that.
  EXPECT_LT(vk_storage_bytes(&s.d), vk_storage_bytes(&before.d) + (4u << 20));
  vk_free_object(OBJECT_POLYLINE, &original);
}

}  // namespace

namespace {

TEST(Transform, AScaleStepScalesSizesAsWellAsPoints) {
  Drawing s;
  const ObjectRef circle = first_of_kind(s.d, OBJECT_CIRCLE),
                  ellipse = first_of_kind(s.d, OBJECT_ELLIPSE),
                  text = first_of_kind(s.d, OBJECT_TEXT), clone = first_of_kind(s.d, OBJECT_CLONE);
  // Returns the record by value, and any blocks in it pass to the caller. That matters for the
  // text, whose two records are freed at the end of the test.
  auto get = [&](const ObjectRef& ref) {
    alignas(8) ObjectRecord r;
    EXPECT_EQ(vk_get_object(&s.d, &ref, ref.kind, &r), RC_SUCCESS);
    return r;
  };
  const ObjectRecord c0 = get(circle), e0 = get(ellipse), k0 = get(clone);
  ObjectRecord t0 = get(text);
  // The origin is given as the fixed point, so each coordinate is simply multiplied by its factor
  // and the expected values can be written down directly.
  const Point3 factors{2, 3, 1, 0}, origin{0, 0, 0, 0};
  ASSERT_EQ(vk_scale(&s.d, &factors, 0, &origin, 1), RC_SUCCESS);
  ObjectRecord c1 = get(circle), e1 = get(ellipse), k1 = get(clone), t1 = get(text);
  // A circle has one radius and must stay a circle, so it takes the geometric mean of the two
  // factors: the square root of 2 times 3, about 2.45. The ellipse can follow each axis
  // separately.
  EXPECT_DOUBLE_EQ(+c1.circle.radius, c0.circle.radius * std::sqrt(6.0));
  EXPECT_DOUBLE_EQ(+c1.circle.centre.x, c0.circle.centre.x * 2);
  EXPECT_DOUBLE_EQ(+c1.circle.centre.y, c0.circle.centre.y * 3);
  EXPECT_DOUBLE_EQ(+e1.ellipse.radiusX, e0.ellipse.radiusX * 2);
  EXPECT_DOUBLE_EQ(+e1.ellipse.radiusY, e0.ellipse.radiusY * 3);
  // The height of the characters follows the vertical factor alone.
  EXPECT_DOUBLE_EQ(+t1.text.charHeight, t0.text.charHeight * 3);
  // The clone's group was scaled with the drawing, and the clone's picture with it:
  // its own scale stays (scaling it as well would scale its picture twice) and its
  // offset from the group takes the factors.
  EXPECT_DOUBLE_EQ(+k1.clone.scale.x, k0.clone.scale.x);
  EXPECT_DOUBLE_EQ(+k1.clone.scale.y, k0.clone.scale.y);
  EXPECT_NEAR(+k1.clone.point.x, k0.clone.point.x * 2, 1e-9);
  EXPECT_NEAR(+k1.clone.point.y, k0.clone.point.y * 3, 1e-9);
  // A rotation step turns the group, and so the clone's picture, with the drawing:
  // the clone's rotation about the same axis stays (adding the step would turn its
  // picture twice).
  const Point3 turn{0, 0, 30, 0};
  ASSERT_EQ(vk_rotate(&s.d, &turn, 0, &origin, 1), RC_SUCCESS);
  ObjectRecord k2 = get(clone);
  EXPECT_NEAR(+k2.clone.rotation.z, k1.clone.rotation.z, 1e-9);
  // Only the selected objects move when asked.
  c1.header.flags |= OBJF_SELECTED;
  // This record was read before the rotation, so storing it also puts the circle back where it was
  // then. The values to compare with are therefore read again afterwards.
  ASSERT_EQ(vk_set_object(&s.d, &circle, OBJECT_CIRCLE, &c1), RC_SUCCESS);
  const ObjectRecord e2 = get(ellipse), c2 = get(circle);
  const Point3 move{5, 0, 0, 0};
  ASSERT_EQ(vk_translate(&s.d, &move, VK_SCOPE_SELECTED, 1), RC_SUCCESS);
  EXPECT_DOUBLE_EQ(+get(circle).circle.centre.x, c2.circle.centre.x + 5);
  EXPECT_DOUBLE_EQ(+get(ellipse).ellipse.centre.x, +e2.ellipse.centre.x);
  vk_free_object(OBJECT_TEXT, &t0);
  vk_free_object(OBJECT_TEXT, &t1);
}

}  // namespace

namespace {

// A section of very high degree is a curve like any other: its bounds and its
// picture come out (in time linear in its points, not in the cube of its degree)
// and follow the curve, not its control points. Control points (i/n, 4 (i/n)
// (1 - i/n)) x 100 give the curve x = 100 t, y = 400 t (1 - t) (1 - 1/n).
TEST(Objects, AnHPolyBezierSectionOfVeryHighDegreeIsACurveLikeAnyOther) {
  // A small degree, at which a mistake in the bounds is large, and a very high one, at which a
  // costly method would show.
  for (int32_t degree : {40, 20000}) {
    Drawing s(false);
    // A section of degree n has n + 1 control points, the first and the last lying on the curve.
    std::vector<Point3> pts(size_t(degree) + 1);
    for (int32_t i = 0; i <= degree; ++i) {
      const double u = double(i) / degree;
      pts[size_t(i)] = Point3{100 * u, 400 * u * (1 - u), 0, 0};
    }
    int32_t sections[1] = {degree};
    alignas(8) ObjectRecord r;
    vk_init_object(&r);
    r.header.size = vk_object_size(OBJECT_HPOLYBEZIER);
    r.header.kind = OBJECT_HPOLYBEZIER;
    r.hpolyBezier.points = pts.data();
    r.hpolyBezier.sectionCount = 1;
    r.hpolyBezier.sectionCounts = sections;
    ASSERT_EQ(vk_add_object(&s.d, VK_PLACE_TOP, OBJECT_HPOLYBEZIER, &r, nullptr), RC_SUCCESS);
    Point3 low, high;
    ASSERT_EQ(vk_get_bounds(&s.d, nullptr, &low, &high, 0), RC_SUCCESS);
    EXPECT_NEAR(+low.x, 0, 1e-9) << degree;
    EXPECT_NEAR(+high.x, 100, 1e-9) << degree;
    EXPECT_NEAR(+low.y, 0, 1e-9) << degree;
    // The curve is highest at t = 1/2: 97.5 for degree 40 and 99.995 for degree 20000. The middle
    // control point is at 100 in both cases, so bounds taken from the control points would be off
    // by far more than the tolerance.
    EXPECT_NEAR(+high.y, 100 * (1 - 1.0 / degree), 1e-6) << degree;
    ObjectRef hit;
    ASSERT_EQ(vk_set_viewport(&s.d, 0, 0, 200, 200), RC_SUCCESS);
    // The same section goes through the hit test, which must come to an answer for the high degree
    // too, and finds nothing at the middle of the viewport.
    EXPECT_EQ(vk_hit_test(&s.d, 100, 100, &hit), RC_OBJECT_NOT_FOUND) << degree;
  }
}

}  // namespace

namespace {

// Many clones of a large group (a million objects drawn in all): a scale step
// re-places every clone, the last as the first (the group's box after the step is
// found once, not once per clone).
TEST(Transform, AStepRePlacesEveryCloneOfALargeGroup) {
  DrawingHandle d;
  ASSERT_EQ(vk_init_drawing(&d), RC_SUCCESS);
  GroupInfo gi;
  std::memset(&gi, 0, sizeof gi);
  gi.size = sizeof gi;
  gi.name[0] = u'G';
  GroupHandle g;
  ASSERT_EQ(vk_add_group(&d, &gi, &g, 0), RC_SUCCESS);
  // 1001 clones of 1000 members make 1,001,000 drawn objects, so work repeated for each member and
  // each clone would be felt in the running time.
  constexpr int kMembers = 1000, kClones = 1001;
  alignas(8) ObjectRecord r;
  vk_init_object(&r);
  r.header.size = vk_object_size(OBJECT_VERTEX);
  r.header.kind = OBJECT_VERTEX;
  // The group id makes the vertex a member of the group, which the clones then repeat.
  r.header.groupId = g.id;
  r.vertex.pen = PenInfo{sizeof(PenInfo), PS_SOLID, 1, 0, 0, {}, 1};
  for (int i = 0; i < kMembers; ++i) {
    // Spreads the members over a grid of 10 by 10 places, ten to a place: number 237 goes to x =
    // 17, y = 13. The group's box runs from 10 to 19 both ways, so its centre is well away from
    // the origin.
    r.vertex.location = Point3{10.0 + i % 10, 10.0 + i / 10 % 10, 0, 0};
    ASSERT_EQ(vk_add_object(&d, VK_PLACE_TOP, OBJECT_VERTEX, &r, nullptr), RC_SUCCESS);
  }
  // Given its full length beforehand, so that the address of each element can be passed to the
  // kernel as the place for the new reference.
  std::vector<ObjectRef> clones(kClones);
  for (int i = 0; i < kClones; ++i) {
    alignas(8) ObjectRecord c;
    vk_init_object(&c);
    c.header.size = vk_object_size(OBJECT_CLONE);
    c.header.kind = OBJECT_CLONE;
    c.clone.point = Point3{double(i), 5, 0, 0};
    c.clone.group = g;
    c.clone.scale = Point3{0.5, 0.5, 1, 0};  // so the group's centre matters
    ASSERT_EQ(vk_add_object(&d, VK_PLACE_TOP, OBJECT_CLONE, &c, &clones[i]), RC_SUCCESS);
  }
  // The fixed point is away from the origin on purpose. It moves the group, but the clone's offset
  // is a difference and takes the factors alone: (i, 5) becomes (2i, 15).
  const Point3 factors{2, 3, 1, 0}, reference{100, 50, 0, 0};
  ASSERT_EQ(vk_scale(&d, &factors, VK_SCOPE_ALL, &reference, 1), RC_SUCCESS);
  // The first, middle and last clone, numbers 0, 500 and 1000, stand for the rest.
  for (int i : {0, kClones / 2, kClones - 1}) {
    alignas(8) ObjectRecord c;
    ASSERT_EQ(vk_get_object(&d, &clones[i], OBJECT_CLONE, &c), RC_SUCCESS);
    EXPECT_NEAR(+c.clone.point.x, 2.0 * i, 1e-9) << i;  // the offset takes the factors
    EXPECT_NEAR(+c.clone.point.y, 15, 1e-9) << i;
    // The group's members have been scaled themselves, so the clone's own scale must stay at 0.5.
    EXPECT_EQ(+c.clone.scale.x, 0.5);
  }
  vk_free_drawing(&d);
}

}  // namespace
