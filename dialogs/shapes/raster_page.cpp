// The raster page: the two corners of a raster object and its image. The page
// works on its own copy of the image (the page image), shown in the preview; the
// "..." button loads a file into it (object/page_image.h). At apply the corners go
// into the record, and a loaded image replaces the record's: the copy is made
// first, so a copy that fails leaves the record its old image. An image the person
// did not replace stays in the record as it was.
#include <zor/ik.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <cstddef>
#include <cstring>

#include "frame/frame.h"
#include "object/page_image.h"
#include "object/page_protocol.h"
#include "resources/image_page_templates.h"
#include "shapes/shape_pages.h"
#include "view/preview_control.h"

namespace vecdlg {
namespace {

constexpr uint32_t kTitleSlot = 245;  // "Raster"

struct Caption {
  uint32_t id;
  uint32_t slot;
};
constexpr Caption kCaptions[] = {
    {kIdRasterPoint1Box, 246}, {kIdRasterPoint2Box, 247}, {kIdRasterBitmapBox, 248}};

// The six fields and where their values lie in the record.
struct Field {
  uint32_t id;
  uint32_t offset;
};
constexpr uint32_t kPoint1 = offsetof(RasterObject, point1);
constexpr uint32_t kPoint2 = offsetof(RasterObject, point2);
constexpr Field kFields[] = {
    {kIdRasterPoint1X, kPoint1 + offsetof(Point3, x)},
    {kIdRasterPoint1Y, kPoint1 + offsetof(Point3, y)},
    {kIdRasterPoint1Z, kPoint1 + offsetof(Point3, z)},
    {kIdRasterPoint2X, kPoint2 + offsetof(Point3, x)},
    {kIdRasterPoint2Y, kPoint2 + offsetof(Point3, y)},
    {kIdRasterPoint2Z, kPoint2 + offsetof(Point3, z)},
};

// Module-level state: the page exists at most once at a time.
struct RasterState {
  PageState protocol;
  PageImage image;  // the page image, shown by the preview
};
RasterState g_state;

// Whether the record handed to the page is a raster object's.
bool fits(const PageContext& ctx) {
  return ctx.kind == OBJECT_RASTER && ctx.data && ctx.dataSize >= sizeof(RasterObject);
}

unsigned char* bytes(void* record) {
  return static_cast<unsigned char*>(record);
}

// Reads the six fields into the scratch record, stopping at the first that fails
// (the reader has beeped and moved the focus to it).
bool read_page(ZorWnd page, const PageContext& ctx, void* scratch) {
  if (!fits(ctx)) return false;
  for (const Field& f : kFields) {
    double v;
    std::memcpy(&v, bytes(scratch) + f.offset, sizeof v);
    if (!read_number_field(page, f.id, &v, 0, 0, false, true)) return false;
    std::memcpy(bytes(scratch) + f.offset, &v, sizeof v);
  }
  return true;
}

// The corners read go into the record; a loaded image replaces the record's.
void commit_page(ZorWnd page, const PageContext&, void* data, void* scratch) {
  auto& record = static_cast<ObjectRecord*>(data)->raster;
  auto& read = static_cast<ObjectRecord*>(scratch)->raster;
  vk_point_copy(&record.point1, &read.point1);
  vk_point_copy(&record.point2, &read.point2);
  g_state.image.hand_to(page, &record.image.bitmap, kTitleSlot);
}

void release_page(ZorWnd, const PageContext&) {
  g_state.image.release();
}

constexpr PageSpec kSpec = [] {
  PageSpec spec;
  spec.helpId = DLG_HELP_RASTER_PAGE;
  spec.read = read_page;
  spec.commit = commit_page;
  spec.release = release_page;
  return spec;
}();

ZorWnd preview(ZorWnd page) {
  return ui::get_dlg_item(page, kIdRasterPreview);
}

void init_page(ZorWnd page) {
  const PageContext& ctx = *g_state.protocol.context;
  for (const Caption& c : kCaptions) set_item_caption(page, c.id, c.slot);
  if (!fits(ctx)) {
    g_state.image.begin(page, nullptr, kTitleSlot);
    return;
  }
  const auto& record = static_cast<const ObjectRecord*>(ctx.data)->raster;
  g_state.image.begin(page, &record.image.bitmap, kTitleSlot);
  if (!attach_preview(preview(page), nullptr, &g_state.image.image)) {
    ui::end_dialog(page, kEndInitFailed);
    return;
  }
  for (const Field& f : kFields) {
    double v;
    std::memcpy(&v, bytes(ctx.data) + f.offset, sizeof v);
    write_number_field(page, f.id, v);
  }
}

}  // namespace

intptr_t raster_page_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  intptr_t answer = 0;
  if (page_protocol(g_state.protocol, kSpec, page, msg, wp, lp, &answer)) return answer;
  if (!g_state.protocol.context) return 0;
  switch (msg) {
    case ui::kMsgInitDialog:
      init_page(page);
      return 1;
    case ui::kMsgCommand:
      if (ui::lo_word(wp) != kIdRasterChoose || ui::hi_word(wp) != ui::kBnClicked) return 0;
      g_state.image.choose_file(page, kTitleSlot);
      ui::invalidate(preview(page), nullptr, true);
      return 1;
    default:
      return forward_palette_message(page, preview(page), msg, wp, lp, &answer) ? answer : 0;
  }
}

}  // namespace vecdlg
