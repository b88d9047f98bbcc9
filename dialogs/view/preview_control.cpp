// The preview control's record and window procedure (preview_control.h).
#include "view/preview_control.h"

#include <zor/dl.h>
#include <zor/gfx.h>
#include <zor/ik.h>
#include <zor/vk.h>

#include <array>

#include "frame/frame.h"

namespace vecdlg {
namespace {

PreviewRecord* record_of(ZorWnd w) {
  return reinterpret_cast<PreviewRecord*>(ui::get_user_data(w));
}

bool bitmap_has_image(const BitmapHandle* bitmap) {
  return bitmap && (bitmap->flags & IK_BITMAP_HAS_IMAGE) != 0;
}

// The palette to show the record's source with; one made for the occasion is
// deleted (ik_delete_palette) when the scope ends.
class ChosenPalette {
 public:
  ChosenPalette(ZorPalette palette, bool owned) : palette(palette), owned_(owned) {}
  ~ChosenPalette() {
    if (owned_) ik_delete_palette(palette);
  }
  ChosenPalette(const ChosenPalette&) = delete;
  ChosenPalette& operator=(const ChosenPalette&) = delete;
  const ZorPalette palette;

 private:
  bool owned_;
};
// `for_dc` picks the display library's palette for that device (painting), null
// the image's own (palette messages).
ChosenPalette choose_palette(const PreviewRecord& rec, ZorDC for_dc) {
  if (rec.drawing) return ChosenPalette(vk_get_palette(rec.drawing), false);
  if (bitmap_has_image(rec.bitmap)) {
    ZorPalette p = for_dc ? dl_create_palette(for_dc, rec.bitmap) : ik_create_palette(rec.bitmap);
    return ChosenPalette(p, p != nullptr);
  }
  return ChosenPalette(nullptr, false);
}

// A paint of the window, ended (ui::end_paint) when the scope ends.
struct Painting {
  ZorWnd w;
  ui::PaintInfo info;
  explicit Painting(ZorWnd window) : w(window), info(ui::begin_paint(window)) {}
  ~Painting() { ui::end_paint(w, info); }
  Painting(const Painting&) = delete;
  Painting& operator=(const Painting&) = delete;
};

// A one-pixel solid pen of a system colour along a path of points.
void draw_path(ZorDC dc, int sys_colour, std::span<const ZorPoint> points) {
  gfx::select_pen(dc, gfx::Pen{gfx::PenStyle::Solid, 1, ui::sys_colour(sys_colour)});
  gfx::polyline(dc, points);
}

void paint_bitmap_source(ZorDC dc, const BitmapHandle* bitmap, int cw, int ch) {
  const ZorRect inner{1, 1, cw - 1, ch - 1};
  gfx::fill_rect(dc, inner, ui::sys_brush(ui::kColourBtnFace));
  const gfx::Pen first = gfx::current_pen(dc);
  if (bitmap_has_image(bitmap)) {
    const ZorRect source{0, 0, bitmap->width, bitmap->height};
    dl_paint_bitmap(dc, bitmap, &source, nullptr, &inner, nullptr, gfx::kSrcCopy);
  } else {
    // The mark of a missing image: a black cross of 4-pixel lines.
    const int r = cw - 1, b = ch - 1;
    const int arm = r / 6, cx = r / 2, cy = b / 2;
    gfx::select_pen(dc, gfx::Pen{gfx::PenStyle::Solid, 4, ZOR_RGB(0, 0, 0)});
    gfx::move_to(dc, cx + arm, cy + arm);
    gfx::line_to(dc, cx - arm, cy - arm);
    gfx::move_to(dc, cx - arm, cy + arm);
    gfx::line_to(dc, cx + arm, cy - arm);
  }
  // The sunken frame: the outer two paths lie outside the client area and are
  // clipped away; dark shadow along the top and left, face along the right and
  // bottom.
  const std::array<ZorPoint, 3> shadow{{{cw - 1, -1}, {-1, -1}, {-1, ch}}};
  const std::array<ZorPoint, 3> highlight{{{cw, -1}, {cw, ch}, {-2, ch}}};
  const std::array<ZorPoint, 3> dark{{{cw - 2, 0}, {0, 0}, {0, ch - 1}}};
  const std::array<ZorPoint, 3> face{{{cw - 1, 0}, {cw - 1, ch - 1}, {-1, ch - 1}}};
  draw_path(dc, ui::kColourBtnShadow, shadow);
  draw_path(dc, ui::kColourBtnHighlight, highlight);
  draw_path(dc, ui::kColour3dDkShadow, dark);
  draw_path(dc, ui::kColourBtnFace, face);
  gfx::select_pen(dc, first);
}

ui::LResult on_paint(ZorWnd w, PreviewRecord* rec) {
  const Painting painting(w);
  const ui::PaintInfo& pi = painting.info;
  if (!pi.dc || !rec || !ui::is_visible(w)) return 1;
  const ChosenPalette chosen = choose_palette(*rec, pi.dc);
  ZorPalette previous = nullptr;
  if (chosen.palette) {
    previous = gfx::select_palette(pi.dc, chosen.palette, true);
    gfx::realize_palette(pi.dc);
  }
  if (rec->drawing) {
    // The kernel paints the whole picture inside the viewport set at the size
    // message: no background and no frame of the control's own.
    vk_paint(pi.dc, rec->drawing, 1);
  } else {
    const ZorRect client = ui::get_client_rect(w);
    paint_bitmap_source(pi.dc, rec->bitmap, client.right - client.left, client.bottom - client.top);
  }
  if (chosen.palette) gfx::select_palette(pi.dc, previous, true);
  return 1;
}

// Realises the source's palette on the control's own device context: foreground
// for query-new-palette, background for palette-changed. Answers the number of
// entries changed (0 without a palette).
int realise_on_control(ZorWnd w, const PreviewRecord& rec, bool foreground, bool always_redraw) {
  const ChosenPalette chosen = choose_palette(rec, nullptr);
  if (!chosen.palette) return 0;
  int changed = 0;
  if (const WindowDC dc(w); dc) {
    ZorPalette previous = gfx::select_palette(dc.get(), chosen.palette, !foreground);
    changed = gfx::realize_palette(dc.get());
    if (changed > 0 || always_redraw) ui::invalidate(w, nullptr, false);
    gfx::select_palette(dc.get(), previous, true);
  }
  return changed;
}

}  // namespace

bool attach_preview(ZorWnd control, DrawingHandle* drawing, BitmapHandle* bitmap) {
  if (!ui::is_window(control)) return false;
  auto* rec = static_cast<PreviewRecord*>(ik_alloc(sizeof(PreviewRecord)));
  if (!rec) return false;
  rec->drawing = drawing;
  rec->bitmap = bitmap;
  rec->previous_proc = nullptr;
  const uintptr_t previous_data = ui::set_user_data(control, reinterpret_cast<uintptr_t>(rec));
  const ui::WndProc previous = ui::set_window_proc(control, preview_window_proc);
  if (!previous) {
    ui::set_user_data(control, previous_data);
    ik_free(rec);
    return false;
  }
  rec->previous_proc = previous;
  return true;
}

const PreviewRecord* preview_record(ZorWnd control) {
  if (ui::get_window_proc(control) != preview_window_proc) return nullptr;
  return record_of(control);
}

ui::LResult preview_window_proc(ZorWnd w, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  PreviewRecord* rec = record_of(w);
  switch (msg) {
    case ui::kMsgSize: {
      if (rec && rec->drawing) {
        const ZorRect r = ui::get_window_rect(w);
        vk_set_viewport(rec->drawing, 2, 2, (r.right - r.left) - 3, (r.bottom - r.top) - 3);
      }
      return 1;
    }
    case ui::kMsgPaint:
      return on_paint(w, rec);
    case ui::kMsgQueryNewPalette:
      return rec ? realise_on_control(w, *rec, true, false) : 0;
    case ui::kMsgPaletteChanged:
      if (rec && static_cast<ZorWnd>(wp) != w) realise_on_control(w, *rec, false, true);
      return 1;
    case ui::kMsgDestroy: {
      // The control gets its own procedure back, so that the rest of its
      // destruction (its own state is released at the last message) reaches it.
      // When that is refused, the record stays until the last message, which is
      // passed on to the control's own procedure first.
      if (rec && (!rec->previous_proc || ui::set_window_proc(w, rec->previous_proc))) {
        ui::set_user_data(w, 0);
        ik_free(rec);
      }
      return 1;
    }
    case ui::kMsgNcDestroy: {
      ui::LResult r = 0;
      if (rec) {
        if (rec->previous_proc) r = ui::call_window_proc(rec->previous_proc, w, msg, wp, lp);
        ui::set_user_data(w, 0);
        ik_free(rec);
      }
      return r;
    }
    default:
      if (!rec || !rec->previous_proc) return 0;
      return ui::call_window_proc(rec->previous_proc, w, msg, wp, lp);
  }
}

}  // namespace vecdlg
