// Geometry of the objects: every object becomes figures of 3-D points (round
// shapes and curves are flattened), walked through clones of groups, for both the
// bounding boxes and painting.
#pragma once

#include "state.h"

#include <deque>
#include <unordered_map>
#include <vector>

namespace vk {

// Trigonometry in degrees and arc tangent from basic arithmetic only, so both
// builds compute the same bits.
double sin_deg(double a);
double cos_deg(double a);
double atan2_deg(double y, double x);  // 0 to 360

struct Figure {
  std::vector<V3> pts;
  bool closed = false;
};

enum class ShapeType { Path, Dot, Text, Raster };

struct Shape {
  ShapeType type = ShapeType::Path;
  std::vector<Figure> figs;
  bool fillable = false;  // closed area that a brush fills
  bool oddEven = true;    // fill rule: alternate (true) or winding
  V3 corners[4] = {};     // raster: top-left, top-right, bottom-right, bottom-left
  V3 anchor{};            // text
  // Empties the shape; the figures' storage is kept for the next object.
  void clear() {
    type = ShapeType::Path;
    for (Figure& f : figs) {
      f.pts.clear();
      f.closed = false;
      spare_.push_back(std::move(f));
    }
    figs.clear();
    fillable = false;
    oddEven = true;
  }
  Figure& add_figure(bool closed) {
    if (spare_.empty()) {
      figs.emplace_back();
    } else {
      figs.push_back(std::move(spare_.back()));
      spare_.pop_back();
    }
    figs.back().closed = closed;
    return figs.back();
  }

 private:
  std::vector<Figure> spare_;
};

// Flattens one stored object. `pixelsPerUnit` (0 when unknown) chooses how finely
// curves are cut. Clones give no shape of their own (the walker expands them).
void tessellate(const Content& c, const Obj& o, const ObjectRecord* r, double pixelsPerUnit,
                Shape& out);

// What the walker hands on for each shape: the map from stored coordinates to
// drawing coordinates, and the pen, brush and raster operation to use.
struct ShapeSink {
  virtual ~ShapeSink() = default;
  virtual void shape(const Shape& s, const Affine& xf, const Obj& o, const ObjectRecord* r,
                     const PenInfo* pen, const BrushInfo* brush) = 0;
  // Before and after the objects of a layer (painting uses them for clip regions).
  virtual void begin_layer(const Layer&) {}
  virtual void end_layer(const Layer&) {}
  // False for a sink that only follows the walk (no shape is made for it).
  virtual bool wants_shapes() const { return true; }
  // True for a top object the walk may pass over: nothing of it would show.
  virtual bool pass_over(const Obj&, const Affine&) { return false; }
};

class Walker {
 public:
  // `shared`, when given, is a walker of the same drawing whose group members and
  // group boxes this one reads instead of finding them again; it must not change
  // while this walker is used (several walkers on several threads may share one).
  explicit Walker(const Content& c, const Walker* shared = nullptr);
  // Walks every layer (visible ones only when asked; those without objects give
  // nothing to the sink), clones expanded.
  void walk(ShapeSink& sink, const Affine& xf, bool visibleOnly, uint32_t layerId,
            double pixelsPerUnit);
  // The objects such a walk visits at the top, counted.
  size_t top_count(bool visibleOnly, uint32_t layerId) const;
  // Walks the top objects [from, to) of that sequence as walk() would; a layer's
  // begin and end come with its first and its last object.
  void walk_range(ShapeSink& sink, const Affine& xf, bool visibleOnly, uint32_t layerId,
                  double pixelsPerUnit, size_t from, size_t to);
  // Asks for the stored data of the top objects [from, to) of that sequence to be
  // brought near, for a walk over them soon.
  void prefetch_range(bool visibleOnly, uint32_t layerId, size_t from, size_t to) const;
  // Follows every clone of such a walk without making shapes or clone maps,
  // finding the groups' members on the way (for walkers that share this one), and
  // answers the objects reached through clones (at most the pass's limit). A walk
  // reaches these again, plus at most as many for the group boxes it finds.
  uint64_t expand_clones(bool visibleOnly, uint32_t layerId);
  // The clone's map from its group's stored coordinates.
  Affine clone_map(const CloneObject& k);
  // The same for a clone at the top of the walk, kept for the last one asked
  // about: a sink that looks at a clone before it is walked finds it made.
  const Affine& top_clone_map(const Obj& clone);
  // The bounding box of the group's picture (its members, their clones expanded)
  // mapped by `xf`.
  Box group_picture_box(uint32_t groupId, const Affine& xf);
  // The bounding box of the group's picture as stored (found once per walker).
  const Box& group_box(uint32_t groupId);
  // The objects whose header names the group, in painting order.
  const std::vector<const Obj*>& members(uint32_t groupId);
  // During ShapeSink::shape: the object whose image the brush uses (the clone's
  // when it lends its brush to its group).
  const Obj* image_owner() const { return imageOwner_; }
  // During ShapeSink::shape: the layer's object being walked (the clone itself
  // while its group is drawn).
  const Obj* top_object() const { return top_; }

 private:
  void walk_object(ShapeSink& sink, const Obj& o, const Affine& xf, int depth, const Obj* outer,
                   double ppu);
  const Obj* topClone_ = nullptr;
  Affine topCloneMap_{};
  const std::vector<const Obj*>* known_members(uint32_t groupId) const;
  const Box* known_box(uint32_t groupId) const;
  static constexpr uint64_t kShapeLimit = VK_SHAPE_LIMIT;

 public:
  static constexpr uint64_t shape_limit() { return kShapeLimit; }

 private:
  const Content& c_;
  const Walker* shared_ = nullptr;
  std::vector<uint32_t> stack_;  // groups being expanded
  std::vector<std::pair<uint32_t, Box>> boxes_;
  std::deque<std::pair<uint32_t, std::vector<const Obj*>>> members_;  // stable references
  Shape scratch_;
  const Obj* imageOwner_ = nullptr;
  const Obj* top_ = nullptr;
  std::unordered_map<const Obj*, Affine> cloneMaps_;
  uint64_t expanded_ = 0;  // objects reached through clones (group boxes included)
};

inline constexpr int kMaxCloneDepth = 8;

// The drawing's view frame (Content::frame), found again when the objects, the
// layers, their visibility or the viewport setting changed since it was found.
const Content::ViewFrame& view_frame(Content& c);

// stored_bounds(c, 0), taken from the view frame while that is exact and current
// instead of walking the drawing again.
Box all_stored_bounds(const Content& c);

}  // namespace vk
