// The fixed-coordinate shape pages: one page procedure for the vertex, line,
// rectangle, circle, ellipse, arc, elliptical arc, pie and chord pages. The page
// finds its member (shapes/fixed_coordinate_members.h) by the template it was made
// from, shows each of the member's fields from the object record and reads them
// back, in the member's order, into the protocol's scratch copy of the record: the
// pen, the brush and the reserved bytes of the points pass through as they are,
// and a page with one invalid field changes nothing.
#include <zor/ui.h>

#include <cstring>

#include "frame/frame.h"
#include "object/page_protocol.h"
#include "shapes/fixed_coordinate_members.h"
#include "shapes/shape_pages.h"

namespace vecdlg {
namespace {

PageState g_page;

const FixedPageMember* member_of(ZorWnd page) {
  return find_fixed_page(ui::dialog_template_id(page));
}

// Whether the record handed to the page has the member's layout: one of its kinds
// and room for its whole record.
bool fits(const FixedPageMember& m, const PageContext& ctx) {
  const bool kind = ctx.kind != 0 && (ctx.kind == m.kinds[0] || ctx.kind == m.kinds[1]);
  return kind && ctx.dataSize >= m.recordSize;
}

double value_at(const void* record, uint32_t offset) {
  double v;
  std::memcpy(&v, static_cast<const unsigned char*>(record) + offset, sizeof v);
  return v;
}

// Reads every field in the member's order; stops at the first one that fails (the
// reader has beeped and moved the focus to it).
bool read_fields(ZorWnd page, const PageContext& ctx, void* scratch) {
  const FixedPageMember* m = member_of(page);
  if (!m || !fits(*m, ctx)) return false;
  for (const FixedField& f : m->fields) {
    double v = value_at(scratch, f.offset);
    if (!read_number_field(page, f.control, &v, f.minimum, f.maximum, f.checkRange, f.strict)) {
      return false;
    }
    std::memcpy(static_cast<unsigned char*>(scratch) + f.offset, &v, sizeof v);
  }
  return true;
}

}  // namespace

intptr_t fixed_coordinate_page_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  const FixedPageMember* m = member_of(page);
  if (!m) return 0;
  const PageSpec spec{m->helpId, read_fields};
  intptr_t answer = 0;
  if (page_protocol(g_page, spec, page, msg, wp, lp, &answer)) return answer;
  if (msg != ui::kMsgInitDialog) return 0;
  for (const FixedCaption& c : m->captions) set_item_caption(page, c.control, c.slot);
  if (g_page.context && g_page.data && fits(*m, *g_page.context)) {
    for (const FixedField& f : m->fields) {
      write_number_field(page, f.control, value_at(g_page.data, f.offset));
    }
  }
  return 1;
}

}  // namespace vecdlg
