// Steps: the transformation settings, and the steps of vk_rotate, vk_scale and
// vk_translate applied to the stored geometry, clones placed so that their pictures
// follow the step.
#include <algorithm>
#include <cmath>
#include <map>

#include "geometry.h"
#include "parallel.h"
#include "state.h"

using namespace vk;

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_get_rotation(const DrawingHandle* d, Point3* amount) {
  VK_FAULT("vk_get_rotation");
  VK_STATE(d);
  if (!amount) return RC_INVALID_PARAMETER;
  *amount = s->c.s.rotation;
  return RC_SUCCESS;
}
ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_get_scale(const DrawingHandle* d, Point3* amount) {
  VK_FAULT("vk_get_scale");
  VK_STATE(d);
  if (!amount) return RC_INVALID_PARAMETER;
  *amount = s->c.s.scale;
  return RC_SUCCESS;
}
ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_get_translation(const DrawingHandle* d,
                                                            Point3* amount) {
  VK_FAULT("vk_get_translation");
  VK_STATE(d);
  if (!amount) return RC_INVALID_PARAMETER;
  *amount = s->c.s.translation;
  return RC_SUCCESS;
}

namespace {

enum class Step { Rotate, Scale, Translate };

// ---- clones under a step ------------------------------------------------------------
// A clone's picture is its group's picture placed by the clone, so a step that moves
// the group's members already moves the clone's picture; the clone's own record
// takes only what is left of the step (vk.h, the steps of vk_rotate and friends).

// The linear part a clone record gives: rotation after scale.
Affine clone_linear(const Point3& rotation, const Point3& scale) {
  return compose(rotation_deg(rotation.x, rotation.y, rotation.z),
                 scaling(scale.x, scale.y, scale.z));
}

bool same_linear(const Affine& a, const Affine& b) {
  double reach = 1, diff = 0;
  for (int i = 0; i < 9; ++i) {
    reach = std::max(reach, std::fabs(b.m[i]));
    diff = std::max(diff, std::fabs(a.m[i] - b.m[i]));
  }
  return diff <= 1e-9 * reach;
}

bool invert(const Affine& a, Affine* out) {
  const double* m = a.m;
  const double c00 = m[4] * m[8] - m[5] * m[7], c01 = m[5] * m[6] - m[3] * m[8],
               c02 = m[3] * m[7] - m[4] * m[6];
  const double det = m[0] * c00 + m[1] * c01 + m[2] * c02;
  if (!std::isfinite(det) || std::fabs(det) < 1e-300) return false;
  Affine r;
  r.m[0] = c00 / det;
  r.m[1] = (m[2] * m[7] - m[1] * m[8]) / det;
  r.m[2] = (m[1] * m[5] - m[2] * m[4]) / det;
  r.m[3] = c01 / det;
  r.m[4] = (m[0] * m[8] - m[2] * m[6]) / det;
  r.m[5] = (m[2] * m[3] - m[0] * m[5]) / det;
  r.m[6] = c02 / det;
  r.m[7] = (m[1] * m[6] - m[0] * m[7]) / det;
  r.m[8] = (m[0] * m[4] - m[1] * m[3]) / det;
  const V3 t = r.apply_linear({a.t[0], a.t[1], a.t[2]});
  r.t[0] = -t.x;
  r.t[1] = -t.y;
  r.t[2] = -t.z;
  *out = r;
  return true;
}

double half_turn(double deg) {  // to (-180, 180]
  return deg > 180 ? deg - 360 : deg;
}

// A rotation (X, then Y, then Z) and a scale whose product is as near `lin` as they
// can be: the scales are the columns' lengths (keeping the old scale's signs), the
// rotation the columns made orthonormal.
void decompose(const Affine& lin, const Point3& oldScale, Point3* rotation, Point3* scale) {
  V3 col[3];
  double len[3];
  const double oldS[3] = {oldScale.x, oldScale.y, oldScale.z};
  for (int j = 0; j < 3; ++j) {
    col[j] = {lin.m[j], lin.m[3 + j], lin.m[6 + j]};
    len[j] = std::sqrt(col[j].x * col[j].x + col[j].y * col[j].y + col[j].z * col[j].z);
    if (oldS[j] < 0) len[j] = -len[j];
  }
  scale->x = len[0];
  scale->y = len[1];
  scale->z = len[2];
  if (std::fabs(len[0]) < 1e-300 || std::fabs(len[1]) < 1e-300 || std::fabs(len[2]) < 1e-300)
    return;  // a flattened clone: its rotation cannot be told and is kept
  auto dot = [](const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
  auto unit = [&](V3 v) {
    const double n = std::sqrt(dot(v, v));
    return n > 0 ? V3{v.x / n, v.y / n, v.z / n} : v;
  };
  const V3 r0 = unit({col[0].x / len[0], col[0].y / len[0], col[0].z / len[0]});
  V3 c1{col[1].x / len[1], col[1].y / len[1], col[1].z / len[1]};
  const double d01 = dot(r0, c1);
  const V3 r1 = unit({c1.x - d01 * r0.x, c1.y - d01 * r0.y, c1.z - d01 * r0.z});
  const V3 r2{r0.y * r1.z - r0.z * r1.y, r0.z * r1.x - r0.x * r1.z, r0.x * r1.y - r0.y * r1.x};
  const V3 c2{col[2].x / len[2], col[2].y / len[2], col[2].z / len[2]};
  if (dot(r2, c2) < 0) scale->z = -scale->z;  // a mirrored clone
  // R = Rz(c) Ry(b) Rx(a); rows: R[2][0] = -sin b, R[2][1] = cos b sin a, ...
  const double R00 = r0.x, R10 = r0.y, R20 = r0.z, R11 = r1.y, R21 = r1.z, R12 = r2.y, R22 = r2.z;
  const double cb = std::sqrt(R00 * R00 + R10 * R10);
  if (cb > 1e-9) {
    rotation->x = half_turn(atan2_deg(R21, R22));
    rotation->y = half_turn(atan2_deg(-R20, cb));
    rotation->z = half_turn(atan2_deg(R10, R00));
  } else {
    rotation->x = half_turn(atan2_deg(-R12, R11));
    rotation->y = half_turn(atan2_deg(-R20, cb));
    rotation->z = 0;
  }
}

struct ClonePlacement {
  Point3 point, scale, rotation;
};

// The record that shows the clone's picture after the step `m` (whose linear part
// is the step's own), its group's members moved by the step too or not.
// The groups' boxes after the step, by group and whether its members move (many
// clones of one group share them).
using StepBoxes = std::map<std::pair<uint32_t, bool>, Box>;

ClonePlacement place_clone(Walker& w, const StepBoxes& boxes, const CloneObject& k, Step kind,
                           const Point3& amount, const Affine& m, bool groupMoves) {
  ClonePlacement p{k.point, k.scale, k.rotation};
  if (kind == Step::Translate) {
    if (!groupMoves) {
      p.point.x += amount.x;
      p.point.y += amount.y;
      p.point.z += amount.z;
    }
    return p;  // a moved group carries its clones' pictures along
  }
  // The picture was old(x) for a member point x; the members now lie at g(x), so the
  // clone's new map is m o old o g^-1.
  const Affine old = w.clone_map(k);
  Affine want;
  if (groupMoves) {
    Affine inverse;
    if (!invert(m, &inverse)) {
      // A step that flattens the drawing: the members are flattened, the clone's
      // offset from its group follows them.
      const V3 q = m.apply_linear({k.point.x, k.point.y, k.point.z});
      p.point.x = q.x;
      p.point.y = q.y;
      p.point.z = q.z;
      return p;
    }
    want = compose(m, compose(old, inverse));
  } else {
    want = compose(m, old);
  }
  // Keep the record's own numbers where they still give the map: unchanged, or the
  // step added to them.
  Point3 stepRot = k.rotation, stepScale = k.scale;
  if (kind == Step::Rotate) {
    stepRot.x += amount.x;
    stepRot.y += amount.y;
    stepRot.z += amount.z;
  } else {
    stepScale.x *= amount.x;
    stepScale.y *= amount.y;
    stepScale.z *= amount.z;
  }
  if (same_linear(clone_linear(k.rotation, k.scale), want)) {
  } else if (same_linear(clone_linear(stepRot, stepScale), want)) {
    p.rotation = stepRot;
    p.scale = stepScale;
  } else {
    decompose(want, k.scale, &p.rotation, &p.scale);
  }
  const Affine lin = clone_linear(p.rotation, p.scale);
  // Place it so the group's centre lands where the wanted map takes it.
  const Box& box = boxes.at({k.group.id, groupMoves});
  const V3 centre = box.empty ? V3{0, 0, 0} : box.centre();
  const V3 to = want.apply(centre);
  const V3 from = (k.options & CLONE_POINT_IS_ORIGIN) ? lin.apply_linear(centre) : centre;
  p.point.x = to.x - from.x;
  p.point.y = to.y - from.y;
  p.point.z = to.z - from.z;
  return p;
}

// Applies one step to the stored geometry of the objects (the selected ones only
// when asked).
void apply_step(Content& c, Step kind, const Point3& amount, const Point3* reference,
                bool selectedOnly) {
  V3 centre;
  if (reference) {
    centre = {reference->x, reference->y, reference->z};
  } else {
    // The view frame's centre: the bounding box's centre when the frame was found,
    // so step after step turns and scales about one point and the picture stays.
    const Content::ViewFrame& f = view_frame(c);
    centre = {f.centre[0], f.centre[1], f.centre[2]};
  }
  // The frame stays put over the moved geometry: it no longer follows from it.
  c.frame.exact = false;
  Affine m;
  if (kind == Step::Rotate)
    m = about(rotation_deg(amount.x, amount.y, amount.z), centre);
  else if (kind == Step::Scale)
    m = about(scaling(amount.x, amount.y, amount.z), centre);
  else
    m = translation(amount.x, amount.y, amount.z);
  const double fx = kind == Step::Scale ? std::fabs(amount.x) : 1.0;
  const double fy = kind == Step::Scale ? std::fabs(amount.y) : 1.0;
  auto move = [&](Point3& p) {
    const V3 q = m.apply({p.x, p.y, p.z});
    p.x = q.x;
    p.y = q.y;
    p.z = q.z;
  };
  auto stepped = [&](const Obj& o) {
    return !selectedOnly || (record_of(c, o)->header.flags & OBJF_SELECTED);
  };
  // The clones' new placements, found from the geometry before the step. The
  // groups' members, boxes and boxes after the step are found first, clone after
  // clone (as placing them one by one would); the placements themselves are then
  // shared among threads.
  std::vector<ClonePlacement> placements;
  {
    Walker w(c);
    StepBoxes boxes;
    struct CloneStep {
      const CloneObject* k;
      bool groupMoves;
    };
    std::vector<CloneStep> clones;
    Affine inverse;
    const bool invertible = invert(m, &inverse);
    for (const Layer& l : c.layers)
      for (const Obj& o : l.objs) {
        if (o.kind != OBJECT_CLONE || !stepped(o)) continue;
        const CloneObject& k = record_of(c, o)->clone;
        bool groupMoves = true;
        for (const Obj* member : w.members(k.group.id))
          if (!stepped(*member)) {
            groupMoves = false;
            break;
          }
        clones.push_back({&k, groupMoves});
        if (kind == Step::Translate) continue;
        if (!(k.options & CLONE_POINT_IS_ORIGIN)) w.group_box(k.group.id);  // as clone_map would
        if (groupMoves && !invertible) continue;  // placed without the box
        const std::pair<uint32_t, bool> key{k.group.id, groupMoves};
        if (!boxes.count(key))
          boxes.emplace(key, w.group_picture_box(k.group.id, groupMoves ? m : Affine{}));
      }
    placements.resize(clones.size());
    // A placement costs about as much as stepping a dozen objects.
    parallel_for(work_threads(clones.size() * 16), clones.size(), 256, [&](Pieces& pieces) {
      Walker local(c, &w);
      for (size_t from, to; pieces.next(&from, &to);)
        for (size_t i = from; i < to; ++i)
          placements[i] =
              place_clone(local, boxes, *clones[i].k, kind, amount, m, clones[i].groupMoves);
    });
  }
  // Every stepped object, with its clone placement; steps on many objects are
  // shared among threads, a piece of the list each.
  struct Stepped {
    Obj* o;
    int32_t place;  // in placements, for a clone
  };
  std::vector<Stepped> list;
  size_t total = 0;
  for (const Layer& l : c.layers) total += l.objs.size();
  list.reserve(total);
  int32_t nextPlacement = 0;
  for (Layer& l : c.layers)
    for (Obj& o : l.objs)
      if (stepped(o)) list.push_back({&o, o.kind == OBJECT_CLONE ? nextPlacement++ : -1});
  auto step_one = [&](Obj& o, int32_t place) {
    ObjectRecord* r = record_of(c, o);
    for (uint32_t i = 0; i < o.npts; ++i) move(c.points[o.pts + i]);
    switch (o.kind) {
      case OBJECT_VERTEX:
        move(r->vertex.location);
        break;
      case OBJECT_LINE:
      case OBJECT_RECTANGLE:
        move(r->line.start);
        move(r->line.end);
        break;
      case OBJECT_ELLIPSE:
        move(r->ellipse.centre);
        r->ellipse.radiusX *= fx;
        r->ellipse.radiusY *= fy;
        break;
      case OBJECT_CIRCLE:
        move(r->circle.centre);
        r->circle.radius *= std::sqrt(fx * fy);
        break;
      case OBJECT_ARC:
        move(r->arc.centre);
        r->arc.radius *= std::sqrt(fx * fy);
        break;
      case OBJECT_ELLIPTICAL_ARC:
        move(r->ellipticalArc.centre);
        r->ellipticalArc.radiusX *= fx;
        r->ellipticalArc.radiusY *= fy;
        break;
      case OBJECT_PIE:
      case OBJECT_CHORD:
        move(r->pie.centre);
        r->pie.radius *= std::sqrt(fx * fy);
        break;
      case OBJECT_TEXT:
        move(r->text.anchor);
        r->text.charHeight *= fy;
        r->text.charWidth *= fx;
        break;
      case OBJECT_RASTER:
        move(r->raster.point1);
        move(r->raster.point2);
        break;
      case OBJECT_CLONE: {
        const ClonePlacement& p = placements[size_t(place)];
        r->clone.point = Point3{p.point.x, p.point.y, p.point.z, r->clone.point.reserved};
        r->clone.scale = Point3{p.scale.x, p.scale.y, p.scale.z, r->clone.scale.reserved};
        r->clone.rotation =
            Point3{p.rotation.x, p.rotation.y, p.rotation.z, r->clone.rotation.reserved};
        break;
      }
      default:
        break;
    }
  };
  parallel_for(work_threads(list.size()), list.size(), 2048, [&](size_t from, size_t last) {
    for (size_t i = from; i < last; ++i) {
      if (i + 4 < last) {  // the records lie apart: ask for a later one's early
        const Obj& later = *list[i + 4].o;
        __builtin_prefetch(c.recs.data() + later.rec, 1);
        if (later.npts) __builtin_prefetch(c.points.data() + later.pts, 1);
      }
      step_one(*list[i].o, list[i].place);
    }
  });
}

int32_t transform_op(DrawingHandle* d, Step kind, const Point3* amount, int32_t scope,
                     const Point3* reference, int32_t incremental) {
  VK_MUTABLE(d);
  if (!amount || !finite(*amount) || (reference && !finite(*reference)))
    return RC_INVALID_PARAMETER;
  if (scope != VK_SCOPE_ALL && !(scope == VK_SCOPE_SELECTED && incremental))
    return RC_INVALID_PARAMETER;
  if (incremental != 0 && incremental != 1) return RC_INVALID_PARAMETER;
  Settings& st = s->c.s;
  if (incremental) {
    return guarded([&] {
      // The view frame is found from the geometry before its first step, so the
      // picture shows the step instead of fitting the moved geometry again.
      view_frame(s->c);
      apply_step(s->c, kind, *amount, reference, scope == VK_SCOPE_SELECTED);
      return RC_SUCCESS;
    });
  }
  switch (kind) {
    case Step::Rotate:
      st.rotation = *amount;
      st.hasRotationRef = reference ? 1 : 0;
      st.rotationRef = reference ? *reference : Point3{};
      break;
    case Step::Scale:
      st.scale = *amount;
      st.hasScaleRef = reference ? 1 : 0;
      st.scaleRef = reference ? *reference : Point3{};
      break;
    case Step::Translate:
      st.translation = *amount;
      break;
  }
  return RC_SUCCESS;
}

}  // namespace

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_rotate(DrawingHandle* d, const Point3* amount,
                                                   int32_t scope, const Point3* reference,
                                                   int32_t incremental) {
  VK_FAULT("vk_rotate");
  return transform_op(d, Step::Rotate, amount, scope, reference, incremental);
}
ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_scale(DrawingHandle* d, const Point3* amount,
                                                  int32_t scope, const Point3* reference,
                                                  int32_t incremental) {
  VK_FAULT("vk_scale");
  return transform_op(d, Step::Scale, amount, scope, reference, incremental);
}
ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_translate(DrawingHandle* d, const Point3* amount,
                                                      int32_t scope, int32_t incremental) {
  VK_FAULT("vk_translate");
  return transform_op(d, Step::Translate, amount, scope, nullptr, incremental);
}
