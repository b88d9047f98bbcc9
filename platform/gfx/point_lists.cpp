// The pointer-and-count forms of the point-list primitives, for callers without
// spans (C++17): each draws exactly what its span form draws.
#include <zor/gfx.h>

#include <span>

namespace gfx {

void polyline(ZorDC dc, const ZorPoint* pts, std::size_t n) {
  polyline(dc, std::span<const ZorPoint>(pts, pts ? n : 0));
}

void polygon(ZorDC dc, const ZorPoint* pts, std::size_t n) {
  polygon(dc, std::span<const ZorPoint>(pts, pts ? n : 0));
}

void poly_polygon(ZorDC dc, const ZorPoint* pts, std::size_t n, const int* counts,
                  std::size_t ncounts) {
  poly_polygon(dc, std::span<const ZorPoint>(pts, pts ? n : 0),
               std::span<const int>(counts, counts ? ncounts : 0));
}

void polygon_runs(ZorDC dc, const ZorPoint* pts, std::size_t n, const int* counts,
                  std::size_t ncounts, std::vector<Run>* out) {
  polygon_runs(dc, std::span<const ZorPoint>(pts, pts ? n : 0),
               std::span<const int>(counts, counts ? ncounts : 0), out);
}

void poly_bezier(ZorDC dc, const ZorPoint* pts, std::size_t n) {
  poly_bezier(dc, std::span<const ZorPoint>(pts, pts ? n : 0));
}

}  // namespace gfx
